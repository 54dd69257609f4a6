// The art content: the runners, boards, power-up models, the police and their clips, as
// content/art_manifest.json lists them. Beyond reading, it poses every character with every clip
// and measures the result, so a clip that sinks a runner into the road, a roll that no longer
// fits under a barrier or a board that floats under the feet shows up here.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/Animation.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Template.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using engine::AnimationClip;
using engine::GameObject;
using engine::Transform;
using nlohmann::json;

// Set by the build, so the tests find the content whatever folder they are started from.
const fs::path kContentDir = TRAMBOLT_CONTENT_DIR;
// The names serve twice: as folders to read and as the labels the manifest entries are compared
// with.
const std::vector<std::string> kTemplateFolders = {"characters", "boards", "items", "police"};

// Every runner and the chaser carry these; the clips and the item records name them.
const std::vector<std::string> kBones = {
    "Hips",  "Spine", "Chest", "Neck",  "Head", "ShoulderL", "ArmL",  "HandL", "ShoulderR", "ArmR",
    "HandR", "LegL",  "KneeL", "FootL", "LegR", "KneeR",     "FootR", "Back",  "BoardPoint"};
// The bones a clip turns: all but the two attachment points.
const std::vector<std::string> kPosedBones = {
    "Hips", "Spine", "Chest", "Neck",  "Head",  "ShoulderL", "ArmL",  "HandL", "ShoulderR",
    "ArmR", "HandR", "LegL",  "KneeL", "FootL", "LegR",      "KneeR", "FootR"};

constexpr float kRollClear = 2.8f;     // rolling passes under things whose bottom is this high
constexpr float kBelowGround = 0.15f;  // how far a mesh may dip into the road
constexpr float kFootLift = 0.3f;      // a running stride's highest lowest foot
constexpr float kOnBoard = 0.1f;       // soles to deck, in the board's frame
constexpr float kGrip = 0.25f;         // palm to bar

// How a clip carries the body, for the measurements below.
enum class Stance {
  Free,    // in the air or tumbling: only kept out of the road
  Ground,  // a foot stays on the road
  Board,   // the soles stay on the deck at BoardPoint
};

// What one clip, or one set of variants, must satisfy. The defaults from low onwards let a rule
// leave out the roll flag and the speed.
struct ClipRule {
  std::string field;  // the controller's clip field; clips are "<prefix><field>[_n]"
  int variants = 1;
  float minLength = 0.0f;
  float maxLength = 0.0f;
  bool loop = false;
  Stance stance = Stance::Free;
  bool low = false;    // a roll: low enough to pass under a barrier halfway through
  float speed = 1.0f;  // the rate the game plays it at; the lengths are seconds of play
};

