/*
 * Scrolls the world past a hero who stays in place: LateUpdate shifts the chain of segments along
 * z, retires one that has passed, appends another and turns the distance into score. ResetTerrain,
 * SetNewScene and SetBonusScene empty the chain and refill it through AddNewTerrain, which picks
 * the next place from runCodeTerrain, runFront and listCodeTerrain. runFront is 1 on the normal
 * way and -1 on the first leg of the bonus road, where build order, movement and retirement all
 * turn round. Delayed operations change Modules::speedGame along the way.
 */
#include "game/track/TerrainController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/core/CreatePoolTerrains.h"
#include "game/core/ScorePoints.h"
#include "game/core/TextList.h"
#include "game/services/AvatarPicture.h"
#include "game/track/TerrainInformation.h"
#include "game/ui/AllLanguages.h"

namespace {

constexpr float kEffectGap = 0.2f;   // seconds between two rival effects or downloads
constexpr float kEffectLife = 1.0f;  // seconds a rival effect stays
constexpr float kImagePoll = 0.1f;   // seconds between checks of a download
constexpr float kBonusSpeedStep = 0.75f;
constexpr float kBonusSpeedTop = 10.0f;
constexpr float kBonusSpeedDelay = 0.25f;

engine::GameObject* ChildOf(engine::GameObject* parent, const char* name) {
  return parent ? Modules::GetChildObject(parent, name) : nullptr;
}

template <class T>
T* ComponentOfChild(engine::GameObject* parent, const char* name) {
  engine::GameObject* child = ChildOf(parent, name);
  return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace

TerrainInformation* SegmentInfo(const engine::GameObject* segment) {
  return segment ? segment->GetComponent<TerrainInformation>() : nullptr;
}

float SegmentLength(const engine::GameObject* segment) {
  const TerrainInformation* info = SegmentInfo(segment);
  return info ? info->lengthTerrain : 0.0f;
}

float SegmentZ(const engine::GameObject* segment) {
  return segment ? segment->transform().localPosition.z : 0.0f;
}

TerrainController* TerrainController::Find() {
  return dynamic_cast<TerrainController*>(Modules::trackPositionSource.get());
}

void TerrainController::ReadFields(const engine::FieldReader& fields) {
  indexScenesNow = fields.Int("indexScenesNow", indexScenesNow);
  listIndexScenesNormal = fields.Ints("listIndexScenesNormal");
  listIndexScenesBonus = fields.Ints("listIndexScenesBonus");
  maxShowTerrainFront = std::max(1, fields.Int("maxShowTerrainFront", maxShowTerrainFront));
  maxShowTerrainBack = std::max(1, fields.Int("maxShowTerrainBack", maxShowTerrainBack));
  numEditSpeed = fields.Float("numEditSpeed", numEditSpeed);
  pointBySpeed = fields.Float("pointBySpeed", pointBySpeed);
  timeChangeSpeed = fields.Float("timeChangeSpeed", timeChangeSpeed);
  stepSpeedMove = fields.Float("stepSpeedMove", stepSpeedMove);
  destanShowMore = fields.Float("destanShowMore", destanShowMore);
  // How far a stumble slows the world is the track's tuning; the hub holds it for the hero.
  Modules::speedSlowCollider = fields.Float("speedSlowCollider", Modules::speedSlowCollider);
  effectAvatar = fields.TemplateRef("effectAvatar");
  containEffectAvatar = fields.Object("containEffectAvatar");
}

void TerrainController::Awake() {
  // SetBonusScene raises the live limits by one; ResetTerrain and SetNewScene go back to these
  // copies.
  originMaxShowFront = maxShowTerrainFront;
  originMaxShowBack = maxShowTerrainBack;
  // The bonus road shows one more of each.
  listShowTerrain.reserve(
      static_cast<size_t>(std::max(0, std::max(maxShowTerrainFront, maxShowTerrainBack)) + 1));
  Modules::trackPositionSource = this;
  DefineOperation("UpdateSpeedMap", [this] { UpdateSpeedMap(); });
  DefineOperation("UpdateSpeedBack", [this] { UpdateSpeedBack(); });
  DefineOperation("PollImage", [this] { PollImage(); });
  DefineOperation("ResetTerrain", [this] { ResetTerrain(); });
}

void TerrainController::OnDestroy() {
  if (Modules::trackPositionSource.get() == this) Modules::trackPositionSource.reset();
}

CreatePoolTerrains* TerrainController::Pool() const {
  return CreatePoolTerrains::Find();
}

// Null covers a missing pool as well as an index outside the scenes, so a saved scene number can
// be passed in unchecked. The pointer leads into the pool's own list.
std::vector<engine::Weak<engine::GameObject>>* TerrainController::SceneObjects(int scene) const {
  CreatePoolTerrains* pool = Pool();
  if (!pool || scene < 0 || scene >= static_cast<int>(pool->listUseTerrain.size())) return nullptr;
  return &pool->listUseTerrain[static_cast<size_t>(scene)].listTerrain;
}

void TerrainController::ClearChain() {
  for (auto& segment : listShowTerrain) {
    if (segment) segment->SetActive(false);
  }
  listShowTerrain.clear();
}

void TerrainController::MoveChain(float dz) {
  for (auto& segment : listShowTerrain) {
    if (segment) segment->transform().localPosition.z += dz;
  }
}

// Starts a run from the position held in Modules. The two speed operations are cancelled first,
// otherwise a ramp left from the last run would go on beside the one scheduled at the end.
void TerrainController::ResetTerrain() {
  CancelInvoke("UpdateSpeedBack");
  CancelInvoke("UpdateSpeedMap");
  oldIndexScenesNow = -1;
  if (Modules::panelFakeCity) Modules::panelFakeCity->SetActive(true);
  maxShowTerrainFront = originMaxShowFront;
  maxShowTerrainBack = originMaxShowBack;
  indexScenesNow = Modules::indexTypeTerrain;
  runCodeTerrain = Modules::indexRunTerrain;
  pointCodeTerrain = Modules::pointRunTerrain;
  listCodeTerrain = Modules::listCodeTerrain;
  runFront = 1;

  // A resume record from another content version may name places that no longer exist.
  const auto* objects = SceneObjects(indexScenesNow);
  if (!objects || objects->empty()) {
    if (indexScenesNow != 0) {
      engine::Log::Warning("track: saved scene ", indexScenesNow, " does not exist; starting at 0");
    }
    indexScenesNow = 0;
    runCodeTerrain = 0;
    pointCodeTerrain = 0.0f;
    listCodeTerrain.clear();
    objects = SceneObjects(0);
  } else if (runCodeTerrain < 0 || runCodeTerrain >= static_cast<int>(objects->size())) {
    engine::Log::Warning("track: saved index ", runCodeTerrain, " is not in scene ", indexScenesNow,
                         "; starting at 0");
    runCodeTerrain = 0;
    listCodeTerrain.clear();
  }

  ClearChain();
  // Bounded: a scene whose places are all empty must not spin forever.
  const int attempts = maxShowTerrainFront + (objects ? static_cast<int>(objects->size()) : 0);
  for (int i = 0; i < attempts && static_cast<int>(listShowTerrain.size()) < maxShowTerrainFront;
       ++i) {
    // The first segment is restored in full at once, because the run begins on it; the later ones
    // get true and restore over the next frames.
    AddNewTerrain(!listShowTerrain.empty());
  }
  Invoke("UpdateSpeedMap", timeChangeSpeed);
}

// Puts the next place of the scene at the end of the chain. It adds nothing when the scene is
// missing, the bonus road is used up, the place is empty or its segment is in use, so callers must
// accept an unchanged chain.
void TerrainController::AddNewTerrain(bool handleSafe) {
  auto* objects = SceneObjects(indexScenesNow);
  if (!objects) return;
  const int n = static_cast<int>(objects->size());

  if (runCodeTerrain < 0) {
    // The bonus road has used all its codes: turn round and run it forwards.
    runCodeTerrain = static_cast<int>(listShowTerrain.size());
    // Built backwards, the chain ends with place 0, so after the reversal it reads 0, 1, 2, 3 and
    // the next place is its length, 4. Reversing also makes Segment(0) the next one to pass, which
    // the forward test in LateUpdate relies on.
    std::reverse(listShowTerrain.begin(), listShowTerrain.end());
    CancelInvoke("UpdateSpeedBack");
    Modules::speedGame = oldSpeedGame;
    Modules::startBonusRoad = true;
    runFront = 1;
    AddNewTerrain(handleSafe);
    Modules::ShowMessageBonusRoad(2);
    return;
  }
  if (runCodeTerrain >= n) {
    // The bonus road does not repeat: with its places used up the chain just gets shorter. Other
    // scenes start again at 0.
    if (Modules::useBonus) return;
    runCodeTerrain = 0;
  }
  // During the guide the first places run in a loop: with 4 in front, index 4 becomes 0, the place
  // that was just retired.
  if (Modules::gameGuide == "YES" && runCodeTerrain >= maxShowTerrainFront) runCodeTerrain = 0;
  if (n == 0) return;

  const int i = runCodeTerrain;
  engine::GameObject* candidate = (*objects)[static_cast<size_t>(i)].get();
  runCodeTerrain += runFront >= 1 ? 1 : -1;
  if (!candidate) return;  // a code without a template leaves its place empty

  if (runFront >= 1) {
    const TerrainInformation* info = SegmentInfo(candidate);
    static const std::vector<std::string> kNoVariants;
    const std::vector<std::string>& variants = info ? info->listTerrainRan : kNoVariants;
    int v = -1;
    // Saved codes are used up one per segment before chance takes over. A code that matches no
    // variant gives -1, which keeps the place's own segment, and is removed all the same.
    if (!listCodeTerrain.empty()) {
      std::vector<std::string> codes = SplitList(listCodeTerrain);
      auto found = std::find(variants.begin(), variants.end(), codes.front());
      v = found == variants.end() ? -1 : static_cast<int>(found - variants.begin());
      codes.erase(codes.begin());
      listCodeTerrain = JoinList(codes);
    } else {
      const int r = engine::random().Range(0, 100);
      if (info && !variants.empty() && r < info->percentRan) {
        v = engine::random().Range(0, static_cast<int>(variants.size()));
      }
    }
    if (v >= 0) {
      const std::string& code = variants[static_cast<size_t>(v)];
      auto matches = [&](int position) {
        engine::GameObject* object = (*objects)[static_cast<size_t>(position)].get();
        const TerrainInformation* other = SegmentInfo(object);
        return other && !object->activeSelf() && other->codeTerrain == code ? object : nullptr;
      };
      engine::GameObject* variant = nullptr;
      // Places i to i + maxShowTerrainFront - 1 are left out, as they are due next and would be
      // found in use at their own turn. With i at 10 and 4 in front, 0 to 9 are searched, then 14
      // onwards. With no match the place's own segment remains.
      for (int p = 0; p < i && !variant; ++p) variant = matches(p);
      for (int p = i + maxShowTerrainFront; p < n && !variant; ++p) variant = matches(p);
      if (variant) candidate = variant;
    }
  }

  if (candidate->activeSelf()) {
    engine::Log::Warning("track: scene ", indexScenesNow, " is too short for its chain; segment ",
                         i, " is already in use");
    return;
  }
  float z = pointCodeTerrain;
  if (!listShowTerrain.empty()) {
    const engine::GameObject* last = listShowTerrain.back().get();
    // Centre to centre is half of each length. A last segment at 20 with length 40 and a new one
    // of length 60 give 20 + 20 + 30 = 70; with runFront at -1 it is 20 - 20 - 30 = -30.
    z = SegmentZ(last) + static_cast<float>(runFront) * 0.5f * SegmentLength(last) +
        static_cast<float>(runFront) * 0.5f * SegmentLength(candidate);
  }
  candidate->transform().localPosition = glm::vec3(0.0f, 0.0f, z);
  // Must come before SetActive: a spread restore reaches the coin groups some frames later, and
  // until then coins left visible from the last use would show.
  if (TerrainInformation* info = SegmentInfo(candidate)) info->HideWaitingCoins();
  candidate->SetActive(true);
  if (TerrainInformation* info = SegmentInfo(candidate)) info->Restart(handleSafe);
  listShowTerrain.emplace_back(candidate);
}

void TerrainController::LateUpdate() {
  std::erase_if(listShowTerrain, [](const auto& segment) { return !segment; });
  if (Modules::statusGame == StatusGame::over && !Modules::runGameOverEffect &&
      !listShowTerrain.empty()) {
    // The crash pushes the world back a little; a fixed step per frame, as the effect was tuned.
    if (!Modules::getPointFirst) {
      Modules::getPointFirst = true;
      pointFirst = SegmentZ(Segment(0));
    }
    // The default step of 0.25 passes the distance of 3 on the 13th frame, at 3.25, because 12
    // steps reach exactly 3 and the test is strict. The flag then ends the effect.
    MoveChain(speedEffect);
    if (SegmentZ(Segment(0)) > pointFirst + distanEffect) Modules::runGameOverEffect = true;
  }

  float d = 0.0f;
  const bool running =
      Modules::statusGame == StatusGame::play || Modules::statusGame == StatusGame::bonusEffect;
  const bool coveredForBonus = Modules::panelBGEffectBonus &&
                               Modules::panelBGEffectBonus->activeSelf() &&
                               !Modules::runAffterDownBonus;
  if (running && !coveredForBonus && !listShowTerrain.empty()) {
    d = numEditSpeed * Modules::speedGame * Modules::speedAddMoreUse * engine::time().deltaTime();
    MoveChain(-d * static_cast<float>(runFront));

    const engine::GameObject* first = Segment(0);
    // Forwards, a segment goes when its far edge is destanShowMore behind z = 0: at length 40 and
    // 15 that is a centre of -35. Backwards, the newest segment's centre reaching -15 calls for
    // another one behind it, and Segment(0), by then the farthest ahead, makes room.
    const bool passed = runFront >= 1
                            ? SegmentZ(first) <= -0.5f * SegmentLength(first) - destanShowMore
                            : SegmentZ(listShowTerrain.back().get()) >= -destanShowMore;
    if (passed) {
      Segment(0)->SetActive(false);
      listShowTerrain.erase(listShowTerrain.begin());
      AddNewTerrain(true);
    }
  }

  if (Modules::gameGuide != "YES" && runFront >= 0) {
    Modules::scorePlayer += d * pointBySpeed * static_cast<float>(Modules::xPointPlayer);
  }
  UpdateScoreLabel();
  UpdateRivalMarker();
}

void TerrainController::UpdateScoreLabel() {
  engine::Text* label = Modules::textScorePlay.get();
  if (!label) return;
  char text[32];
  std::snprintf(text, sizeof text, "%07lld", ScorePoints(Modules::scorePlayer));
  label->text = text;
}

// The rival lists work as stacks with the current target at the end. Once the score reaches it,
// the marker takes the entry before it and the ends are removed: with scores of 900, 500 and 200,
// passing 200 makes 500 the target. At most one rival goes per frame.
void TerrainController::UpdateRivalMarker() {
  engine::GameObject* panel = Modules::panelHighScoreNow.get();
  if (!panel || !panel->activeInHierarchy()) return;
  if (Modules::scorePlayer < Modules::totalScoreNow) {
    if (engine::Text* gap = Modules::textHighScore.get()) {
      gap->text = AllLanguages::playPointsToGo.NowWith(ScorePoints(Modules::totalScoreNow) -
                                                       ScorePoints(Modules::scorePlayer));
    }
    return;
  }
  auto* avatar = ComponentOfChild<engine::Image>(panel, "Avatar");
  auto* name = ComponentOfChild<engine::Text>(panel, "TextHighScore");
  // Kept before the marker changes, so the effect shows the rival just passed rather than the next
  // one.
  const auto picture = avatar ? avatar->sprite : nullptr;
  auto& scores = Modules::fbHighScore;
  if (scores.empty()) {
    CreateEffectAvatar(picture,
                       AllLanguages::playHighScore[static_cast<size_t>(Modules::indexLanguage)]);
    panel->SetActive(false);
    return;
  }
  CreateEffectAvatar(picture, name ? name->text : "");
  const size_t count = scores.size();
  auto& avatars = Modules::fbAvatarEnemy;
  auto& names = Modules::fbNameEnemy;
  if (count < 2) {
    panel->SetActive(false);
  } else {
    if (avatar) avatar->sprite = Modules::iconAvatarNull;
    if (count - 2 < avatars.size()) LoadImage(avatars[count - 2]);
    if (name && count - 2 < names.size()) {
      std::string upper = names[count - 2];
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      name->text = upper;
    }
    Modules::totalScoreNow = scores[count - 2];
  }
  scores.pop_back();
  if (!avatars.empty()) avatars.pop_back();
  if (!names.empty()) names.pop_back();
}

void TerrainController::CreateEffectAvatar(std::shared_ptr<const engine::Texture> image,
                                           const std::string& text) {
  const auto now = static_cast<float>(engine::time().time());
  if (now - oldTimeEffect < kEffectGap && oldTimeEffect > 0.0f) return;
  oldTimeEffect = now;
  if (!effectAvatar) return;
  // Without a container of their own the effects rise in the run screen beside the marker.
  engine::GameObject* parent = containEffectAvatar.get();
  if (!parent) {
    if (engine::GameObject* marker = Modules::panelHighScoreNow.get()) {
      if (engine::Transform* screen = marker->transform().parent()) parent = &screen->gameObject();
    }
  }
  engine::GameObject* effect = engine::Instantiate(effectAvatar, parent);
  effect->transform().localPosition = glm::vec3(0.0f);
  if (auto* picture = ComponentOfChild<engine::Image>(effect, "Avatar")) picture->sprite = image;
  if (auto* label = ComponentOfChild<engine::Text>(effect, "TextHighScore")) label->text = text;
  engine::Destroy(effect, kEffectLife);
}

// Keeps one download at a time: a new request takes the place of the old one, and the pending poll
// is cancelled so that two polling chains do not run side by side. A call within kEffectGap of the
// last is dropped.
void TerrainController::LoadImage(const std::string& url) {
  const auto now = static_cast<float>(engine::time().time());
  if (now - oldTimeLoad < kEffectGap && oldTimeLoad > 0.0f) return;
  oldTimeLoad = now;
  imageUrl_ = url;
  imageRequest_ = engine::http().Get(url);
  CancelInvoke("PollImage");
  PollImage();
}

void TerrainController::PollImage() {
  if (!imageRequest_) return;
  if (!imageRequest_->isDone()) {
    Invoke("PollImage", kImagePoll);
    return;
  }
  // Moving the request out ends the polling, as a later PollImage finds no request. On an error,
  // the address "Null" or no texture the marker keeps the picture it has.
  const auto request = std::move(imageRequest_);
  const auto picture = request->texture();
  if (!request->error().empty() || imageUrl_ == "Null" || !picture) return;
  if (auto* avatar = ComponentOfChild<engine::Image>(Modules::panelHighScoreNow.get(), "Avatar")) {
    if (auto corner = LowerLeftCorner(*picture)) avatar->sprite = corner;
  }
}

// Raises the speed by one step per interval while playing; in other states it only schedules
// itself again. A speed above the maximum is set back to it and nothing more is scheduled, which
// ends the ramp.
void TerrainController::UpdateSpeedMap() {
  if (Modules::statusGame == StatusGame::play) {
    if (Modules::speedGame > Modules::maxSpeedGame) {
      Modules::speedGame = Modules::maxSpeedGame;
      return;
    }
    Modules::speedGame += stepSpeedMove;
  }
  Invoke("UpdateSpeedMap", timeChangeSpeed);
}

// Taken alone from 0, 13 steps give 9.75, still under 10, so a 14th follows and the speed ends at
// 10.5.
void TerrainController::UpdateSpeedBack() {
  Modules::speedGame += kBonusSpeedStep;
  if (Modules::speedGame < kBonusSpeedTop) Invoke("UpdateSpeedBack", kBonusSpeedDelay);
}

void TerrainController::SetNewScene(int indexScene) {
  if (Modules::panelFakeCity) Modules::panelFakeCity->SetActive(true);
  maxShowTerrainFront = originMaxShowFront;
  maxShowTerrainBack = originMaxShowBack;
  runFront = 1;
  ClearChain();
  const int previous = indexScenesNow;
  int scene = indexScene;
  // A scene saved by SetBonusScene wins over the argument: leaving the bonus road returns to where
  // it was entered. The mark is used once and then cleared.
  if (oldIndexScenesNow != -1) {
    scene = oldIndexScenesNow;
    oldIndexScenesNow = -1;
  }
  if (scene < 0) {
    // Another normal scene; with no other to choose, the first one.
    std::vector<int> others;
    for (int candidate : listIndexScenesNormal) {
      if (candidate != previous) others.push_back(candidate);
    }
    if (!others.empty()) {
      scene =
          others[static_cast<size_t>(engine::random().Range(0, static_cast<int>(others.size())))];
    } else {
      scene = listIndexScenesNormal.empty() ? 0 : listIndexScenesNormal.front();
    }
  }
  indexScenesNow = scene;
  pointCodeTerrain = 0.0f;
  listCodeTerrain.clear();
  for (int i = 0; i < maxShowTerrainFront; ++i) AddNewTerrain(true);
}

// Switches to a random bonus scene, built from its last place backwards and starting at speed 0;
// UpdateSpeedBack picks the speed up after timeShowChest. With no bonus scene configured it
// returns before changing anything.
void TerrainController::SetBonusScene() {
  if (listIndexScenesBonus.empty()) {
    engine::Log::Warning("track: no bonus-road scene to switch to");
    return;
  }
  if (Modules::panelFakeCity) Modules::panelFakeCity->SetActive(false);
  maxShowTerrainFront = originMaxShowFront + 1;
  maxShowTerrainBack = originMaxShowBack + 1;
  // The speed and, below, the scene index are saved before they are overwritten; AddNewTerrain
  // restores the first at the turn, SetNewScene the second.
  oldSpeedGame = Modules::speedGame;
  Modules::speedGame = 0.0f;
  runFront = -1;
  ClearChain();
  oldIndexScenesNow = indexScenesNow;
  indexScenesNow = listIndexScenesBonus[static_cast<size_t>(
      engine::random().Range(0, static_cast<int>(listIndexScenesBonus.size())))];
  pointCodeTerrain = 0.0f;
  const auto* objects = SceneObjects(indexScenesNow);
  runCodeTerrain = (objects ? static_cast<int>(objects->size()) : 0) - 1;
  listCodeTerrain.clear();
  for (int i = 0; i < maxShowTerrainBack; ++i) AddNewTerrain(true);
  Invoke("UpdateSpeedBack", Modules::timeShowChest);
}

// Appends to listCodeTerrain without clearing it; GetPointRunTerrain empties it beforehand.
void TerrainController::GetListCodeTerrainNow() {
  for (const auto& segment : listShowTerrain) {
    const TerrainInformation* info = SegmentInfo(segment.get());
    if (!info) continue;
    if (!listCodeTerrain.empty()) listCodeTerrain += ';';
    listCodeTerrain += info->codeTerrain;
  }
}

// Returns scene index, place index, z of the first segment and ground height. Outside the normal
// scenes it returns zeros and leaves listCodeTerrain alone.
glm::vec4 TerrainController::GetPointRunTerrain() {
  if (std::find(listIndexScenesNormal.begin(), listIndexScenesNormal.end(), indexScenesNow) ==
      listIndexScenesNormal.end()) {
    return glm::vec4(0.0f);
  }
  const auto* objects = SceneObjects(indexScenesNow);
  const auto x = static_cast<float>(indexScenesNow);
  // The first segment's place lies maxShowTerrainFront before the next one: 9 gives 5 with 4 in
  // front. A negative result has wrapped: index 2 gives -2, which is 28 in a scene of 30 and 2 in
  // the guide's loop of 4.
  int y = runCodeTerrain - maxShowTerrainFront;
  if (y < 0) {
    y += Modules::gameGuide == "YES" ? maxShowTerrainFront
                                     : (objects ? static_cast<int>(objects->size()) : 0);
  }
  const float w = groundNear ? groundNear() : 0.0f;
  listCodeTerrain.clear();

  if (listShowTerrain.size() >= 2) {
    const engine::GameObject* first = Segment(0);
    const engine::GameObject* second = Segment(1);
    const TerrainInformation* f = SegmentInfo(first);
    const TerrainInformation* s = SegmentInfo(second);
    const bool firstSupports = f && f->supportMenu;
    const bool secondSupports = s && s->supportMenu;
    // The second segment counts only when its near edge is closer than destanShowMore: at length
    // 40 and 15, a centre below 35.
    const bool unsuitable =
        !firstSupports ||
        (!secondSupports && SegmentZ(second) < 0.5f * SegmentLength(second) + destanShowMore);
    if (unsuitable) {
      if (firstSupports) {
        GetListCodeTerrainNow();
        return {x, static_cast<float>(y), 0.0f, 0.0f};
      }
      int position = -1;
      const int last = objects ? static_cast<int>(objects->size()) - 1 : -1;
      // Searches back for an earlier place that supports the menu. The codes stay empty on this
      // path, and -1 means none was found, an index that ResetTerrain replaces by 0.
      for (int p = std::min(y - 1, last); p >= 0; --p) {
        const TerrainInformation* info = SegmentInfo((*objects)[static_cast<size_t>(p)].get());
        if (info && info->supportMenu) {
          position = p;
          break;
        }
      }
      return {x, static_cast<float>(position), 0.0f, 0.0f};
    }
  }
  if (listShowTerrain.empty()) return {x, static_cast<float>(y), 0.0f, w};
  GetListCodeTerrainNow();
  return {x, static_cast<float>(y), SegmentZ(Segment(0)), w};
}
