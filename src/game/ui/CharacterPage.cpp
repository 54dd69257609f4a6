/*
 * Runs the screen where heroes and boards are previewed, bought and put into use, and builds its
 * widgets in code. BuildCharacterPage lays out a hidden canvas, and CallStart fills it and opens
 * the hero tab. A tab switch queues a list that FixedUpdate builds entry by entry from a hidden
 * template. Pressing an entry changes the previewed code and rebuilds the display, while the coin
 * button spends, saves and changes the code in use. The board tab re-dresses the hero copy left by
 * the hero tab, so the hero must be loaded first.
 */
#include "game/ui/CharacterPage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Audio.h"
#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/Template.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/runner/BuildHero.h"
#include "game/runner/CameraController.h"
#include "game/runner/HeroCharacter.h"
#include "game/runner/HeroController.h"
#include "game/runner/ListCharacterUse.h"
#include "game/runner/PowerUpParts.h"
#include "game/scenery/ShadowFixed.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Icons.h"
#include "game/ui/ModelPortrait.h"
#include "game/ui/RightToLeft.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/Widgets.h"

using engine::GameObject;

namespace {

// Portrait sizes in pixels. BuildTab gives the picture widget of an entry the same numbers, so a
// change here also changes the layout inside the 112 by 132 entry frame.
constexpr glm::ivec2 kThumbHero{96, 120};
constexpr glm::ivec2 kThumbSkis{104, 72};
constexpr float kEntryStep = 120.0f;  // reference pixels from one entry to the next
constexpr float kFrameStep = 10.0f;   // degrees between the drawn frames of a turning board

using ui::Whole;

// Linear search for an exact match. The unlock lists are tested this way to tell a purchase from a
// plain selection.
bool Contains(const std::vector<std::string>& list, const std::string& code) {
  return std::find(list.begin(), list.end(), code) != list.end();
}

using ui::Show;

// Pictures drawn once per model and view: the lists are rebuilt at every tab switch.
Picture CachedPortrait(const GameObject& model, const glm::quat& view, glm::ivec2 size,
                       const std::string& key) {
  // The key alone decides which picture comes back; view and size are not compared. A caller must
  // therefore put whatever can vary into the key, as ShowFrame does with the frame number. The map
  // is static, so pictures outlive the page.
  static std::map<std::string, Picture> cache;
  Picture& picture = cache[key];
  // An empty result stays empty in the map, so a portrait that could not be drawn is tried again
  // at the next request.
  if (!picture) picture = ModelPortrait(model, view, size);
  return picture;
}

glm::quat HeroView() {
  // Turned a little, so the face and one side show.
  return glm::angleAxis(glm::radians(-20.0f), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Null when there is no camera controller; PlaceOnStage then reads its point as a world position
// and builds no stage.
GameObject* CameraObject() {
  if (CameraController* camera = CameraController::Find()) return &camera->gameObject();
  return nullptr;
}

// Destroys a world object the page put on show and clears the caller's reference. The shadow is
// told to go first, while its component can still be reached through the object. An empty
// reference is fine.
void DestroyShown(SceneObject& shown) {
  if (GameObject* old = shown.get()) {
    if (auto* shadow = old->GetComponentInChildren<ShadowFixed>(true)) shadow->RemoveShadow();
    engine::Destroy(old);
  }
  shown = nullptr;
}

// A copy of a hidden list entry: its rectangle, pictures, button and entry data.
GameObject* CopyEntry(const GameObject& model, GameObject* parent) {
  // Copying is by hand, component by component, so anything else added to the template (a text, a
  // new field) has to be added here too or the entries will lack it. codeObject is left out on
  // purpose: BuildEntry fills it for each model.
  GameObject* copy = engine::Engine::Get().CreateObject(model.name(), parent);
  if (const auto* rect = model.GetComponent<engine::UIRect>()) {
    auto* r = copy->AddComponent<engine::UIRect>();
    r->anchorMin = rect->anchorMin;
    r->anchorMax = rect->anchorMax;
    r->pivot = rect->pivot;
    r->anchoredPosition = rect->anchoredPosition;
    r->sizeDelta = rect->sizeDelta;
  }
  if (const auto* image = model.GetComponent<engine::Image>()) {
    auto* i = copy->AddComponent<engine::Image>();
    i->sprite = image->sprite;
    i->color = image->color;
  }
  if (const auto* button = model.GetComponent<engine::Button>()) {
    auto* b = copy->AddComponent<engine::Button>();
    b->operation = button->operation;
  }
  if (const auto* entry = model.GetComponent<ChangeImageClick>()) {
    auto* e = copy->AddComponent<ChangeImageClick>();
    e->nameFunction = entry->nameFunction;
    e->page = entry->page;
    e->spriteFrontButton = entry->spriteFrontButton;
    e->colorFontButton = entry->colorFontButton;
    e->spriteOriginButton = entry->spriteOriginButton;
    e->colorOriginButton = entry->colorOriginButton;
  }
  // Children are copied in their order, which keeps the badge at index 0 and the picture at index
  // 1, the numbers the entry code looks them up by.
  for (const engine::Transform* child : model.transform().children())
    CopyEntry(child->gameObject(), copy);
  copy->SetActive(true);
  return copy;
}

// Looks on the list model itself, not its children, and gives null for an empty reference or an
// object without the component.
const HeroCharacter* HeroOf(const SceneObject& model) {
  const GameObject* o = model.get();
  return o ? o->GetComponent<HeroCharacter>() : nullptr;
}

const SkisController* SkisOf(const SceneObject& model) {
  const GameObject* o = model.get();
  return o ? o->GetComponent<SkisController>() : nullptr;
}

// Drags a list sideways: the engine's scroll views only scroll up and down. A drag that starts
// on an entry moves the list and does not press the entry (the button lets go of a drag).
class ScrollListX : public engine::Component {
 public:
  // The wide object that slides; this component sits on the strip whose rectangle shows where a
  // drag may begin.
  engine::Weak<GameObject> content;
  void Update() override {
    auto& input = engine::Engine::Get().input;
    const engine::Canvas* canvas = engine::CanvasOf(gameObject());
    if (!canvas) return;
    for (const engine::Touch& touch : input.touches()) {
      // Touches arrive in window pixels. Converting them to the canvas's reference pixels puts the
      // drag distance in the same unit as anchoredPosition, so the list follows the finger at any
      // window size.
      const glm::vec2 point =
          engine::WindowToCanvas(touch.position, input.windowSize(), canvas->referenceResolution);
      if (touch.phase == engine::Touch::Phase::Began) {
        // A drag belongs to the strip if it began inside it; after that the finger may leave the
        // rectangle and still scroll. A second finger landing inside takes the drag over.
        if (engine::LayoutRect(gameObject()).Contains(point)) {
          finger_ = touch.id;
          last_ = point.x;
        }
        continue;
      }
      if (touch.id != finger_) continue;
      // The last movement is applied before an ended touch is let go, so the final bit of a quick
      // drag counts.
      ScrollBy(point.x - last_);
      last_ = point.x;
      if (touch.phase == engine::Touch::Phase::Ended) finger_ = -1;
    }
  }
  void ScrollBy(float delta) {
    GameObject* list = content.get();
    auto* rect = list ? list->GetComponent<engine::UIRect>() : nullptr;
    if (!rect) return;
    // How far the content sticks out beyond the strip, or zero when it fits. With ten entries the
    // content is 12 + 10 * 120 = 1212 wide; in a strip of 540 the range is 672, so x runs from
    // -672 (last entry in view) to 0 (first entry at the left edge).
    const float range =
        std::max(0.0f, rect->sizeDelta.x - engine::LayoutRect(gameObject()).size().x);
    rect->anchoredPosition.x = std::clamp(rect->anchoredPosition.x + delta, -range, 0.0f);
  }

 private:
  // The touch being followed, with -1 for none.
  int finger_ = -1;
  float last_ = 0.0f;
};

}  // namespace

// --- the list entry --------------------------------------------------------------------------

void ChangeImageClick::Awake() {
  // nameFunction is read when the press arrives, not here, so it may be set after the component is
  // added, as CopyEntry and BuildTab do.
  DefineOperation("ButtonClick", [this] { ButtonClick(nameFunction); });
}

// Passes the press on to the page by function name, with this entry's code as the argument. The
// names are the strings BuildTab writes into nameFunction. Without a page nothing happens, and an
// unknown name is logged and leaves the entry unlit.
void ChangeImageClick::ButtonClick(const std::string& function) {
  GameObject* owner = page.get();
  auto* target = owner ? owner->GetComponent<PageConstructHero>() : nullptr;
  if (!target) return;
  if (function == "ButtonHeroClick") {
    target->ButtonHeroClick(codeObject);
  } else if (function == "ButtonSkisClick") {
    target->ButtonSkisClick(codeObject);
  } else {
    engine::Log::Warning("character page: an entry calls unknown ", function);
    return;
  }
  // The page has just dimmed the entries with other codes and skipped this one, so lighting it is
  // left to the entry itself.
  OpenImageFront();
}

// The chosen look: lit frame, badge on the "Default" layer, picture turning. Hero pictures carry
// no RotateZModels, so for them the last part does nothing.
void ChangeImageClick::OpenImageFront() {
  if (auto* image = gameObject().GetComponent<engine::Image>()) {
    image->sprite = spriteFrontButton;
    image->color = colorFontButton;
  }
  Modules::SetLayer(Modules::GetChildObject(&gameObject(), 0), "Default", true);
  if (GameObject* model = Modules::GetChildObject(&gameObject(), 1)) {
    if (auto* turn = model->GetComponent<RotateZModels>()) turn->StartRotate();
  }
}

// The resting look, and also the first look of a newly built entry that is not the chosen one.
// StopRotate puts a board back to its rest view, so it does not freeze halfway through a turn.
void ChangeImageClick::CloseImageFront() {
  if (auto* image = gameObject().GetComponent<engine::Image>()) {
    image->sprite = spriteOriginButton;
    image->color = colorOriginButton;
  }
  Modules::SetLayer(Modules::GetChildObject(&gameObject(), 0), "Thumbnail", true);
  if (GameObject* model = Modules::GetChildObject(&gameObject(), 1)) {
    if (auto* turn = model->GetComponent<RotateZModels>()) turn->StopRotate();
  }
}

// --- the board turntable ---------------------------------------------------------------------

void RotateZModels::FixedUpdate() {
  // Runs for each board entry at every physics step, so the boards that are not chosen leave here
  // at once and cost no drawing.
  if (!startStatus) return;
  // Wrapping at 360 keeps the angle small however long the board turns, and ShowFrame depends on
  // that range.
  angleTurn = std::fmod(angleTurn + speedRotate * engine::time().fixedDeltaTime, 360.0f);
  ShowFrame();
}

// Leaves the angle alone, so starting a board that already turns does not make it jump.
void RotateZModels::StartRotate() {
  startStatus = true;
}

// Returns to angle zero and redraws at once, because FixedUpdate draws nothing more after the flag
// is cleared.
void RotateZModels::StopRotate() {
  startStatus = false;
  angleTurn = 0.0f;
  ShowFrame();
}

// Shows the turn as a series of still pictures rather than a live model. Without a board or an
// image it does nothing.
void RotateZModels::ShowFrame() {
  GameObject* board = model.get();
  auto* image = gameObject().GetComponent<engine::Image>();
  if (!board || !image) return;
  // Rounds to the nearest ten-degree frame: 47 degrees gives 4.7, so frame 5, drawn at 50. From
  // 355 degrees on the rounding gives 36, which the remainder turns back into frame 0. The 36 is
  // 360 / kFrameStep and has to change with it.
  const int frame = static_cast<int>(std::lround(angleTurn / kFrameStep)) % 36;
  // Tilted towards the viewer, then turned about the board's upright axis.
  const glm::quat view =
      glm::angleAxis(glm::radians(originAngle.x), glm::vec3(1, 0, 0)) *
      glm::angleAxis(glm::radians(originAngle.y + frame * kFrameStep), glm::vec3(0, 1, 0)) *
      glm::angleAxis(glm::radians(originAngle.z), glm::vec3(0, 0, 1));
  // Each frame of a board is drawn on its first use, up to 36 pictures per board, and later turns
  // reuse them. originAngle is not in the key, so turntables of one board must share the same rest
  // view.
  image->sprite = CachedPortrait(*board, view, kThumbSkis,
                                 "skis" + CodeSkisOf(board) + "_" + std::to_string(frame));
}

// --- the page --------------------------------------------------------------------------------

PageConstructHero* PageConstructHero::Find() {
  // Finds the page through the object names BuildCharacterPage gives; renaming "MainCamera" there
  // breaks this lookup. Null until the page has been built.
  GameObject* holder = Modules::containHeroConstruct.get();
  engine::Transform* camera = holder ? holder->transform().Find("MainCamera") : nullptr;
  return camera ? camera->gameObject().GetComponent<PageConstructHero>() : nullptr;
}

// Each value is read with its present value as the fallback, so a field the template leaves out
// keeps its default.
void PageConstructHero::ReadFields(const engine::FieldReader& fields) {
  pointShowHero = fields.Vec3("pointShowHero", pointShowHero);
  pointShowSkis = fields.Vec3("pointShowSkis", pointShowSkis);
  pointShowThumHero = fields.Vec3("pointShowThumHero", pointShowThumHero);
  pointShowThumSkis = fields.Vec3("pointShowThumSkis", pointShowThumSkis);
  scaleShowHero = fields.Vec3("scaleShowHero", scaleShowHero);
  scaleShowSkis = fields.Vec3("scaleShowSkis", scaleShowSkis);
  colorError = fields.Vec4("colorError", colorError);
  // The lists are replaced as a whole, and only if the field is present. Both hold ready scroll
  // positions indexed by the chosen entry's place in its list.
  if (fields.Has("valueScrollHero")) valueScrollHero = fields.Floats("valueScrollHero");
  if (fields.Has("valueScrollSkis")) valueScrollSkis = fields.Floats("valueScrollSkis");
  // The sounds are matched to heroes by position: entry i belongs to Modules::listHeroUse[i], so
  // the two orders must agree. Clearing first keeps a second read from appending and shifting that
  // match.
  if (fields.Has("audioHero")) {
    audioHero.clear();
    for (const std::string& name : fields.Strings("audioHero"))
      audioHero.push_back(engine::Engine::Get().sounds.Find(name));
  }
}

// Sets up the voice source and gives names to the page's actions. BuildCharacterPage and BuildTab
// refer to them by these strings, so a name changed on one side alone leaves a button without its
// action.
void PageConstructHero::Awake() {
  PageWithExits::Awake();
  if (!gameObject().GetComponent<engine::AudioSource>())
    gameObject().AddComponent<engine::AudioSource>();
  DefineOperation("ButtonGoHomeClick", [this] { ButtonGoHomeClick(); });
  DefineOperation("ButtonPlayClick", [this] { LeaveForRun(Modules::audioButton); });
  DefineOperation("ButtonRankClick", [this] { ButtonRankClick(); });
  DefineOperation("ButtonBuyHeroClick", [this] { ButtonBuyHeroClick(true); });
  DefineOperation("ButtonBuySkisClick", [this] { ButtonBuySkisClick(true); });
  DefineOperation("ButtonCoinHeroClick", [this] { ButtonCoinHeroClick(); });
  DefineOperation("ButtonCoinSkisClick", [this] { ButtonCoinSkisClick(); });
  // The two reset operations have no button; the refusal messages call them by name through Invoke
  // after a delay.
  DefineOperation("ResetValueOriginHero", [this] { ResetValueOriginHero(); });
  DefineOperation("ResetValueOriginSkis", [this] { ResetValueOriginSkis(); });
}

// The Back key takes the same way out as the home button.
void PageConstructHero::Update() {
  if (engine::input().GetKeyDown(engine::Key::Back)) ButtonGoHomeClick();
}

void PageConstructHero::OnDisable() {
  // The copy and its stage stand in the world, so they go when the page does.
  ClearShow();
}

// Also run at the start of LoadHeroChoose, so a new hero gets a new copy and a new stage. Clearing
// stageShow is what lets PlaceOnStage build the next one.
void PageConstructHero::ClearShow() {
  DestroyShown(heroChooseShow);
  DestroyShown(stageShow);
}

// Writes the fixed captions in the current language and picks each label's font. The notes and the
// buy captions get their font here but their words from LoadHeroChoose and LoadSkisChoose, so this
// has to run before those, as in CallStart.
void PageConstructHero::ChangeAllLanguage() {
  auto caption = [](const engine::Weak<engine::Text>& label, const std::string& text,
                    bool secondFont) {
    engine::Text* l = label.get();
    if (!l) return;
    l->secondFont = secondFont;
    l->text = text;
  };
  caption(textPlay, AllLanguages::menuPlay.Now(), false);
  caption(textCharactersA, AllLanguages::heroCharacters.Now(), false);
  caption(textCharactersB, AllLanguages::heroCharacters.Now(), false);
  caption(textHoverboardA, AllLanguages::heroHoverboard.Now(), false);
  caption(textHoverboardB, AllLanguages::heroHoverboard.Now(), false);
  for (engine::Text* note : {textNoteHero.get(), textNoteSkis.get()}) {
    if (!note) continue;
    note->secondFont = true;
    // The card's lines start at the side the language is read from.
    if (engine::Transform* card = note->transform().parent())
      ui::FollowReadingDirection(&card->gameObject());
  }
  for (engine::Text* value : {textValueHero.get(), textValueSkis.get()})
    if (value) value->secondFont = false;
}

// Fills the page from the saved state. The codes are copied before the tab opens, because the list
// and the display are both built from codeHeroChoose and codeSkisChoose.
void PageConstructHero::CallStart() {
  ChangeAllLanguage();
  // The captions' normal colours are kept so that the reset after a refusal can put them back.
  if (engine::Text* label = textValueHero.get()) colorOriginButBuyHero = label->color;
  if (engine::Text* label = textValueSkis.get()) colorOriginButBuySkis = label->color;
  ui::SetText(textKey, std::to_string(Modules::totalKey));
  ui::SetText(textCoin, std::to_string(Modules::totalCoin));
  // The preview starts at what is in use and is kept apart from it: browsing changes these two
  // codes, and the coin button alone carries a choice over to Modules.
  codeHeroChoose = Modules::codeHeroUse;
  codeSkisChoose = Modules::codeSkisUse;
  CountUpScore(textHighScore.get(), Modules::totalScore);
  // Opens the hero tab without the click sound, since no button was pressed. This also creates the
  // hero copy that the board tab needs.
  ButtonBuyHeroClick(false);
}

// Shows the hero side, recolours both tabs and starts over with list and display. The display is
// ready at once, while the entries appear over the following physics steps. Coming from the board
// tab, the hero is built anew and so stands without the board pose.
void PageConstructHero::ButtonBuyHeroClick(bool playAudio) {
  if (playAudio) Modules::PlayAudioClipFree(Modules::audioButton, false);
  Show(panelBuyHero, true);
  Show(panelBuySkis, false);
  for (auto [tab, on] : {std::pair{&tabHero, true}, std::pair{&tabSkis, false}}) {
    if (GameObject* t = tab->get())
      if (auto* image = t->GetComponent<engine::Image>())
        image->color = on ? colorTabOn : colorTabOff;
  }
  LoadListHero();
  LoadHeroChoose();
}

// The counterpart for boards. It keeps the hero copy on show and lets LoadSkisChoose put it on the
// board.
void PageConstructHero::ButtonBuySkisClick(bool playAudio) {
  if (playAudio) Modules::PlayAudioClipFree(Modules::audioButton, false);
  Show(panelBuyHero, false);
  Show(panelBuySkis, true);
  for (auto [tab, on] : {std::pair{&tabHero, false}, std::pair{&tabSkis, true}}) {
    if (GameObject* t = tab->get())
      if (auto* image = t->GetComponent<engine::Image>())
        image->color = on ? colorTabOn : colorTabOff;
  }
  LoadListSkis();
  LoadSkisChoose();
}

// Empties the list and marks it for building from entry 0. No entry is made here, and a repeated
// press in the middle of a build simply starts it again.
void PageConstructHero::LoadListHero() {
  if (GameObject* content = contentHero.get()) {
    for (engine::Transform* child : content->transform().children())
      engine::Destroy(&child->gameObject());
  }
  mesLoadListHero = true;
  runLoadListHero = 0;
}

void PageConstructHero::LoadListSkis() {
  if (GameObject* content = contentSkis.get()) {
    for (engine::Transform* child : content->transform().children())
      engine::Destroy(&child->gameObject());
  }
  mesLoadListSkis = true;
  runLoadListSkis = 0;
}

// Each list has its own flag and counter, so a tab switch halfway through lets the hidden list
// finish while the other one fills.
void PageConstructHero::FixedUpdate() {
  if (mesLoadListHero) BuildEntry(true);
  if (mesLoadListSkis) BuildEntry(false);
}

// One entry of a list per physics step, then the list scrolls to the chosen one.
void PageConstructHero::BuildEntry(bool hero) {
  // The hero and board lists share this code; the flag picks the models, counter, container and
  // template.
  const std::vector<SceneObject>& models = hero ? Modules::listHeroUse : Modules::listSkisUse;
  int& run = hero ? runLoadListHero : runLoadListSkis;
  GameObject* content = (hero ? contentHero : contentSkis).get();
  GameObject* temp = (hero ? itemTempHero : itemTempSkis).get();
  // A missing container or template goes to the closing part below, which ends the build rather
  // than trying again at every step.
  if (run < static_cast<int>(models.size()) && content && temp) {
    const int i = run;
    GameObject* model = models[static_cast<size_t>(i)].get();
    const std::string code = hero ? CodeHeroOf(model) : CodeSkisOf(model);
    GameObject* entry = CopyEntry(*temp, content);
    entry->setName((hero ? "Hero_" : "Skis_") + code);
    // Entries stand side by side from a margin of 6: the first at x = 6, the fourth at 6 + 3 * 120
    // = 366.
    if (auto* rect = entry->GetComponent<engine::UIRect>())
      rect->anchoredPosition.x = 6.0f + static_cast<float>(i) * kEntryStep;
    auto* click = entry->GetComponent<ChangeImageClick>();
    if (click) click->codeObject = code;
    // The badge name comes from the model's own component; a model without one gets an empty name
    // and so no badge.
    const std::string badge = hero ? (HeroOf(models[static_cast<size_t>(i)])
                                          ? HeroOf(models[static_cast<size_t>(i)])->iconSale
                                          : std::string())
                                   : (SkisOf(models[static_cast<size_t>(i)])
                                          ? SkisOf(models[static_cast<size_t>(i)])->iconSale
                                          : std::string());
    if (GameObject* sale = Modules::GetChildObject(entry, 0)) {
      if (auto* image = sale->GetComponent<engine::Image>()) {
        image->sprite = SaleBadge(badge);
        // An image without a sprite would show as a plain white plate, so the colour is made fully
        // transparent when there is no badge.
        image->color = {1.0f, 1.0f, 1.0f, image->sprite ? 1.0f : 0.0f};
      }
    }
    if (GameObject* picture = Modules::GetChildObject(entry, 1); picture && model) {
      auto* image = picture->GetComponent<engine::Image>();
      if (hero && image) {
        image->sprite = CachedPortrait(*model, HeroView(), kThumbHero, "hero" + code);
      } else if (image) {
        // Added to each copy here because CopyEntry does not carry this component over.
        auto* turn = picture->AddComponent<RotateZModels>();
        turn->model = model;
        turn->originAngle = pointShowThumSkis;  // the board's rest view
        // Needs model and originAngle set first. It draws the rest view straight away, so a chosen
        // board has a picture before its first turning step.
        turn->ShowFrame();
      }
    }
    // Comes after the picture is set up, because lighting or dimming the entry looks for the
    // turntable on its second child.
    if (click) {
      // Compared with the previewed code, not the one in use, so a rebuilt list lights what the
      // player last looked at. The index is kept for the scroll position at the end of the build.
      if (code == (hero ? codeHeroChoose : codeSkisChoose)) {
        click->OpenImageFront();
        (hero ? indexChooseHero : indexChooseSkis) = i;
      } else {
        click->CloseImageFront();
      }
    }
    // The content grows with each entry, 6 of margin on either side: three entries make 12 + 3 *
    // 120 = 372. ScrollListX takes its scroll range from this width.
    if (auto* rect = content->GetComponent<engine::UIRect>())
      rect->sizeDelta.x = 12.0f + static_cast<float>(i + 1) * kEntryStep;
    // One entry per call spreads the portrait drawing over several steps. A list of eight takes
    // eight calls, and a ninth ends the build and scrolls.
    ++run;
    return;
  }
  (hero ? mesLoadListHero : mesLoadListSkis) = false;
  if (!content) return;
  const std::vector<float>& scroll = hero ? valueScrollHero : valueScrollSkis;
  // A negative index counts as the first entry, which also keeps the conversion to size_t from
  // turning it into a huge number.
  const auto index = static_cast<size_t>(std::max(hero ? indexChooseHero : indexChooseSkis, 0));
  // An entry beyond the configured positions leaves the list at its start. The value is set
  // unclamped; the next drag brings it into range through ScrollBy.
  if (auto* rect = content->GetComponent<engine::UIRect>())
    rect->anchoredPosition.x = index < scroll.size() ? scroll[index] : 0.0f;
}

void PageConstructHero::PlaceOnStage(GameObject* object, const glm::vec3& point,
                                     const glm::vec3& angle) {
  // Point and angle are relative to the camera, so the copy looks the same wherever in the world
  // the camera stands. Without a camera the point is taken as a world position and the angle as a
  // world angle.
  GameObject* camera = CameraObject();
  if (!object) return;
  const glm::quat facing = camera ? camera->transform().rotation() : glm::quat(1, 0, 0, 0);
  object->transform().setPosition(camera ? camera->transform().TransformPoint(point) : point);
  // The camera's rotation comes first and the given angle is applied within it, so a half turn
  // about y makes the copy face the viewer.
  object->transform().setRotation(facing * glm::quat(glm::radians(angle)));
  // One stage serves both tabs: later calls move the copy and leave the stage where the first call
  // put it, until ClearShow removes it.
  if (stageShow || !camera) return;
  // A backdrop and a round stand, so the copy is not lost against the street.
  GameObject* stage = engine::Engine::Get().CreateObject("StageHeroConstruct");
  // Only the depth of the point is used, so the stage stays centred on the view even if the copy
  // is shown to one side.
  stage->transform().setPosition(camera->transform().TransformPoint({0.0f, 0.0f, point.z}));
  stage->transform().setRotation(facing);
  // Positions are local to the stage, which already has the camera's rotation, so z here runs
  // along the line of sight.
  auto part = [&](const char* name, const char* mesh, glm::vec3 at, glm::vec3 size,
                  glm::vec4 color) {
    GameObject* piece = engine::Engine::Get().CreateObject(name, stage);
    piece->transform().localPosition = at;
    auto* look = piece->AddComponent<engine::MeshRenderer>();
    look->mesh = mesh;
    look->size = size;
    look->color = color;
  };
  // The glow is 0.1 thick around 6.8 and the backdrop 0.2 thick around 7.0, so they end at 6.85
  // and begin at 6.9 and do not cut into each other.
  part("Backdrop", "box", {0.0f, 0.0f, 7.0f}, {40.0f, 40.0f, 0.2f}, {0.16f, 0.2f, 0.38f, 1.0f});
  part("Glow", "sphere", {0.0f, 1.8f, 6.8f}, {9.0f, 9.0f, 0.1f}, {0.3f, 0.36f, 0.62f, 1.0f});
  // Lowering the centre by half the stand's 0.3 height puts its top level with the copy's origin.
  part("Stand", "cylinder", {0.0f, point.y - 0.15f, 0.0f}, {3.6f, 0.3f, 3.6f},
       {0.95f, 0.72f, 0.2f, 1.0f});
  Modules::SetLayer(stage, "Default", true);
  stageShow = stage;
}

// The large badge beside the display copy follows the same rule as in the list: no sprite, no
// visible colour.
void PageConstructHero::ShowSale(const engine::Weak<engine::Image>& icon,
                                 const std::string& badge) {
  engine::Image* image = icon.get();
  if (!image) return;
  image->sprite = SaleBadge(badge);
  image->color = {1.0f, 1.0f, 1.0f, image->sprite ? 1.0f : 0.0f};
}

// Writes the caption and derives the coin from it: "1500" shows the coin, while a word, a refusal
// or an empty text hides it. Captions that go through here need no separate handling of the coin.
void PageConstructHero::SetCaption(const engine::Weak<engine::Text>& label, const SceneObject& coin,
                                   const std::string& caption) {
  engine::Text* l = label.get();
  if (!l) return;
  l->text = caption;
  // The coin shows beside a price only.
  const bool price = !caption.empty() && std::all_of(caption.begin(), caption.end(),
                                                     [](char c) { return c >= '0' && c <= '9'; });
  Show(coin, price);
}

// Rebuilds the display for codeHeroChoose: the old copy goes, then the model's identity is looked
// up for note, badge, price and voice. A code that is not in the list leaves the stage empty and
// the texts as they were.
void PageConstructHero::LoadHeroChoose() {
  ClearShow();
  const HeroCharacter* identity = nullptr;
  // The place in the list is kept because the voices are matched to heroes by position, not by
  // code.
  int position = -1;
  for (size_t i = 0; i < Modules::listHeroUse.size(); ++i) {
    const HeroCharacter* h = HeroOf(Modules::listHeroUse[i]);
    if (h && h->idHero == codeHeroChoose) {
      identity = h;
      position = static_cast<int>(i);
      break;
    }
  }
  if (!identity) return;
  // If no hero can be built, the texts, badge and voice below are still updated, as they come from
  // the list model and not from the copy.
  HeroController* hero = BuildHero(codeHeroChoose);
  if (hero) {
    GameObject* copy = &hero->gameObject();
    Modules::SetLayer(copy, "Hero", true);
    // Left at the root, in front of the camera: the page's canvas draws no models.
    PlaceOnStage(copy, pointShowHero, {0.0f, 180.0f, 0.0f});
    copy->transform().localScale = scaleShowHero;
    hero->SetupShowMenu(2);
    // Nothing of the run may touch it.
    std::function<void(GameObject&)> quiet = [&](GameObject& part) {
      if (auto* box = part.GetComponent<engine::BoxCollider>()) box->setEnabled(false);
      for (engine::Transform* child : part.transform().children()) quiet(child->gameObject());
    };
    quiet(*copy);
    hero->CallAniMenu(hero->aniIdleMenu, 1.0f, true);
    // Handing the copy to heroChooseShow lets ClearShow destroy it later and gives LoadSkisChoose
    // the hero to put on a board.
    heroChooseShow = copy;
  }
  ShowSale(iconHeroSale, identity->iconSale);
  // A negative note number reads the first note.
  if (engine::Text* note = textNoteHero.get())
    note->text = AllLanguages::heroInfoHero[static_cast<size_t>(std::max(identity->noteHero, 0))]
                                           [static_cast<size_t>(Modules::indexLanguage)];
  // The price is the starting point and is replaced for heroes already owned. "In use" is tested
  // before "unlocked" because a bought hero that is in use is in the unlock list as well and would
  // otherwise read as merely unlocked.
  std::string caption = Whole(identity->costHero);
  if (Modules::codeHeroUse == codeHeroChoose) {
    caption = AllLanguages::heroSelected.Now();
  } else if (Contains(Modules::listHeroUnlock, codeHeroChoose)) {
    caption = AllLanguages::heroUnlocked.Now();
  }
  SetCaption(textValueHero, coinHero, caption);
  // Remembered so a refusal can be taken back. If another hero is picked while a refusal is still
  // showing, the pending reset writes the new hero's caption, not the old one.
  valueOriginButBuyHero = caption;
  // Heroes beyond the end of the sound list are shown without a voice.
  if (position >= 0 && static_cast<size_t>(position) < audioHero.size())
    PlayAudioHero(audioHero[static_cast<size_t>(position)]);
}

void PageConstructHero::LoadSkisChoose() {
  // Like LoadHeroChoose, but nothing is cleared: the hero on show stays and changes boards. An
  // unknown code returns before anything is touched.
  const SkisController* identity = nullptr;
  GameObject* board = nullptr;
  for (const SceneObject& model : Modules::listSkisUse) {
    const SkisController* s = SkisOf(model);
    if (s && s->idSkis == codeSkisChoose) {
      identity = s;
      board = model.get();
      break;
    }
  }
  if (!identity) return;
  // Without a hero on show the model part is skipped, and badge, note and price are still written.
  GameObject* copy = heroChooseShow.get();
  HeroController* hero = copy ? copy->GetComponent<HeroController>() : nullptr;
  if (hero) {
    PlaceOnStage(copy, pointShowSkis, {20.0f, 180.0f, 0.0f});
    copy->transform().localScale = scaleShowSkis;
    hero->mySkis = board;
    hero->SetupShowMenu(2);
    hero->CallAniMenu(hero->aniRunSkis, 1.0f, true);
    // The previous board is taken off before the new one is attached, so that going through the
    // list does not pile boards up on the copy.
    Modules::RemoveModelUseItem(copy, "Skis");
    Modules::SetModelUseItem(copy, hero->codeBody, board, "Skis", true);
    // Set again although the copy already had this layer, since the board has only just been
    // attached.
    Modules::SetLayer(copy, "Hero", true);
    if (GameObject* model = hero->aniHero ? &hero->aniHero->gameObject() : nullptr) {
      if (const auto* character = model->GetComponent<HeroCharacter>()) {
        // Parts the character lists as hidden are switched off by their path under the model. They
        // are not switched on again here; the hero tab builds a new copy in which they are back. A
        // path that is not found is skipped.
        for (const std::string& path : character->listObjectHide) {
          if (engine::Transform* part = model->transform().Find(path))
            part->gameObject().SetActive(false);
        }
      }
    }
  }
  ShowSale(iconSkisSale, identity->iconSale);
  if (engine::Text* note = textNoteSkis.get())
    note->text =
        AllLanguages::heroInfoHoverboard[static_cast<size_t>(std::max(identity->noteSkis, 0))]
                                        [static_cast<size_t>(Modules::indexLanguage)];
  // Same order as for heroes: price, then in use, then unlocked, with the first match deciding.
  std::string caption = Whole(identity->costSkis);
  if (Modules::codeSkisUse == codeSkisChoose) {
    caption = AllLanguages::heroSelected.Now();
  } else if (Contains(Modules::listSkisUnlock, codeSkisChoose)) {
    caption = AllLanguages::heroUnlocked.Now();
  }
  SetCaption(textValueSkis, coinSkis, caption);
  valueOriginButBuySkis = caption;
}

// Previews a hero without buying or saving. The code has to be set before the load, which reads
// it; the pressed entry lights itself once this returns.
void PageConstructHero::ButtonHeroClick(const std::string& codeHero) {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  codeHeroChoose = codeHero;
  LoadHeroChoose();
  ResetButtonListHero(codeHero);
}

void PageConstructHero::ButtonSkisClick(const std::string& codeSkis) {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  codeSkisChoose = codeSkis;
  LoadSkisChoose();
  ResetButtonListSkis(codeSkis);
}

// Dims the entries except those with the given code. Entries still to be built are not affected,
// as BuildEntry compares them with the new code when their turn comes.
void PageConstructHero::ResetButtonListHero(const std::string& codeActive) {
  GameObject* content = contentHero.get();
  if (!content) return;
  for (engine::Transform* child : content->transform().children()) {
    auto* entry = child->gameObject().GetComponent<ChangeImageClick>();
    if (entry && entry->codeObject != codeActive) entry->CloseImageFront();
  }
}

void PageConstructHero::ResetButtonListSkis(const std::string& codeActive) {
  GameObject* content = contentSkis.get();
  if (!content) return;
  for (engine::Transform* child : content->transform().children()) {
    auto* entry = child->gameObject().GetComponent<ChangeImageClick>();
    if (entry && entry->codeObject != codeActive) entry->CloseImageFront();
  }
}

// Puts the previewed hero into use, buying it first if it is not yet unlocked. An owned hero costs
// nothing, and the purchase path ends in the same saved state as the selection path.
void PageConstructHero::ButtonCoinHeroClick() {
  // While a refusal is showing, the label holds words and not a price, so presses are ignored
  // until the reset has put the price back.
  if (showErrorHero) return;
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (Contains(Modules::listHeroUnlock, codeHeroChoose)) {
    SetCaption(textValueHero, coinHero, AllLanguages::heroSelected.Now());
    Modules::codeHeroUse = codeHeroChoose;
    Modules::SaveBodyHero();
  } else {
    engine::Text* caption = textValueHero.get();
    // The price is read back from the label LoadHeroChoose wrote, so a locked hero's caption has
    // to remain a plain number. The remembered caption stands in if the label is gone.
    const int price = Modules::IntParseFast(caption ? caption->text : valueOriginButBuyHero);
    // Having exactly the price is enough: 500 coins buy a hero for 500 and leave 0. A refusal
    // returns here, so coins, unlocks and the remembered caption stay unchanged.
    if (Modules::totalCoin < price) {
      ShowMessageErrorHero(AllLanguages::heroNotEnough.Now());
      return;
    }
    // The price is widened before it is negated, so the minus sign cannot overflow an int. With
    // 1200 coins and a price of 500 the sum is 1200 + (-500) = 700.
    Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, -static_cast<long long>(price));
    Modules::SaveCoin();
    ui::SetText(textCoin, std::to_string(Modules::totalCoin));
    SetCaption(textValueHero, coinHero, AllLanguages::heroSelected.Now());
    Modules::listHeroUnlock.push_back(codeHeroChoose);
    Modules::SaveListHeroUnlock();
    Modules::codeHeroUse = codeHeroChoose;
    Modules::SaveBodyHero();
  }
  // From now on the caption to return to is "selected", not the price that was just paid.
  if (engine::Text* caption = textValueHero.get()) valueOriginButBuyHero = caption->text;
  // Back on the main screen the run character is rebuilt from the new choice.
  Modules::statusGame = StatusGame::over;
}

// The same steps for boards, with their own unlock list, code in use and refusal flag, so a
// refusal on one tab does not block the other tab's button.
void PageConstructHero::ButtonCoinSkisClick() {
  if (showErrorSkis) return;
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (Contains(Modules::listSkisUnlock, codeSkisChoose)) {
    SetCaption(textValueSkis, coinSkis, AllLanguages::heroSelected.Now());
    Modules::codeSkisUse = codeSkisChoose;
    Modules::SaveSkisHero();
  } else {
    engine::Text* caption = textValueSkis.get();
    // Read from the label as for heroes, so the board's caption must be its bare price while it is
    // locked.
    const int price = Modules::IntParseFast(caption ? caption->text : valueOriginButBuySkis);
    if (Modules::totalCoin < price) {
      ShowMessageErrorSkis(AllLanguages::heroNotEnough.Now());
      return;
    }
    Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, -static_cast<long long>(price));
    Modules::SaveCoin();
    ui::SetText(textCoin, std::to_string(Modules::totalCoin));
    SetCaption(textValueSkis, coinSkis, AllLanguages::heroSelected.Now());
    Modules::listSkisUnlock.push_back(codeSkisChoose);
    Modules::SaveListSkisUnlock();
    Modules::codeSkisUse = codeSkisChoose;
    Modules::SaveSkisHero();
  }
  if (engine::Text* caption = textValueSkis.get()) valueOriginButBuySkis = caption->text;
  Modules::statusGame = StatusGame::over;
}