// Rates as the hero plays them: run clips 1.75, lane changes 2.25, jumps 5.25, looping sneaker
// jumps 6, other one-shots 3, the balloon drive 1.75, menu clips 1.
std::vector<ClipRule> HeroRules() {
  std::vector<ClipRule> rules;
  // The parameters end in speed, low while ClipRule ends in low, speed; the push_back below swaps
  // them. Both orders are positional, so a new field has to be added in both places.
  auto add = [&](std::vector<std::string> fields, int variants, float lo, float hi, bool loop,
                 Stance stance, float speed, bool low = false) {
    for (auto& f : fields) rules.push_back({f, variants, lo, hi, loop, stance, low, speed});
  };
  // The limits are seconds of play: at rate 1.75, 0.3 to 0.5 s allows clip lengths from 0.525 to
  // 0.875.
  add({"aniRunNormal", "aniRunMagnet"}, 1, 0.3f, 0.5f, true, Stance::Ground, 1.75f);
  add({"aniRunBonus"}, 1, 0.5f, 0.8f, true, Stance::Ground, 3.0f);
  add({"aniRunSkis", "aniRunSkisMagnet", "aniRunCable", "aniRunCableMagnet"}, 1, 0.3f, 0.5f, true,
      Stance::Board, 1.75f);
  add({"aniRunRocket", "aniRunRocketMagnet"}, 1, 0.3f, 0.5f, true, Stance::Free, 1.75f);
  add({"aniRunJumper"}, 1, 0.5f, 0.8f, true, Stance::Free, 3.0f);
  // Two variants per field, so each name here stands for clips ending in _1 and _2. At rate 5.25
  // their own length is 4.2 to 5.775.
  add({"aniJumpNormal", "aniJumpMagnet", "aniJumpSkis", "aniJumpSkisPower", "aniJumpSkisMagnet",
       "aniJumpSkisMagnetPower"},
      2, 0.8f, 1.1f, false, Stance::Free, 5.25f);
  add({"aniJumpPower", "aniJumpMagnetPower"}, 2, 0.4f, 0.6f, false, Stance::Free, 6.0f);
  add({"aniDownNormal", "aniDownMagnet"}, 2, 0.6f, 0.9f, false, Stance::Free, 3.0f, true);
  // Rolls on a board are held to two limits at once: soles on the deck throughout, and the whole
  // figure low around the middle.
  add({"aniDownSkis", "aniDownSkisMagnet"}, 2, 0.6f, 0.9f, false, Stance::Board, 3.0f, true);
  add({"aniLeftNormal", "aniRightNormal", "aniLeftMagnet", "aniRightMagnet"}, 1, 0.15f, 0.25f,
      false, Stance::Ground, 2.25f);
  add({"aniLeftRocket", "aniRightRocket", "aniLeftRocketMagnet", "aniRightRocketMagnet"}, 1, 0.15f,
      0.25f, false, Stance::Free, 2.25f);
  add({"aniLeftSkis", "aniRightSkis", "aniLeftSkisMagnet", "aniRightSkisMagnet", "aniLeftCable",
       "aniRightCable", "aniLeftCableMagnet", "aniRightCableMagnet"},
      1, 0.15f, 0.25f, false, Stance::Board, 2.25f);
  add({"aniLeftSkisWall", "aniRightSkisWall", "aniLeftSkisWallMagnet", "aniRightSkisWallMagnet"}, 1,
      0.6f, 0.8f, false, Stance::Board, 3.0f);
  add({"aniFallNormal", "aniFallMagnet", "aniFallRocket", "aniFallJumper"}, 1, 0.3f, 0.5f, true,
      Stance::Free, 3.0f);
  add({"aniFallSkis", "aniFallSkisMagnet", "aniFallCable"}, 1, 0.3f, 0.5f, true, Stance::Board,
      3.0f);
  // Each crash clip ends before the save-me offer opens (1, 2 and 3 s).
  add({"aniDieFront", "aniDieBack"}, 1, 0.8f, 1.0f, false, Stance::Free, 3.0f);
  add({"aniDieBackScene"}, 1, 1.2f, 1.8f, false, Stance::Free, 3.0f);
  add({"aniDieCatch"}, 1, 1.6f, 2.6f, false, Stance::Ground, 3.0f);
  add({"aniMoveUp", "aniMoveDown"}, 1, 0.8f, 1.2f, false, Stance::Free, 3.0f);
  add({"aniDriver"}, 1, 0.5f, 1.0f, true, Stance::Free, 1.75f);
  add({"aniCallSkis"}, 1, 0.4f, 0.6f, false, Stance::Free, 3.0f);
  add({"aniSideLeft", "aniSideRight"}, 1, 0.5f, 0.7f, false, Stance::Ground, 3.0f);
  add({"aniIdleMenu"}, 1, 1.5f, 2.5f, true, Stance::Ground, 1.0f);
  add({"aniActionMenu"}, 1, 1.2f, 1.8f, false, Stance::Free, 1.0f);
  add({"aniOhNoMenu"}, 1, 1.0f, 1.4f, false, Stance::Ground, 1.0f);
  return rules;
}

// Low and speed are left at their defaults, so these limits apply to the clip lengths as they are.
std::vector<ClipRule> PoliceRules() {
  return {{"aniRun", 1, 0.6f, 0.8f, true, Stance::Ground},
          {"aniJump", 1, 0.6f, 1.0f, false, Stance::Free},
          {"aniFall", 1, 0.4f, 0.6f, true, Stance::Free},
          {"aniStan", 1, 0.8f, 2.0f, true, Stance::Ground},
          {"aniAttack", 1, 0.5f, 1.2f, false, Stance::Ground},
          {"aniIdleStart", 1, 1.0f, 3.0f, true, Stance::Ground}};
}

std::vector<std::string> ClipNames(const std::string& prefix, const ClipRule& rule) {
  // A single clip has no number: "hero_" with aniRunNormal gives hero_aniRunNormal, while
  // aniDownNormal with two variants gives hero_aniDownNormal_1 and hero_aniDownNormal_2.
  if (rule.variants == 1) return {prefix + rule.field};
  std::vector<std::string> names;
  for (int i = 1; i <= rule.variants; ++i)
    names.push_back(prefix + rule.field + "_" + std::to_string(i));
  return names;
}

// A file that cannot be opened reads as empty input, which is a parse error too. The failure is
// recorded and a null value returned, which callers turn away with is_object or contains.
json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  try {
    return json::parse(in);
  } catch (const json::parse_error& error) {
    ADD_FAILURE() << file << " does not parse: " << error.what();
    return nullptr;
  }
}

// Finds the fields of the first component of this type, or null if there is none. The result
// points into node, so node must outlive it.
const json* Fields(const json& node, std::string_view type) {
  if (!node.contains("components")) return nullptr;
  for (const auto& c : node["components"]) {
    if (c.value("type", "") == type && c.contains("fields")) return &c["fields"];
  }
  return nullptr;
}