// Shows the refusal for one second. The flag blocks the coin button meanwhile, and SetCaption
// hides the coin because the text is not a number. valueOriginButBuyHero is left alone, as the
// reset needs it.
void PageConstructHero::ShowMessageErrorHero(const std::string& textError) {
  showErrorHero = true;
  SetCaption(textValueHero, coinHero, textError);
  if (engine::Text* caption = textValueHero.get()) caption->color = colorError;
  Invoke("ResetValueOriginHero", 1.0f);
}

void PageConstructHero::ShowMessageErrorSkis(const std::string& textError) {
  showErrorSkis = true;
  SetCaption(textValueSkis, coinSkis, textError);
  if (engine::Text* caption = textValueSkis.get()) caption->color = colorError;
  Invoke("ResetValueOriginSkis", 1.0f);
}

// Ends a refusal: the button works again, and the caption returns in its normal colour, with the
// coin if it is a price.
void PageConstructHero::ResetValueOriginHero() {
  showErrorHero = false;
  SetCaption(textValueHero, coinHero, valueOriginButBuyHero);
  if (engine::Text* caption = textValueHero.get()) caption->color = colorOriginButBuyHero;
}

void PageConstructHero::ResetValueOriginSkis() {
  showErrorSkis = false;
  SetCaption(textValueSkis, coinSkis, valueOriginButBuySkis);
  if (engine::Text* caption = textValueSkis.get()) caption->color = colorOriginButBuySkis;
}

// Does nothing for an empty clip or when volumeAction is below 1. The voices share the page's one
// audio source, so a newly picked hero replaces the clip of the one before.
void PageConstructHero::PlayAudioHero(const Clip& audioPlay) {
  if (!audioPlay || Modules::volumeAction < 1) return;
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) {
    source->clip = audioPlay;
    source->Play();
  }
}

void PageConstructHero::ButtonGoHomeClick() {
  ButtonHomeClick();
}

void PageConstructHero::ButtonRankClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  // Hiding the canvas disables the page inside it, and OnDisable then removes the copy and the
  // stage from the world before the next page starts.
  Show(Modules::containHeroConstruct, false);
  StartPage(Modules::containAchievement.get());
}

// --- pictures --------------------------------------------------------------------------------

Picture SaleBadge(const std::string& name) {
  // An empty name means no badge; the callers answer the null picture with a transparent colour.
  if (name.empty()) return nullptr;
  static std::map<std::string, Picture> made;
  // A reference into the map, so the assignment at the end stores the finished picture. Each name
  // is drawn once, and later calls return the same texture.
  Picture& badge = made[name];
  if (badge) return badge;
  // "new" gives the blue badge with a star; any other name that is not empty gives the red one.
  const bool fresh = name == "new";
  const glm::vec3 back = fresh ? glm::vec3(0.2f, 0.55f, 0.95f) : glm::vec3(0.9f, 0.15f, 0.2f);
  constexpr int kSize = 64;
  auto picture = std::make_shared<engine::Texture>();
  picture->name = "Badge_" + name;
  picture->width = picture->height = kSize;
  // Four bytes per pixel: three of colour and one of opacity.
  picture->pixels.resize(kSize * kSize * 4);
  // Turns a signed distance in pixels (negative inside a shape) into coverage with a soft edge one
  // pixel wide: -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
  auto cover = [](float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); };
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Measured from the middle of the picture to the middle of the pixel, so column 0 lies at
      // -31.5 and column 63 at 31.5.
      const glm::vec2 p{x + 0.5f - 32.0f, y + 0.5f - 32.0f};
      // A twelve-pointed burst with a figure: "%" for a sale, a star for something new.
      const float angle = std::atan2(p.y, p.x);
      // The edge swings twelve times around the circle between radius 30.5 at the tips and 23.5 in
      // the dips. The tips stay inside the half width of 32, so they are not cut off.
      const float burst = glm::length(p) - (27.0f + 3.5f * std::cos(12.0f * angle));
      float ink;
      if (fresh) {
        // The same method with five swings: the star reaches 14 at its tips and 4 in its dips. The
        // quarter-turn offset of 1.57 puts one tip straight along the y axis.
        const float star = glm::length(p) - (9.0f + 5.0f * std::cos(5.0f * angle + 1.57f));
        ink = cover(star);
      } else {
        // The point turned by 45 degrees, so that the slanting bar can be measured as an upright
        // one, 2.2 to each side and 15 to each end.
        const glm::vec2 q{p.x * 0.7071f + p.y * 0.7071f, -p.x * 0.7071f + p.y * 0.7071f};
        const float bar = std::max(std::abs(q.x) - 2.2f, std::abs(q.y) - 15.0f);
        const float ring1 = std::abs(glm::length(p - glm::vec2(-8, 8)) - 4.0f) - 1.8f;
        const float ring2 = std::abs(glm::length(p - glm::vec2(8, -8)) - 4.0f) - 1.8f;
        // The smallest of the distances is the distance to the shapes taken together, so
        // overlapping parts merge without a seam.
        ink = cover(std::min({bar, ring1, ring2}));
      }
      const glm::vec3 colour = glm::mix(back, glm::vec3(1.0f), ink);
      // Rows follow one another without padding: the pixel at x = 1, y = 1 starts at byte (64 + 1)
      // * 4 = 260.
      std::uint8_t* out = &picture->pixels[static_cast<size_t>((y * kSize + x) * 4)];
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(colour[c] * 255.0f + 0.5f);
      // The burst sets the opacity alone, while the figure is mixed into the colour; outside the
      // burst the pixel is transparent whatever its colour.
      out[3] = static_cast<std::uint8_t>(cover(burst) * 255.0f + 0.5f);
    }
  }
  badge = picture;
  return badge;
}