// Searches depth first below t, without testing t itself, and returns the first match. Item
// records give a bare bone name, whereas the manifest gives full paths, which go to
// Transform::Find instead.
Transform* FindByName(Transform& t, std::string_view name) {
  for (Transform* child : t.children()) {
    if (child->gameObject().name() == name) return child;
    if (Transform* found = FindByName(*child, name)) return found;
  }
  return nullptr;
}

// A built figure with its meshes, posed by sampling clips directly.
struct Figure {
  GameObject* root = nullptr;
  // One mesh and the transform that places it. The pointers lead into the built object, so pieces
  // are valid as long as that object exists.
  struct Piece {
    const Transform* transform;
    const engine::MeshRenderer* mesh;
    bool foot;
  };
  // Gathered once when the figure is built. Posing changes the transforms in place, so the next
  // Measure sees the new pose without collecting again.
  std::vector<Piece> pieces;

  void Collect(const Transform& t, bool foot) {
    const std::string& name = t.gameObject().name();
    // The flag is handed down the tree, so a shoe mesh somewhere below FootL counts as part of the
    // foot.
    foot = foot || name == "FootL" || name == "FootR";
    // An inactive object ends the walk here, so hidden parts and whatever hangs below them are not
    // measured.
    if (!t.gameObject().activeInHierarchy()) return;
    if (auto* mesh = t.gameObject().GetComponent<engine::MeshRenderer>())
      pieces.push_back({&t, mesh, foot});
    for (const Transform* child : t.children()) Collect(*child, foot);
  }

  struct Extent {
    // The limits start inside out, so the first corner replaces them. A figure without foot meshes
    // keeps 1e9 as its lowest foot and fails the stance checks instead of slipping through.
    float lowest = 1e9f, highest = -1e9f;
    float lowestFoot = 1e9f;         // world y
    float lowestFootOnBoard = 1e9f;  // y in BoardPoint's frame
    glm::vec3 min{1e9f}, max{-1e9f};
  };
  Extent Measure() const {
    Extent e;
    // Worked out again for each measurement, because hero clips move and turn BoardPoint. A figure
    // without one gets the identity, and its board height is then the same as its world height.
    const glm::mat4 toBoard =
        glm::inverse(root->transform().Find("BoardPoint")
                         ? root->transform().Find("BoardPoint")->localToWorldMatrix()
                         : glm::mat4(1.0f));
    for (const Piece& p : pieces) {
      const glm::mat4 m = p.transform->localToWorldMatrix();
      // The mesh is measured by the corners of its box. Bits 0, 1 and 2 of the index choose the
      // side on x, y and z: corner 5 is binary 101, so +x, -y, +z. Transforming the corners keeps
      // the limits right for turned parts.
      for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                             (corner & 4) ? 0.5f : -0.5f);
        const glm::vec4 world = m * glm::vec4(p.mesh->offset + sign * p.mesh->size, 1.0f);
        e.lowest = std::min(e.lowest, world.y);
        e.highest = std::max(e.highest, world.y);
        e.min = glm::min(e.min, glm::vec3(world));
        e.max = glm::max(e.max, glm::vec3(world));
        if (p.foot) {
          e.lowestFoot = std::min(e.lowestFoot, world.y);
          // Height in the board's own frame, so a deck that tilts or rises with the clip does not
          // look like a foot leaving it.
          e.lowestFootOnBoard = std::min(e.lowestFootOnBoard, (toBoard * world).y);
        }
      }
    }
    return e;
  }
};

// Writes a clip's pose at time t onto the binding's targets, as playback does.
void Pose(const engine::ClipBinding& binding, float t) {
  const AnimationClip& clip = *binding.clip;
  for (size_t i = 0; i < clip.tracks.size(); ++i) {
    // Targets and tracks share their index. A track that found no object on this figure is skipped
    // here; a separate test reports it.
    GameObject* target = binding.targets[i].get();
    if (!target) continue;
    clip.tracks[i].ApplyTransform(target->transform(), t);  // visibility is not posed
  }
}