// --- the layout ------------------------------------------------------------------------------

namespace {

constexpr glm::vec4 kPanel{0.08f, 0.1f, 0.18f, 0.94f};
// Frame colours of a resting and a chosen entry. BuildTab stores them in the template, and
// ChangeImageClick switches between the two.
constexpr glm::vec4 kEntryPlain{0.2f, 0.24f, 0.36f, 1.0f};
constexpr glm::vec4 kEntryLit{1.0f, 0.78f, 0.2f, 1.0f};
using ui::At;
using ui::kButton;
using ui::kDark;
using ui::kGrey;
using ui::kWhite;
using ui::Label;
using ui::Panel;

// Makes a button that calls the named operation on the target. The caption text is 0.42 of the
// height, so a button 72 high gets about 30. The caption is handed back only if the caller passes
// a place for it.
GameObject* MakeButton(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                       GameObject* target, const char* operation, glm::vec4 color,
                       engine::Text** caption) {
  const ui::CaptionedButton made = ui::CaptionButton(parent, name, anchor, size, target, operation,
                                                     color, size.y * 0.42f, {0.0f, 0.0f});
  if (caption) *caption = made.caption;
  return made.button;
}

// A counter of the top bar: a dark plate, an icon and a number.
engine::Text* Counter(GameObject* canvas, const char* name, glm::vec2 at, const Picture& icon) {
  GameObject* plate = At(canvas, name, at, {160, 54});
  Panel(plate, {0.0f, 0.0f, 0.0f, 0.4f});
  Panel(ui::Widget(plate, "Icon", {0.0f, 0.5f}, {0.0f, 0.5f}, {30, 0}, {42, 42}), kWhite, icon);
  auto* label = ui::Widget(plate, "Value", {0.0f, 0.5f}, {0.0f, 0.5f}, {104, 0}, {100, 46})
                    ->AddComponent<engine::Text>();
  label->fontSize = 28.0f;
  label->color = kButton;
  label->alignment = engine::Text::Align::Left;
  return label;
}

// The tab's panel: headline, list strip, buy button and description.
struct Tab {
  // The pointers refer to widgets the scene holds; BuildCharacterPage copies them into the page's
  // fields. All but temp stand inside panel, so showing or hiding the panel switches the whole
  // tab.
  GameObject* panel = nullptr;
  GameObject* content = nullptr;
  GameObject* temp = nullptr;
  engine::Text* headline = nullptr;
  engine::Text* value = nullptr;
  engine::Text* note = nullptr;
  GameObject* coin = nullptr;
  engine::Image* sale = nullptr;
};

// Builds either tab from one layout; the flag changes names, operations, the entry template and
// the thumbnail size. The headline is left empty for ChangeAllLanguage to fill.
Tab BuildTab(GameObject* canvas, GameObject* models, GameObject* page, bool hero) {
  Tab tab;
  tab.panel =
      ui::Widget(canvas, hero ? "PanelBuyHero" : "PanelBuySkis", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  GameObject* panel = tab.panel;
  // Starts transparent, so no white square shows before ShowSale has a badge for it.
  tab.sale = Panel(At(panel, "IconSale", {0.8f, 0.76f}, {84, 84}), {1, 1, 1, 0});
  // The description on a card beside the display copy.
  GameObject* card = At(panel, "NoteCard", {0.23f, 0.64f}, {220, 250});
  Panel(card, {0.0f, 0.0f, 0.0f, 0.45f});
  // Stretched over the whole card and 20 smaller in each direction, which leaves a margin of 10 on
  // every side.
  tab.note = ui::Widget(card, "TextNote", {0, 0}, {1, 1}, {0, 0}, {-20, -20})
                 ->AddComponent<engine::Text>();
  tab.note->fontSize = 19.0f;
  tab.note->color = {0.9f, 0.92f, 0.98f, 1.0f};
  tab.note->alignment = engine::Text::Align::Left;
  GameObject* buy =
      MakeButton(panel, "ButtonCoin", {0.5f, 0.397f}, {300, 72}, page,
                 hero ? "ButtonCoinHeroClick" : "ButtonCoinSkisClick", kButton, &tab.value);
  if (auto* rect = tab.value->gameObject().GetComponent<engine::UIRect>()) {
    // Room on the left for the coin, and for two lines of a refusal.
    rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
    rect->anchoredPosition = {18.0f, 0.0f};
    rect->sizeDelta = {256.0f, 68.0f};
  }
  tab.value->fontSize = ui::kButtonSize;
  tab.coin = ui::Widget(buy, "Coin", {0.0f, 0.5f}, {0.0f, 0.5f}, {44, 0}, {44, 44});
  // Without bonus icons the coin gets an empty picture rather than reading past the end of the
  // list.
  Panel(tab.coin, kWhite, Modules::listIconBonus.empty() ? Picture() : Modules::listIconBonus[0]);
  tab.headline = Label(panel, "TextTitle", {0.5f, 0.338f}, {500, 34}, "", 24.0f, kButton);

  GameObject* strip =
      ui::Widget(panel, "ListView", {0.0f, 0.245f}, {1.0f, 0.245f}, {0, 0}, {0, 144});
  Panel(strip, {0.0f, 0.0f, 0.0f, 0.35f});
  tab.content = ui::Widget(strip, "Content", {0.0f, 0.5f}, {0.0f, 0.5f}, {0, 0}, {540, 144});
  // With the pivot on the left edge, the content grows to the right as entries are added, and x =
  // 0 means the start of the list. ScrollBy's range from -range to 0 relies on this.
  tab.content->GetComponent<engine::UIRect>()->pivot = {0.0f, 0.5f};
  strip->AddComponent<ScrollListX>()->content = tab.content;

  // The entry every list copies: frame, sale badge (first child), picture (second child).
  tab.temp = ui::Widget(models, hero ? "ItemHero" : "ItemSkis", {0.0f, 0.5f}, {0.0f, 0.5f}, {0, 0},
                        {112, 132});
  tab.temp->GetComponent<engine::UIRect>()->pivot = {0.0f, 0.5f};
  Panel(tab.temp, kEntryPlain);
  // The operation that ChangeImageClick::Awake defines, so the press goes to the entry first and
  // from there to the page.
  tab.temp->AddComponent<engine::Button>()->operation = "ButtonClick";
  auto* entry = tab.temp->AddComponent<ChangeImageClick>();
  entry->nameFunction = hero ? "ButtonHeroClick" : "ButtonSkisClick";
  entry->page = page;
  entry->colorFontButton = kEntryLit;
  entry->colorOriginButton = kEntryPlain;
  // The badge has to be created before the picture: entries find these two by child number, 0 and
  // 1.
  Panel(ui::Widget(tab.temp, "Sale", {1.0f, 1.0f}, {1.0f, 1.0f}, {-14, -14}, {40, 40}), kWhite);
  const glm::ivec2 thumb = hero ? kThumbHero : kThumbSkis;
  Panel(ui::Widget(tab.temp, "Model", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                   {static_cast<float>(thumb.x), static_cast<float>(thumb.y)}),
        kWhite);
  return tab;
}

}  // namespace

// Creates the page once, hidden, and publishes it through Modules::containHeroConstruct. Its
// texts, lists and display stay empty until CallStart runs.
void BuildCharacterPage() {
  auto& engine = engine::Engine::Get();
  GameObject* canvas = engine.CreateObject("ContainHeroConstruct");
  canvas->AddComponent<engine::Canvas>()->sortingOrder = 5;
  GameObject* camera = engine.CreateObject("MainCamera", canvas);
  auto* page = camera->AddComponent<PageConstructHero>();
  // Fields from the template overwrite the page's built-in values, such as display points, scales,
  // scroll positions and voices. A missing template is logged and the page is still built.
  if (auto setup = engine.templates.Find("CharacterPage")) {
    for (size_t i = 0; i < setup->components.size(); ++i) {
      const auto& component = setup->components[i];
      if (component.type == "PageConstructHero" && component.fields)
        engine::ReadComponentFields(*page, *component.fields, camera, setup->FieldsPlace(i));
    }
  } else {
    engine::Log::Warning("content: no CharacterPage template; the page keeps its defaults");
  }
  GameObject* models = engine.CreateObject("Models", canvas);
  // Keeps the two entry templates out of sight and out of reach; CopyEntry switches each copy on
  // itself.
  models->SetActive(false);

  // Plates behind the top bar and the lower half; the middle is left open for the stage.
  Panel(ui::Widget(canvas, "BackTop", {0.0f, 0.84f}, {1.0f, 1.0f}, {0, 0}, {0, 0}), kPanel);
  Panel(ui::Widget(canvas, "BackLow", {0.0f, 0.0f}, {1.0f, 0.445f}, {0, 0}, {0, 0}), kPanel);
  Panel(ui::Widget(canvas, "Edge", {0.0f, 0.445f}, {1.0f, 0.445f}, {0, 0}, {0, 4}), kButton);

  page->textKey = Counter(canvas, "Keys", {0.18f, 0.95f}, KeyIcon());
  page->textCoin = Counter(canvas, "Coins", {0.5f, 0.95f},
                           Modules::listIconBonus.empty() ? Picture() : Modules::listIconBonus[0]);
  page->textHighScore = Counter(canvas, "Best", {0.82f, 0.95f}, GlowIcon());
  page->textHighScore->gameObject().AddComponent<EffectUpScore>();

  // One variable receives the caption of each button in turn, so it has to be stored or changed
  // before the next MakeButton call overwrites it.
  engine::Text* caption = nullptr;
  page->tabHero = MakeButton(canvas, "TabHero", {0.26f, 0.875f}, {250, 58}, camera,
                             "ButtonBuyHeroClick", kButton, &caption);
  page->textCharactersA = caption;
  page->tabSkis = MakeButton(canvas, "TabSkis", {0.74f, 0.875f}, {250, 58}, camera,
                             "ButtonBuySkisClick", kGrey, &caption);
  page->textHoverboardA = caption;
  for (engine::Text* text : {page->textCharactersA.get(), page->textHoverboardA.get()})
    text->color = kWhite;

  // Both tabs are built alike, and the flag sends each widget to its hero or board field. The
  // panels are both active at this point; opening a tab hides the other one.
  for (bool hero : {true, false}) {
    Tab tab = BuildTab(canvas, models, camera, hero);
    (hero ? page->panelBuyHero : page->panelBuySkis) = tab.panel;
    (hero ? page->contentHero : page->contentSkis) = tab.content;
    (hero ? page->itemTempHero : page->itemTempSkis) = tab.temp;
    (hero ? page->textCharactersB : page->textHoverboardB) = tab.headline;
    (hero ? page->textValueHero : page->textValueSkis) = tab.value;
    (hero ? page->textNoteHero : page->textNoteSkis) = tab.note;
    (hero ? page->coinHero : page->coinSkis) = tab.coin;
    (hero ? page->iconHeroSale : page->iconSkisSale) = tab.sale;
  }

  MakeButton(canvas, "ButtonHome", {0.14f, 0.105f}, {110, 70}, camera, "ButtonGoHomeClick", kGrey,
             &caption);
  caption->text = "<";
  MakeButton(canvas, "ButtonPlay", {0.5f, 0.105f}, {240, 80}, camera, "ButtonPlayClick", kButton,
             &caption);
  page->textPlay = caption;
  GameObject* rank = MakeButton(canvas, "ButtonRank", {0.86f, 0.105f}, {110, 70}, camera,
                                "ButtonRankClick", kGrey, &caption);
  // This button shows a cup picture, so its caption is emptied rather than drawn over it.
  caption->text.clear();
  Panel(At(rank, "Cup", {0.5f, 0.5f}, {52, 52}), glm::vec4(1.0f), TrophyIcon());
  // Hidden after everything is in place; the page appears when something activates the canvas.
  canvas->SetActive(false);
  Modules::containHeroConstruct = canvas;
}

// Reports the page's state as JSON, or a JSON null if the page has not been built. It changes
// nothing.
nlohmann::json CharacterPageState() {
  const PageConstructHero* page = PageConstructHero::Find();
  if (!page) return nullptr;
  const engine::GameObject* skis = page->panelBuySkis.get();
  // The open tab is read from the board panel's own switch, which keeps its value while the whole
  // page is hidden; "shown" reports the visibility itself.
  const bool onSkis = skis && skis->activeSelf();
  const engine::Text* caption = (onSkis ? page->textValueSkis : page->textValueHero).get();
  const engine::GameObject* shown = page->heroChooseShow.get();
  // Read from the copy on the stage, children included, so "displayHero" tells what is really on
  // show and can be compared with "codeHeroChoose". It is empty when no copy exists.
  const auto* identity = shown ? shown->GetComponentInChildren<HeroCharacter>(true) : nullptr;
  return {{"shown", page->gameObject().activeInHierarchy()},
          {"tab", onSkis ? "hoverboards" : "characters"},
          {"codeHeroChoose", page->codeHeroChoose},
          {"codeSkisChoose", page->codeSkisChoose},
          {"caption", caption ? caption->text : ""},
          {"showError", onSkis ? page->showErrorSkis : page->showErrorHero},
          {"displayHero", identity ? identity->idHero : ""}};
}