// Loads the whole art content afresh for each test: the clips and templates go to the engine, and
// the raw JSON stays here for the fields the tests compare directly.
class ArtTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // The component types are registered before templates are read and built, since the JSON
    // refers to them by name.
    engine::ComponentRegistry::Register<engine::MeshRenderer>("MeshRenderer");
    engine::RegisterAnimationComponents();
    manifest_ = ReadJson(kContentDir / "art_manifest.json");
    ASSERT_TRUE(manifest_.is_object());
    clipsRead_ = engine::LoadClipFolder(kContentDir / "animations");
    for (const auto& folder : kTemplateFolders) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(kContentDir / folder))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
      // A directory is listed in no fixed order; sorting makes the order of loading, and of
      // failures, the same on every run.
      std::sort(files.begin(), files.end());
      for (const auto& file : files) {
        json data = ReadJson(file);
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // templates being read.
        ASSERT_TRUE(data.is_object()) << file;
        auto source = std::make_shared<const engine::Template>(engine::Template::FromJson(data));
        ASSERT_FALSE(source->name.empty()) << file;
        EXPECT_FALSE(raw_.contains(source->name)) << source->name << " is defined twice";
        engine::Engine::Get().templates.Add(source->name, source);
        folderOf_[source->name] = folder;
        // Moved last, because the template was built from the same data and its name is the key.
        raw_[source->name] = std::move(data);
      }
    }
  }

  std::vector<std::string> List(const char* key) const {
    // A key the manifest lacks gives an empty list, so the tests that loop over one also need a
    // check on its size; the shop test asserts 7 and 10.
    return manifest_.value(key, std::vector<std::string>{});
  }
  std::vector<std::string> Characters() const { return List("characters"); }
  std::string Police() const {
    return manifest_.value("police", json::object()).value("chaser", "");
  }
  // The body code decides which record of an item fits the character. An unknown template name
  // throws, and one without a HeroCharacter gives an empty code.
  std::string BodyOf(const std::string& character) const {
    const json* f = Fields(raw_.at(character), "HeroCharacter");
    return f ? f->value("codeBody", "") : "";
  }

  // Builds a new instance on each call, so posing one figure does not disturb another. The root
  // can be null, and then no pieces are collected.
  Figure Build(const std::string& name) const {
    Figure figure;
    figure.root = engine::Instantiate(engine::Engine::Get().templates.Find(name));
    if (figure.root) figure.Collect(figure.root->transform(), false);
    return figure;
  }

  std::shared_ptr<const AnimationClip> Clip(const std::string& name) const {
    return engine::Engine::Get().clips.Find(name);
  }

  json manifest_;
  // The count reported by the loader, compared with the files and with the clips the engine ends
  // up holding.
  int clipsRead_ = 0;
  std::map<std::string, json> raw_;
  std::map<std::string, std::string> folderOf_;
};

TEST_F(ArtTest, ManifestListsEveryTemplateAndClipFile) {
  // Maps a template name to the folder the manifest implies. It is compared with folderOf_ in both
  // directions, so a listed name without a template fails, and so does a template nobody listed.
  std::map<std::string, std::string> listed;
  for (const auto& n : Characters()) listed[n] = "characters";
  for (const auto& n : List("boards")) listed[n] = "boards";
  for (const auto& [attachment, n] : manifest_["items"].items())
    listed[n.get<std::string>()] = "items";
  for (const auto& [role, n] : manifest_["police"].items()) listed[n.get<std::string>()] = "police";
  for (const auto& [name, folder] : listed) {
    ASSERT_TRUE(folderOf_.contains(name)) << name << " is listed but no template has that name";
    EXPECT_EQ(folderOf_[name], folder) << name;
  }
  for (const auto& [name, folder] : folderOf_)
    EXPECT_TRUE(listed.contains(name)) << name << " in " << folder << " is not in the manifest";

  // Three counts must agree: clips in the files, clips the loader read, and clips held by name. If
  // 60 are read but two share a name, 59 are held and the last check fails.
  int inFiles = 0;
  for (const auto& entry : fs::directory_iterator(kContentDir / "animations")) {
    const json data = ReadJson(entry.path());
    ASSERT_TRUE(data.contains("clips")) << entry.path();
    inFiles += static_cast<int>(data["clips"].size());
  }
  EXPECT_EQ(clipsRead_, inFiles);
  EXPECT_EQ(engine::Engine::Get().clips.size(), static_cast<size_t>(inFiles))
      << "two clips share a name";
}

// Display order, ids, notes and prices of one shop: a character or board list.
void CheckShop(const std::vector<std::string>& names, const std::map<std::string, json>& raw,
               const char* component, const char* id, const char* cost, const char* note) {
  std::set<std::string> ids;
  std::set<int> notes;
  int previous = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const json* f = Fields(raw.at(names[i]), component);
    ASSERT_NE(f, nullptr) << "no " << component;
    const std::string code = f->value(id, "");
    // Must be fatal: the code is turned into a number next, and std::stoi throws on an empty text.
    ASSERT_EQ(code.size(), 3u);
    const int number = std::stoi(code);
    // With the uniqueness check below, this means no number is skipped: seven characters must use
    // exactly 001 to 007, in whatever order.
    EXPECT_TRUE(number >= 1 && number <= static_cast<int>(names.size())) << code;
    EXPECT_TRUE(ids.insert(code).second) << code << " is used twice";
    // Notes count from 0, so seven entries use 0 to 6. A missing note reads as -1 and fails the
    // range.
    const int n = f->value(note, -1);
    EXPECT_TRUE(n >= 0 && n < static_cast<int>(names.size())) << n;
    EXPECT_TRUE(notes.insert(n).second) << "note " << n << " is used twice";
    // A missing price reads as -1, which is neither the 0 wanted of the first entry nor above a
    // price before it.
    const int price = f->value(cost, -1);
    if (i == 0) {
      EXPECT_EQ(price, 0) << "the first one is owned from the start";
    } else {
      EXPECT_GT(price, previous) << "prices rise along the shop";
    }
    previous = price;
  }
}

TEST_F(ArtTest, ShopsHaveUniqueIdsNotesAndRisingPrices) {
  // A character or board added to the shop has to change these counts, and the ids and notes then
  // have to cover the new range.
  ASSERT_EQ(Characters().size(), 7u);
  ASSERT_EQ(List("boards").size(), 10u);
  CheckShop(Characters(), raw_, "HeroCharacter", "idHero", "costHero", "noteHero");
  CheckShop(List("boards"), raw_, "SkisController", "idSkis", "costSkis", "noteSkis");

  for (const auto& name : Characters()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(manifest_["bodyCodes"].contains(BodyOf(name))) << BodyOf(name);
    const auto& listed = manifest_["bodyCodes"][BodyOf(name)];
    // bodyCodes groups the characters by code, so the template and the manifest must name the same
    // body for a character.
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end())
        << "the manifest files it under another body";
    // The paths in listObjectHide are looked up on a built figure, so a renamed part is noticed
    // even though the template itself still loads.
    Figure figure = Build(name);
    for (const auto& path :
         Fields(raw_[name], "HeroCharacter")->value("listObjectHide", std::vector<std::string>{}))
      EXPECT_NE(figure.root->transform().Find(path), nullptr) << "hides missing " << path;
  }
}

// Bone positions along a template, by bone name.
std::map<std::string, glm::vec3> BonePositions(const engine::Template& node,
                                               const std::set<std::string>& bones) {
  // Takes the positions as the template stores them, before a clip moves anything. The merge keeps
  // what is already there, so if a bone name came up twice, the one found first would stay.
  std::map<std::string, glm::vec3> out;
  if (bones.contains(node.name)) out[node.name] = node.position;
  for (const auto& child : node.children) out.merge(BonePositions(child, bones));
  return out;
}

TEST_F(ArtTest, EveryFigureHasTheSkeletonAndOneBodyCodeOneSkeleton) {
  const auto& paths = manifest_["bones"];
  std::vector<std::string> figures = Characters();
  figures.push_back(Police());
  for (const auto& name : figures) {
    SCOPED_TRACE(name);
    Figure figure = Build(name);
    ASSERT_NE(figure.root, nullptr);
    for (const auto& bone : kBones) {
      ASSERT_TRUE(paths.contains(bone)) << bone << " has no path in the manifest";
      // Looked up by the manifest's full path, so a bone that exists but hangs under the wrong
      // parent fails too.
      const Transform* t = figure.root->transform().Find(paths[bone].get<std::string>());
      EXPECT_NE(t, nullptr) << bone;
    }
  }
  // Items are fitted per body code: figures sharing one must share their proportions.
  const std::set<std::string> bones(kBones.begin(), kBones.end());
  // For each body code, the first character that has it and that character's bone positions.
  std::map<std::string, std::pair<std::string, std::map<std::string, glm::vec3>>> first;
  for (const auto& name : Characters()) {
    const auto positions = BonePositions(*engine::Engine::Get().templates.Find(name), bones);
    // try_emplace leaves an existing entry alone. The first character with a code sets the
    // measure, and later ones with the same code are compared with it.
    auto [it, fresh] = first.try_emplace(BodyOf(name), name, positions);
    if (fresh) continue;
    for (const auto& [bone, at] : positions)
      EXPECT_LT(glm::length(at - it->second.second[bone]), 1e-4f)
          << name << " and " << it->second.first << " share " << BodyOf(name) << " but not "
          << bone;
  }
}

TEST_F(ArtTest, StandingFiguresHaveRunnerProportions) {
  std::vector<std::pair<std::string, std::string>> figures;  // with the clip it stands in
  for (const auto& name : Characters()) figures.emplace_back(name, "hero_aniIdleMenu");
  figures.emplace_back(Police(), "police_aniIdleStart");
  for (const auto& [name, standing] : figures) {
    SCOPED_TRACE(name);
    Figure figure = Build(name);
    // The two empty members are filled by Resolve, which has to run before Pose reads the targets.
    engine::ClipBinding binding{Clip(standing), {}, {}};
    ASSERT_NE(binding.clip, nullptr) << standing;
    binding.Resolve(*figure.root);
    // The first frame of the idle clip is the standing pose; the template's own pose is not what
    // gets measured.
    Pose(binding, 0.0f);
    const auto e = figure.Measure();
    EXPECT_NEAR(e.lowestFoot, 0.0f, 0.05f) << "feet on the road";
    EXPECT_NEAR(e.lowest, 0.0f, 0.05f);
    EXPECT_GT(e.highest, 2.8f);
    EXPECT_LT(e.highest, 4.8f);
    EXPECT_LT(e.max.x - e.min.x, 2.4f) << "wider than a lane allows";
  }
  Figure car = Build(manifest_["police"].value("car", ""));
  const auto c = car.Measure();
  EXPECT_NEAR(c.lowest, 0.0f, 0.05f) << "the car stands on the road";
  // The track runs along z, so the car must be longer on z than on x.
  EXPECT_GT(c.max.z - c.min.z, c.max.x - c.min.x) << "the car points along the track";
  const Transform* lights = car.root->transform().Find("Lights");
  ASSERT_NE(lights, nullptr);
  EXPECT_GE(lights->childCount(), 2);

  // The rider's soles stand on the deck's top, y = 0, at both feet.
  for (const auto& name : List("boards")) {
    SCOPED_TRACE(name);
    Figure board = Build(name);
    // The deck is probed at two points, 0.36 to each side of the middle and at z = 0, where the
    // rider's feet stand.
    for (float x : {-0.36f, 0.36f}) {
      // If no piece lies under the foot this stays at -1e9, and the check after the loop fails.
      float top = -1e9f;
      for (const auto& p : board.pieces) {
        const glm::mat4 m = p.transform->localToWorldMatrix();
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
          const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                               (corner & 4) ? 0.5f : -0.5f);
          const glm::vec3 w(m * glm::vec4(p.mesh->offset + sign * p.mesh->size, 1.0f));
          lo = glm::min(lo, w);
          hi = glm::max(hi, w);
        }
        // A piece counts if its box covers the point seen from above. Those reaching 0.3 or higher
        // are left out, since a part standing up from the deck would otherwise be taken for its
        // surface.
        if (x >= lo.x && x <= hi.x && 0.0f >= lo.z && 0.0f <= hi.z && hi.y < 0.3f)
          top = std::max(top, hi.y);
      }
      EXPECT_NEAR(top, 0.0f, 0.06f) << "deck under the foot at x " << x;
    }
  }
}

TEST_F(ArtTest, EveryStateHasItsClipsWithSensibleLengths) {
  auto check = [&](const std::string& prefix, const std::vector<ClipRule>& rules) {
    for (const auto& rule : rules) {
      for (const auto& name : ClipNames(prefix, rule)) {
        SCOPED_TRACE(name);
        auto clip = Clip(name);
        ASSERT_NE(clip, nullptr) << "missing";
        // Dividing by the rate turns clip length into seconds of play: a run clip of length 0.7 at
        // 1.75 lasts 0.4 s, within its 0.3 to 0.5.
        EXPECT_GE(clip->length / rule.speed, rule.minLength);
        EXPECT_LE(clip->length / rule.speed, rule.maxLength);
        EXPECT_EQ(clip->wrap == AnimationClip::Wrap::Loop, rule.loop) << "wrap";
      }
    }
  };
  check("hero_", HeroRules());
  check("police_", PoliceRules());

  // Whatever an Animation lists exists, and every runner can play every hero clip.
  for (const auto& [name, data] : raw_) {
    // Templates of all four folders are looked at, but one without an Animation has nothing to
    // check.
    if (const json* f = Fields(data, "Animation")) {
      for (const auto& clip : f->value("clips", std::vector<std::string>{}))
        EXPECT_NE(Clip(clip), nullptr) << name << " lists " << clip;
    }
  }
  for (const auto& name : Characters()) {
    Figure figure = Build(name);
    const auto* animation = figure.root->GetComponent<engine::Animation>();
    ASSERT_NE(animation, nullptr) << name;
    // A clip may be loaded and still be missing from a runner's own list, so this goes beyond the
    // check that the clip exists.
    for (const auto& rule : HeroRules())
      for (const auto& clip : ClipNames("hero_", rule))
        EXPECT_TRUE(animation->HasClip(clip)) << name << " cannot play " << clip;
  }
}

TEST_F(ArtTest, ClipsAreWholeSeamlessAndResolveOnTheirFigures) {
  const auto& paths = manifest_["bones"];
  // Builds the set of path and property pairs a body clip has to write: a rotation for each posed
  // bone and the position of the hips. Hero clips also place and turn BoardPoint, since a board
  // hangs there.
  auto required = [&](bool board) {
    std::set<std::pair<std::string, AnimationClip::Property>> need;
    for (const auto& bone : kPosedBones)
      need.insert({paths[bone].get<std::string>(), AnimationClip::Property::LocalRotation});
    need.insert({"Hips", AnimationClip::Property::LocalPosition});
    if (board) {
      need.insert({"BoardPoint", AnimationClip::Property::LocalPosition});
      need.insert({"BoardPoint", AnimationClip::Property::LocalRotation});
    }
    return need;
  };
  std::vector<Figure> heroes;
  for (const auto& name : Characters()) heroes.push_back(Build(name));
  Figure police = Build(Police());
  Figure car = Build(manifest_["police"].value("car", ""));

  for (const auto& [name, clip] : engine::Engine::Get().clips.all()) {
    SCOPED_TRACE(name);
    for (const auto& track : clip->tracks) {
      EXPECT_LE(track.keys.back().time, clip->length + 1e-4f) << track.path << " keys past the end";
      // A clip that plays once may end in a different pose; the seam matters for loops alone.
      if (clip->wrap != AnimationClip::Wrap::Loop) continue;
      if (track.property == AnimationClip::Property::LocalRotation) {
        // The absolute value is needed because q and -q are the same rotation. A dot of 0.9999
        // allows a difference of about 1.6 degrees.
        const float dot = glm::dot(track.SampleRotation(0), track.SampleRotation(clip->length));
        EXPECT_GT(std::abs(dot), 0.9999f) << track.path << " jumps where the loop closes";
      } else if (track.property != AnimationClip::Property::Active) {
        EXPECT_LT(glm::length(track.SampleVector(0) - track.SampleVector(clip->length)), 1e-3f)
            << track.path << " jumps where the loop closes";
      }
    }
    const bool hero = name.starts_with("hero_");
    if (!hero && !name.starts_with("police_")) continue;  // interface clips animate no figure
    std::vector<Figure*> figures;
    // A hero clip is tried on all the characters, because they share the clips but not the
    // template.
    if (hero) {
      for (auto& f : heroes) figures.push_back(&f);
    } else if (name == "police_carLights") {
      figures.push_back(&car);
    } else {
      figures.push_back(&police);
    }
    if (name != "police_carLights") {
      // A track a clip leaves out keeps whatever the clip before it wrote.
      auto need = required(hero);
      // Takes out what the clip writes; whatever is left over was required and missing.
      for (const auto& track : clip->tracks) need.erase({track.path, track.property});
      for (const auto& [path, property] : need)
        ADD_FAILURE() << "does not write " << path << " (" << static_cast<int>(property) << ")";
    }
    for (Figure* figure : figures) {
      engine::ClipBinding binding{clip, {}, {}};
      // Resolved anew for each figure, as the targets are objects of that one figure.
      binding.Resolve(*figure->root);
      for (size_t i = 0; i < clip->tracks.size(); ++i)
        EXPECT_NE(binding.targets[i].get(), nullptr)
            << figure->root->name() << " has no " << clip->tracks[i].path;
    }
  }
}

TEST_F(ArtTest, ItemRecordsFitEveryBody) {
  std::map<std::string, std::vector<std::string>> bodies;  // code -> characters
  for (const auto& name : Characters()) bodies[BodyOf(name)].push_back(name);
  std::map<std::string, Figure> figures;
  for (const auto& name : Characters()) figures[name] = Build(name);

  // Boards and items are attached by the same kind of record, so one loop checks both.
  std::vector<std::string> fitted = List("boards");
  for (const auto& [attachment, name] : manifest_["items"].items())
    fitted.push_back(name.get<std::string>());
  for (const auto& name : fitted) {
    SCOPED_TRACE(name);
    const json* f = Fields(raw_[name], "ItemAddHero");
    ASSERT_NE(f, nullptr) << "no ItemAddHero";
    ASSERT_TRUE(f->contains("setupItem") && (*f)["setupItem"].is_array());
    std::set<std::string> codes;
    for (const auto& record : (*f)["setupItem"]) {
      const std::string code = record.value("codeBody", "");
      EXPECT_TRUE(bodies.contains(code)) << "unknown body " << code;
      // Two records for one body would be ambiguous, and Attach would apply both, one after the
      // other.
      EXPECT_TRUE(codes.insert(code).second) << code << " has two records";
      for (const char* key : {"localPoint", "localAngle", "localScale"}) {
        ASSERT_TRUE(record.contains(key) && record[key].is_array() && record[key].size() == 3)
            << code << " " << key;
        for (const auto& v : record[key]) EXPECT_TRUE(v.is_number()) << code << " " << key;
      }
      // A scale of 0 would flatten the item and a negative one would mirror it.
      for (const auto& v : record["localScale"]) EXPECT_GT(v.get<float>(), 0.0f) << code;
      const std::string bone = record.value("nameBoneAdd", "");
      EXPECT_NE(std::find(kBones.begin(), kBones.end(), bone), kBones.end()) << bone;
      // The bone is looked up on the characters with this body, the same way Attach finds it.
      for (const auto& character : bodies[code])
        EXPECT_NE(FindByName(figures[character].root->transform(), bone), nullptr)
            << character << " has no " << bone;
    }
    EXPECT_EQ(codes.size(), bodies.size()) << "a body has no record";
  }
}

// Attaches an item as the game does, from the record for the character's body.
GameObject* Attach(const std::string& item, const json& raw, GameObject& character,
                   const std::string& code) {
  GameObject* model = engine::Instantiate(engine::Engine::Get().templates.Find(item));
  for (const auto& record : (*Fields(raw, "ItemAddHero"))["setupItem"]) {
    // If no record matches the code, the model is never given a parent; the caller checks for
    // that.
    if (record.value("codeBody", "") != code) continue;
    Transform* bone = FindByName(character.transform(), record.value("nameBoneAdd", ""));
    model->transform().SetParent(bone, false);
    auto v = [&](const char* key) {
      return glm::vec3(record[key][0].get<float>(), record[key][1].get<float>(),
                       record[key][2].get<float>());
    };
    // Set after the parent, so the record's values count from the bone and not from the world.
    model->transform().localPosition = v("localPoint");
    // The record holds degrees, while glm builds the quaternion from radians.
    model->transform().localRotation = glm::quat(glm::radians(v("localAngle")));
    model->transform().localScale = v("localScale");
  }
  return model;
}

TEST_F(ArtTest, HandsMeetTheHoverbikeAndBalloonBars) {
  // Pairs an item with the clip that is played while the hands hold it.
  const std::map<std::string, std::string> holds = {
      {manifest_["items"].value("Cable", ""), "hero_aniRunCable"},
      {manifest_["items"].value("HotAirBalloon", ""), "hero_aniDriver"}};
  for (const auto& name : Characters()) {
    for (const auto& [item, clipName] : holds) {
      SCOPED_TRACE(name + " on " + item);
      Figure figure = Build(name);
      GameObject* model = Attach(item, raw_[item], *figure.root, BodyOf(name));
      // Shows that a record for this body was found; without it the model would stay at the top of
      // the scene.
      ASSERT_NE(model->transform().parent(), nullptr);
      engine::ClipBinding binding{Clip(clipName), {}, {}};
      ASSERT_NE(binding.clip, nullptr);
      binding.Resolve(*figure.root);
      const Transform* bar = model->transform().Find("Bar");
      ASSERT_NE(bar, nullptr);
      // Measured at the start and halfway through. The bar's position is read after posing,
      // because the clip moves the bone it hangs on.
      for (float t : {0.0f, binding.clip->length * 0.5f}) {
        Pose(binding, t);
        // The bar runs along x: the palms must sit on it in height and depth.
        const glm::vec3 at = bar->position();
        for (const char* hand : {"HandL", "HandR"}) {
          // The palm lies 0.12 below the hand's origin, in the hand's own frame, so the point
          // turns with the wrist.
          const glm::vec3 palm =
              FindByName(figure.root->transform(), hand)->TransformPoint({0.0f, -0.12f, 0.0f});
          // The distance leaves out x, so a hand may sit anywhere along the bar. Being 0.15 off in
          // both height and depth gives 0.21 and passes; 0.2 in both gives 0.28 and fails.
          EXPECT_LT(glm::length(glm::vec2(palm.y - at.y, palm.z - at.z)), kGrip)
              << hand << " at " << t << " s";
        }
      }
    }
  }
}

// Poses every figure through every clip and measures it against its stance.
TEST_F(ArtTest, PosesStayOnTheRoadOnTheBoardAndUnderBarriers) {
  // Figures that are played through the same clips, held to the same rules.
  struct Group {
    std::vector<std::string> figures;
    std::string prefix;
    std::vector<ClipRule> rules;
  };
  const std::vector<Group> groups = {{Characters(), "hero_", HeroRules()},
                                     {{Police()}, "police_", PoliceRules()}};
  // Gives 17 poses per clip, since the loop takes in both ends.
  constexpr int kSamples = 16;
  for (const auto& group : groups) {
    for (const auto& figureName : group.figures) {
      Figure figure = Build(figureName);
      for (const auto& rule : group.rules) {
        for (const auto& clipName : ClipNames(group.prefix, rule)) {
          SCOPED_TRACE(figureName + " " + clipName);
          engine::ClipBinding binding{Clip(clipName), {}, {}};
          ASSERT_NE(binding.clip, nullptr);
          // Resolved once per figure and clip; the samples below reuse the targets.
          binding.Resolve(*figure.root);
          for (int k = 0; k <= kSamples; ++k) {
            const float share = static_cast<float>(k) / kSamples;
            Pose(binding, share * binding.clip->length);
            const auto e = figure.Measure();
            // Holds for all stances, including Free, and takes in the whole figure, not just its
            // feet.
            EXPECT_GE(e.lowest, -kBelowGround) << "into the road at " << share;
            switch (rule.stance) {
              case Stance::Ground:
                // The lower of the two feet is what counts, so a stride may lift the other one as
                // high as it likes.
                EXPECT_LE(e.lowestFoot, kFootLift) << "both feet off the road at " << share;
                break;
              case Stance::Board:
                EXPECT_NEAR(e.lowestFootOnBoard, 0.0f, kOnBoard) << "off the deck at " << share;
                break;
              case Stance::Free:
                break;
            }
            // Covers the middle half, samples 4 to 12 of 16. Before and after it the figure is
            // going down or getting up and may be taller than the barrier allows.
            if (rule.low && share >= 0.25f && share <= 0.75f) {
              EXPECT_LE(e.highest, kRollClear) << "too tall to roll under at " << share;
            }
          }
        }
      }
    }
  }
}

}  // namespace
