// The track content in content/: the scene lists, the segment templates' structure, and whether
// every segment can be run through by a player who sees what is coming.
#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContentDir = TRAMBOLT_CONTENT_DIR;

// The hero and the track, in world units.
constexpr std::array<float, 3> kLaneX = {-5.0f, 0.0f, 5.0f};
constexpr float kHeroHalfWidth = 0.8f;
constexpr float kJumpClear = 3.2f;   // a jump clears this much above where the hero stands
constexpr float kRollClear = 2.8f;   // rolling passes under things whose bottom is this high
constexpr float kJumpReach = 6.0f;   // the highest a jump carries the hero's hands
constexpr float kLongestGap = 8.0f;  // the longest hole in the road a jump surely crosses
constexpr float kReaction = 18.0f;   // between rows that send the hero into a neighbouring lane
constexpr float kEndMargin = kReaction / 2;  // so rows keep it across segment joins too
constexpr float kMenuClear = 12.0f;          // where the menu hero stands, at the near end
constexpr float kRoadTop = 0.05f;            // tops up to this are the road itself
constexpr float kSceneryX = 9.0f;            // two-sided scenery stays beyond this
constexpr int kOpeningCodes = 4;             // the calm start of a scene (the first run's lessons)

// Power-ups and the other pickups the track must offer somewhere.
const std::vector<std::string> kRequiredItems = {
    "coin",       "key",          "sneaker",   "magnet",    "jetpack",     "trampoline", "xpoint",
    "hoverboard", "scoreBooster", "headStart", "hoverbike", "balloon",     "mysteryBox", "missions",
    "challenge",  "nextGate",     "roadBonus", "boxBonus",  "startTunner", "endTunner"};
const std::vector<std::string> kBarrierKinds = {"normal", "alwaysFall", "neverFall", "slowSpeed"};
const std::vector<std::string> kFallingKinds = {"front", "back", "backScene", "policeCatch"};
// Kinds whose model the game places itself, or that have none.
const std::set<std::string> kNoModel = {"missions", "challenge", "nextGate", "startTunner",
                                        "endTunner"};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
struct Box {
  Vec3 min, max;
};

bool Overlap(float a0, float a1, float b0, float b1) {
  return a0 < b1 - 0.01f && b0 < a1 - 0.01f;
}
bool Intersect(const Box& a, const Box& b) {
  return Overlap(a.min.x, a.max.x, b.min.x, b.max.x) &&
         Overlap(a.min.y, a.max.y, b.min.y, b.max.y) && Overlap(a.min.z, a.max.z, b.min.z, b.max.z);
}

Vec3 ReadVec(const json& node, const char* key, Vec3 fallback) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_array() || it->size() != 3) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// The fields of a node's component of that type, or null.
const json* Fields(const json& node, std::string_view type) {
  static const json kNone = json::object();
  auto it = node.find("components");
  if (it == node.end() || !it->is_array()) return nullptr;
  for (const auto& c : *it) {
    if (c.value("type", "") == type) return c.contains("fields") ? &c["fields"] : &kNone;
  }
  return nullptr;
}

std::string Text(const json* fields, const char* key) {
  return fields && fields->contains(key) && (*fields)[key].is_string()
             ? (*fields)[key].get<std::string>()
             : std::string();
}
float Number(const json* fields, const char* key, float fallback) {
  return fields && fields->contains(key) && (*fields)[key].is_number() ? (*fields)[key].get<float>()
                                                                       : fallback;
}
bool Flag(const json* fields, const char* key) {
  return fields && fields->contains(key) && (*fields)[key].is_boolean() &&
         (*fields)[key].get<bool>();
}

// One object of a template, placed in the segment's frame.
struct Object {
  const json* node = nullptr;
  std::string path;  // from the root: child names joined by '/'; "" is the root
  int parent = -1;
  Vec3 position;  // in the segment's frame
  Vec3 scale{1, 1, 1};
  bool turned = false;  // it or something above it is rotated
  bool shown = true;    // active, as is everything between it and its owner
  int owner = -1;       // the child of Displays, Insteads or CoinsInsteads it belongs to
  std::string group;    // the root child it lies under

  std::string name() const { return node->value("name", ""); }
  std::string layer() const { return node->value("layer", ""); }
  const json* Comp(std::string_view type) const { return Fields(*node, type); }

  // The box of a component with a centre/offset and a size, in the segment's frame.
  Box Extent(const json* f, const char* centreKey) const {
    const Vec3 c = f ? ReadVec(*f, centreKey, {}) : Vec3{};
    const Vec3 s = f ? ReadVec(*f, "size", {1, 1, 1}) : Vec3{1, 1, 1};
    const Vec3 mid{position.x + scale.x * c.x, position.y + scale.y * c.y,
                   position.z + scale.z * c.z};
    const Vec3 half{std::abs(scale.x * s.x) / 2, std::abs(scale.y * s.y) / 2,
                    std::abs(scale.z * s.z) / 2};
    return {{mid.x - half.x, mid.y - half.y, mid.z - half.z},
            {mid.x + half.x, mid.y + half.y, mid.z + half.z}};
  }
  std::optional<Box> Collider() const {
    const json* f = Comp("BoxCollider");
    if (!f) return std::nullopt;
    return Extent(f, "center");
  }
  bool Solid() const { return Comp("BoxCollider") && !Flag(Comp("BoxCollider"), "isTrigger"); }
};

struct Segment {
  std::string file;
  std::string name;
  std::string code;
  float length = 0;
  const json* root = nullptr;
  const json* info = nullptr;  // TerrainInformation
  std::vector<Object> objects;
  std::map<std::string, int> byPath;  // the first object of each path, as the engine finds it
  std::vector<std::string> duplicateNames;

  float Near() const { return -length / 2; }
  // The object a path field names, or -1.
  int Resolve(const std::string& path) const {
    if (path == ".") return 0;
    auto it = byPath.find(path);
    return it == byPath.end() || path.empty() ? -1 : it->second;
  }
  bool IsBelow(int index, int ancestor) const {
    for (int i = index; i >= 0; i = objects[i].parent) {
      if (i == ancestor) return true;
    }
    return false;
  }
  // The nearest object at or above index that carries a component of that type.
  int Carrier(int index, std::string_view type) const {
    for (int i = index; i >= 0; i = objects[i].parent) {
      if (objects[i].Comp(type)) return i;
    }
    return -1;
  }
};

void Flatten(Segment& s, const json& node, int parent, const std::string& path) {
  Object o;
  o.node = &node;
  o.path = path;
  o.parent = parent;
  const Vec3 local = ReadVec(node, "position", {});
  const Vec3 localScale = ReadVec(node, "scale", {1, 1, 1});
  const Vec3 rotation = ReadVec(node, "rotation", {});
  const bool active = node.value("active", true);
  if (parent >= 0) {
    const Object& p = s.objects[parent];
    o.position = {p.position.x + p.scale.x * local.x, p.position.y + p.scale.y * local.y,
                  p.position.z + p.scale.z * local.z};
    o.scale = {p.scale.x * localScale.x, p.scale.y * localScale.y, p.scale.z * localScale.z};
    o.turned = p.turned;
    o.group = p.group.empty() ? node.value("name", "") : p.group;
    const bool ownerLevel = p.parent == 0 && (p.name() == "Displays" || p.name() == "Insteads" ||
                                              p.name() == "CoinsInsteads");
    o.owner = ownerLevel ? static_cast<int>(s.objects.size()) : p.owner;
    o.shown = ownerLevel ? true : p.shown && active;
  }
  o.turned = o.turned || rotation.x != 0 || rotation.y != 0 || rotation.z != 0;
  const int index = static_cast<int>(s.objects.size());
  s.objects.push_back(o);
  if (!path.empty()) s.byPath.emplace(path, index);
  auto it = node.find("children");
  if (it == node.end() || !it->is_array()) return;
  std::set<std::string> names;
  for (const auto& child : *it) {
    const std::string name = child.value("name", "");
    if (!names.insert(name).second) s.duplicateNames.push_back(path + "/" + name);
    Flatten(s, child, index, path.empty() ? name : path + "/" + name);
  }
}

struct Content {
  json track;
  std::string trackError;
  std::map<std::string, json> files;  // segment file name -> its parsed text
  std::vector<std::string> fileErrors;
  std::vector<Segment> segments;
  std::map<std::string, std::vector<int>> byCode;

  const Segment* Code(const std::string& code) const {
    auto it = byCode.find(code);
    return it == byCode.end() || it->second.size() != 1 ? nullptr : &segments[it->second[0]];
  }
  fs::path SegmentDir() const {
    return kContentDir / track.value("segmentFolder", std::string("segments"));
  }
};

json ParseFile(const fs::path& file, std::string& error) {
  std::ifstream in(file);
  try {
    return json::parse(in);
  } catch (const json::exception& e) {
    error = file.filename().string() + ": " + e.what();
    return json();
  }
}

const Content& Load() {
  static const Content content = [] {
    Content c;
    c.track = ParseFile(kContentDir / "track.json", c.trackError);
    std::vector<fs::path> paths;
    if (fs::is_directory(c.SegmentDir())) {
      for (const auto& entry : fs::directory_iterator(c.SegmentDir())) {
        if (entry.path().extension() == ".json") paths.push_back(entry.path());
      }
    }
    std::sort(paths.begin(), paths.end());
    for (const auto& path : paths) {
      std::string error;
      json data = ParseFile(path, error);
      if (!error.empty()) c.fileErrors.push_back(error);
      c.files[path.filename().string()] = std::move(data);
    }
    for (const auto& [file, data] : c.files) {
      if (!data.is_object() || !data.contains("templates") || !data["templates"].is_array()) {
        continue;
      }
      for (const auto& t : data["templates"]) {
        Segment s;
        s.file = file;
        s.root = &t;
        s.name = t.value("name", "");
        s.info = Fields(t, "TerrainInformation");
        s.code = Text(s.info, "codeTerrain");
        s.length = Number(s.info, "lengthTerrain", 0);
        Flatten(s, t, -1, "");
        c.byCode[s.code].push_back(static_cast<int>(c.segments.size()));
        c.segments.push_back(std::move(s));
      }
    }
    return c;
  }();
  return content;
}

std::vector<std::string> Codes(const json& scene) {
  std::vector<std::string> out;
  for (const auto& code : scene.value("codes", json::array()))
    out.push_back(code.get<std::string>());
  return out;
}

std::vector<int> SceneIndices(const char* key) {
  std::vector<int> out;
  const json& controller = Load().track.value("terrainController", json::object());
  for (const auto& i : controller.value(key, json::array())) out.push_back(i.get<int>());
  return out;
}

bool Moving(const Segment& s, int index) {
  const int barrier = s.Carrier(index, "BarrierController");
  return barrier >= 0 && Number(s.objects[barrier].Comp("BarrierController"), "speedMove", 0) < 0;
}

// ---------------------------------------------------------------------------- files and scenes

TEST(ContentFiles, EveryFileParsesAndTheEngineReadsEveryTemplate) {
  const Content& c = Load();
  EXPECT_EQ(c.trackError, "");
  EXPECT_TRUE(c.fileErrors.empty()) << c.fileErrors.front();
  ASSERT_FALSE(c.files.empty()) << "no segment files in " << c.SegmentDir();
  std::set<std::string> names;
  for (const auto& [file, data] : c.files) {
    EXPECT_TRUE(data.is_object() && data.contains("templates") && data["templates"].is_array())
        << file << " should be {\"templates\": [...]}";
  }
  for (const Segment& s : c.segments) {
    SCOPED_TRACE(s.file + ": " + s.name);
    EXPECT_TRUE(names.insert(s.name).second) << "template name used twice";
    ASSERT_NE(s.info, nullptr) << "no TerrainInformation on the root";
    EXPECT_EQ(s.name, "seg_" + s.code);
    EXPECT_EQ(c.byCode.at(s.code).size(), 1u) << "code " << s.code << " has several templates";
    EXPECT_GE(s.length, 40.0f);
    EXPECT_LE(s.length, 80.0f);
    EXPECT_TRUE(s.duplicateNames.empty())
        << "sibling names repeat, so a path would be ambiguous: " << s.duplicateNames.front();
  }

  engine::Engine::Reset();
  EXPECT_EQ(engine::LoadTemplateFolder(c.SegmentDir()), static_cast<int>(c.segments.size()));
  for (const Segment& s : c.segments) {
    auto loaded = engine::Engine::Get().templates.Find(s.name);
    ASSERT_NE(loaded, nullptr) << s.name;
    EXPECT_EQ(loaded->children.size(), s.root->value("children", json::array()).size());
  }
  engine::Engine::Reset();
}

// The game refuses to start on a content fault, so the shipped content must hold none: every
// file parses and every template's fields are of the kinds their readers take.
TEST(ContentFiles, TheStartUpCheckFindsNoFault) {
  engine::Engine::Reset();
  engine::ContentFaults::Clear();
  GameContent::Load(kContentDir);
  EXPECT_FALSE(engine::ContentFaults::Any())
      << engine::ContentFaults::Count() << " faults, the first: " << engine::ContentFaults::First();
  engine::ContentFaults::Clear();
  engine::Engine::Reset();
}

TEST(Track, ScenesListKnownCodesAndTheirVariants) {
  const Content& c = Load();
  const json& scenes = c.track.value("scenes", json::array());
  const std::vector<int> normal = SceneIndices("listIndexScenesNormal");
  const std::vector<int> bonus = SceneIndices("listIndexScenesBonus");
  ASSERT_FALSE(normal.empty());
  ASSERT_FALSE(bonus.empty());
  std::set<int> seen;
  for (int i : normal) EXPECT_TRUE(seen.insert(i).second) << "scene " << i << " listed twice";
  for (int i : bonus) EXPECT_TRUE(seen.insert(i).second) << "scene " << i << " listed twice";
  for (int i : seen) EXPECT_TRUE(i >= 0 && i < static_cast<int>(scenes.size())) << i;

  for (const auto& scene : scenes) {
    const std::string name = scene.value("name", "");
    SCOPED_TRACE(name);
    const std::vector<std::string> codes = Codes(scene);
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(codes.empty());
    const std::set<std::string> inScene(codes.begin(), codes.end());
    for (const std::string& code : codes) {
      const Segment* s = c.Code(code);
      ASSERT_NE(s, nullptr) << "code " << code << " needs exactly one template";
      for (const auto& variant : s->info->value("listTerrainRan", json::array())) {
        EXPECT_TRUE(inScene.count(variant.get<std::string>()))
            << code << " names variant " << variant << ", which this scene does not list";
      }
    }
  }

  // The first run starts behind the menu, in the first normal scene: its opening segments are
  // calm enough to stand in front of the menu.
  const std::vector<std::string> first = Codes(scenes.at(normal.front()));
  for (int i = 0; i < kOpeningCodes && i < static_cast<int>(first.size()); ++i) {
    EXPECT_TRUE(Flag(c.Code(first[i])->info, "supportMenu")) << first[i];
  }
  // Every normal scene may be the one a run starts in: its first segment supports the menu and
  // nothing drives at the hero while the scene opens.
  for (int index : normal) {
    const std::vector<std::string> codes = Codes(scenes.at(index));
    EXPECT_TRUE(Flag(c.Code(codes.front())->info, "supportMenu")) << codes.front();
    for (int i = 0; i < kOpeningCodes && i < static_cast<int>(codes.size()); ++i) {
      const Segment& s = *c.Code(codes[i]);
      for (size_t k = 0; k < s.objects.size(); ++k) {
        EXPECT_FALSE(s.objects[k].Comp("BarrierController") && Moving(s, static_cast<int>(k)))
            << codes[i] << ": " << s.objects[k].path << " moves during the scene's opening";
      }
    }
  }
}

// ---------------------------------------------------------------------------- structure

// Object fields: what each must name.
enum class Target { RootChild, Descendant, SelfOrAbove, Alternate, Barrier, Any };
const std::map<std::string, Target> kPathFields = {
    {"containDisplays", Target::RootChild}, {"containInsteads", Target::RootChild},
    {"coinDisplays", Target::RootChild},    {"coinInsteads", Target::RootChild},
    {"objectTwoSide", Target::RootChild},   {"listObjectChilds", Target::Any},
    {"meshShow", Target::Descendant},       {"pointFllow", Target::Descendant},
    {"listLights", Target::Descendant},     {"objectOther", Target::Alternate},
    {"parentBarrier", Target::Barrier},     {"parentTran", Target::SelfOrAbove},
};

TEST(Segments, ObjectFieldsNameObjectsOfTheirOwnTemplate) {
  for (const Segment& s : Load().segments) {
    SCOPED_TRACE(s.name);
    const int insteads = s.Resolve(Text(s.info, "containInsteads"));
    const int coinInsteads = s.Resolve(Text(s.info, "coinInsteads"));
    for (size_t i = 0; i < s.objects.size(); ++i) {
      const Object& o = s.objects[i];
      for (const auto& c : o.node->value("components", json::array())) {
        if (!c.contains("fields") || !c.at("fields").is_object()) continue;
        for (const auto& [key, value] : c.at("fields").items()) {
          auto rule = kPathFields.find(key);
          if (rule == kPathFields.end()) continue;
          std::vector<std::string> paths;
          if (value.is_array()) {
            for (const auto& v : value) paths.push_back(v.is_string() ? v.get<std::string>() : "");
          } else {
            paths.push_back(value.is_string() ? value.get<std::string>() : "");
          }
          for (const std::string& path : paths) {
            const std::string where = o.path + " " + key + " \"" + path + "\"";
            const int t = s.Resolve(path);
            ASSERT_GE(t, 0) << where << " is not in the tree";
            switch (rule->second) {
              case Target::RootChild:
                EXPECT_EQ(s.objects[t].parent, 0) << where;
                break;
              case Target::Descendant:
                EXPECT_TRUE(t != static_cast<int>(i) && s.IsBelow(t, static_cast<int>(i))) << where;
                break;
              case Target::SelfOrAbove:
                EXPECT_TRUE(t != 0 && s.IsBelow(static_cast<int>(i), t))
                    << where << ": the piece itself or a group holding it (not the segment)";
                break;
              case Target::Alternate:
                EXPECT_TRUE((insteads > 0 && s.IsBelow(t, insteads)) ||
                            (coinInsteads > 0 && s.IsBelow(t, coinInsteads)))
                    << where << " should stand in from Insteads or CoinsInsteads";
                break;
              case Target::Barrier:
                EXPECT_TRUE(s.objects[t].Comp("BarrierController") &&
                            s.IsBelow(static_cast<int>(i), t))
                    << where << " should be the barrier holding this box";
                break;
              case Target::Any:
                break;
            }
          }
        }
      }
    }
  }
}

// A wall along the track's edge, beyond the outer lanes, that nothing clears.
bool IsSideWall(const Object& o) {
  const json* info = o.Comp("BarrierInformation");
  return o.group == "Sides" && Flag(info, "neverDestroy") &&
         (Flag(info, "isWallLeft") || Flag(info, "isWallRight"));
}

bool IsCoin(const Object& o) {
  return Text(o.Comp("ItemInformation"), "typeItem") == "coin";
}

TEST(Segments, PiecesFollowTheTemplateFormat) {
  for (const Segment& s : Load().segments) {
    SCOPED_TRACE(s.name);
    const std::set<std::string> contents = {"Displays", "Insteads"};
    const std::set<std::string> coinGroups = {"Coins", "CoinsInsteads"};
    for (size_t i = 1; i < s.objects.size(); ++i) {
      const Object& o = s.objects[i];
      const Object& parent = s.objects[o.parent];
      const json* item = o.Comp("ItemInformation");
      const bool carries = item || o.Comp("BarrierController");
      const bool topLevel = parent.parent == 0;

      // What sits directly in the root's containers.
      if (topLevel && contents.count(parent.name()) && !carries) {
        bool plainCoinGroup = parent.name() == "Insteads" && o.node->contains("children");
        for (const auto& child : o.node->value("children", json::array())) {
          plainCoinGroup = plainCoinGroup && Fields(child, "ItemInformation");
        }
        EXPECT_TRUE(plainCoinGroup) << o.path << " carries neither BarrierController nor "
                                    << "ItemInformation";
      }
      if (topLevel && coinGroups.count(parent.name())) {
        EXPECT_FALSE(carries) << o.path << ": a row of coins is a plain group";
      }
      const bool inCoinRow = o.parent > 0 && s.objects[o.parent].parent > 0 &&
                             coinGroups.count(s.objects[s.objects[o.parent].parent].name()) &&
                             s.objects[s.objects[o.parent].parent].parent == 0;
      if (inCoinRow || (item && IsCoin(o))) {
        EXPECT_TRUE(item && IsCoin(o)) << o.path << ": rows hold coins";
        EXPECT_EQ(o.node->value("children", json::array()).size(), 1u)
            << o.path << ": a coin has exactly one model";
      }

      if (item) {
        const std::string kind = Text(item, "typeItem");
        EXPECT_EQ(o.layer(), "Item") << o.path;
        EXPECT_TRUE(o.Comp("BoxCollider") && Flag(o.Comp("BoxCollider"), "isTrigger"))
            << o.path << ": a pickup is a trigger";
        if (kNoModel.count(kind)) {
          EXPECT_FALSE(item->contains("meshShow")) << o.path << ": " << kind << " has no model";
        } else {
          EXPECT_TRUE(item->contains("meshShow")) << o.path << ": " << kind << " shows a model";
        }
      }
      if (const json* info = o.Comp("BarrierInformation")) {
        EXPECT_EQ(o.layer(), "Obstacle") << o.path;
        EXPECT_TRUE(o.Solid() && o.Comp("MeshRenderer")) << o.path << ": a barrier box is seen "
                                                         << "and solid";
        // The track's side walls stand for good: nothing clears or restores them.
        if (!IsSideWall(o)) {
          EXPECT_TRUE(info->contains("parentBarrier")) << o.path;
        }
      }
      if (o.Solid() && o.layer() == "Obstacle") {
        EXPECT_TRUE(o.Comp("BarrierInformation")) << o.path << ": an obstacle says what it is";
      }
      // The physics keeps boxes unturned, so gameplay pieces are never rotated.
      if (o.group != "TwoSide") {
        EXPECT_FALSE(o.turned) << o.path;
      }
      if (const json* barrier = o.Comp("BarrierController")) {
        float lo = 1e9f, hi = -1e9f;
        for (size_t k = i + 1; k < s.objects.size(); ++k) {
          if (!s.IsBelow(static_cast<int>(k), static_cast<int>(i)) || !s.objects[k].Solid()) {
            continue;
          }
          const Box b = *s.objects[k].Collider();
          lo = std::min(lo, b.min.z);
          hi = std::max(hi, b.max.z);
        }
        if (lo < hi) {
          EXPECT_NEAR(Number(barrier, "lengthBarrier", 0), hi - lo, 0.5f)
              << o.path << ": lengthBarrier is the barrier's length along z";
          EXPECT_NEAR(o.position.z, (lo + hi) / 2, 0.5f) << o.path << " sits at its centre";
        }
      }
    }
  }
}

TEST(Segments, ContentFitsTheSegmentAndSceneryStaysAside) {
  for (const Segment& s : Load().segments) {
    SCOPED_TRACE(s.name);
    const float half = s.length / 2 + 0.01f;
    for (const Object& o : s.objects) {
      std::vector<Box> boxes;
      if (const json* f = o.Comp("BoxCollider")) boxes.push_back(o.Extent(f, "center"));
      if (const json* f = o.Comp("MeshRenderer")) boxes.push_back(o.Extent(f, "offset"));
      if (boxes.empty()) boxes.push_back({o.position, o.position});
      for (const Box& b : boxes) {
        EXPECT_TRUE(b.min.z >= -half && b.max.z <= half)
            << o.path << " reaches z " << b.min.z << " to " << b.max.z;
        if (o.group == "TwoSide" && o.Comp("MeshRenderer")) {
          EXPECT_TRUE(b.min.x >= kSceneryX - 0.01f || b.max.x <= -kSceneryX + 0.01f)
              << o.path << " stands in the track, x " << b.min.x << " to " << b.max.x;
        }
      }
      if (o.group == "TwoSide" && o.Solid()) {
        EXPECT_TRUE(o.layer().empty() || o.layer() == "Default") << o.path << " would collide";
      }
    }
  }
}

TEST(Content, EveryKindOfBarrierAndPickupIsUsed) {
  std::map<std::string, std::set<std::string>> used;  // field -> values
  bool trapdoor = false;
  for (const Segment& s : Load().segments) {
    for (const Object& o : s.objects) {
      if (const json* f = o.Comp("ItemInformation")) used["typeItem"].insert(Text(f, "typeItem"));
      if (const json* f = o.Comp("BarrierInformation")) {
        used["typeBarrier"].insert(Text(f, "typeBarrier"));
        used["typeFalling"].insert(Text(f, "typeFalling"));
      }
      trapdoor = trapdoor || o.Comp("BonusRoadDown");
    }
  }
  const std::vector<std::pair<std::string, std::vector<std::string>>> table = {
      {"typeItem", kRequiredItems},
      {"typeBarrier", kBarrierKinds},
      {"typeFalling", kFallingKinds},
  };
  for (const auto& [field, kinds] : table) {
    const std::set<std::string> known(kinds.begin(), kinds.end());
    for (const std::string& kind : kinds) {
      EXPECT_TRUE(used[field].count(kind)) << field << " " << kind << " is never used";
    }
    for (const std::string& value : used[field]) {
      EXPECT_TRUE(known.count(value))
          << field << " \"" << value << "\" is not a kind the game knows";
    }
  }
  EXPECT_TRUE(trapdoor) << "no BonusRoadDown trapdoor on any bonus road";
}

TEST(Content, HornsAreSoundsTheGameHas) {
  std::string error;
  const json sounds = ParseFile(kContentDir / "sounds.json", error);
  ASSERT_EQ(error, "");
  for (const Segment& s : Load().segments) {
    for (const Object& o : s.objects) {
      const std::string horn = Text(o.Comp("BarrierController"), "audioHorn");
      if (horn.empty()) continue;
      EXPECT_TRUE(sounds.value("clips", json::object()).contains(horn))
          << s.name << ": " << o.path << " sounds \"" << horn << "\"";
    }
  }
}

// ---------------------------------------------------------------------------- fairness

// Which alternates show: every barrier or pickup that may stand aside shows either itself or
// the alternate it names.
struct Layout {
  std::vector<bool> shown;  // by owner index
  std::string name;
};

std::vector<Layout> Layouts(const Segment& s) {
  std::vector<std::pair<int, int>> choices;  // (owner, its alternate's owner or -1)
  Layout always;
  always.shown.assign(s.objects.size(), false);
  const int displays = s.Resolve(Text(s.info, "containDisplays"));
  for (size_t i = 0; i < s.objects.size(); ++i) {
    const Object& o = s.objects[i];
    if (o.owner != static_cast<int>(i) || o.parent != displays) continue;
    const json* f = o.Comp("BarrierController");
    if (!f) f = o.Comp("ItemInformation");
    if (Number(f, "percentShow", 100) >= 100) {
      always.shown[i] = true;
      continue;
    }
    const int other = s.Resolve(Text(f, "objectOther"));
    choices.emplace_back(static_cast<int>(i), other >= 0 ? s.objects[other].owner : -1);
  }
  std::vector<Layout> out;
  const size_t combos = size_t{1} << std::min<size_t>(choices.size(), 12);
  for (size_t mask = 0; mask < combos; ++mask) {
    Layout layout = always;
    for (size_t k = 0; k < choices.size(); ++k) {
      const bool alternate = (mask >> k) & 1;
      const int owner = alternate ? choices[k].second : choices[k].first;
      if (owner >= 0) layout.shown[owner] = true;
      if (alternate) layout.name += " " + s.objects[choices[k].first].path + "->alternate";
    }
    out.push_back(std::move(layout));
  }
  return out;
}

bool Present(const Layout& layout, const Object& o) {
  return o.shown && (o.owner < 0 || layout.shown[o.owner]);
}

// How far a moving barrier comes towards the hero, over the road, before they meet: it starts
// within rangeRunObj of the hero, moving speedMove a physics step for each unit of game speed
// while the hero runs numEditSpeed a second for each.
float Sweep(float speedMove) {
  const float heroSpeed =
      Load().track.value("terrainController", json::object()).value("numEditSpeed", 30.0f);
  const float barrierSpeed = std::abs(speedMove) / engine::Time{}.fixedDeltaTime;
  return Modules::rangeRunObj * barrierSpeed / (barrierSpeed + heroSpeed);
}

// One unit of z in one lane.
struct Cell {
  bool blocked = false;  // a moving barrier's path, or a hole too long to jump
  bool any = false;      // something solid is there
  float top = 0, bottom = 0;
  bool road = true;  // solid road underfoot
};

// From standing at height h, how the hero passes a cell: on top of what is there (1), on the
// road (0: nothing there, or rolling under it), or not at all.
std::optional<int> Pass(float h, const Cell& c) {
  if (c.blocked) return std::nullopt;
  if (!c.any) return 0;
  if (h + kJumpClear + 0.01f >= c.top) return 1;
  if (h <= kRoadTop && c.bottom >= kRollClear - 0.01f) return 0;
  return std::nullopt;
}
float Height(int state, const Cell& c) {
  return state == 1 ? c.top : 0.0f;
}

// Where the hero can be: by unit of z, lane, and whether on the road (0) or on top (1).
using States = std::array<std::array<bool, 2>, 3>;

struct Analysis {
  std::vector<std::array<Cell, 3>> cells;  // by unit of z from the near end
  std::vector<States> reach;               // filled in by CheckWayThrough
  std::vector<std::string> faults;
};

Analysis Analyse(const Segment& s, const Layout& layout) {
  Analysis a;
  const int n = static_cast<int>(std::lround(s.length));
  a.cells.resize(n);
  struct Solid {
    Box box;
    bool moving, road, trapdoor;
  };
  std::vector<Solid> solids;
  for (size_t i = 0; i < s.objects.size(); ++i) {
    const Object& o = s.objects[i];
    if (!Present(layout, o) || !o.Solid()) continue;
    if (o.layer() != "Obstacle" && o.layer() != "Terrain") continue;
    Solid solid{*o.Collider(), Moving(s, static_cast<int>(i)), false, false};
    solid.trapdoor = s.Carrier(static_cast<int>(i), "BonusRoadDown") >= 0;
    solid.road = !solid.trapdoor && o.layer() == "Terrain" && solid.box.max.y <= kRoadTop;
    if (solid.moving) {
      const int barrier = s.Carrier(static_cast<int>(i), "BarrierController");
      solid.box.min.z -=
          Sweep(Number(s.objects[barrier].Comp("BarrierController"), "speedMove", 0));
    }
    solids.push_back(solid);
  }
  for (int lane = 0; lane < 3; ++lane) {
    const float x = kLaneX[lane];
    for (int i = 0; i < n; ++i) {
      const float z = s.Near() + i + 0.5f;
      Cell& c = a.cells[i][lane];
      c.road = false;
      c.top = -1e9f;
      c.bottom = 1e9f;
      for (const Solid& solid : solids) {
        const Box& b = solid.box;
        if (solid.road) {
          if (b.min.x <= x && x <= b.max.x && b.min.z <= z && z <= b.max.z) c.road = true;
          continue;
        }
        if (solid.trapdoor) continue;
        if (!Overlap(b.min.x, b.max.x, x - kHeroHalfWidth, x + kHeroHalfWidth) ||
            !Overlap(b.min.z, b.max.z, z - 0.5f, z + 0.5f)) {
          continue;
        }
        if (solid.moving) c.blocked = true;
        c.any = true;
        c.top = std::max(c.top, b.max.y);
        c.bottom = std::min(c.bottom, b.min.y);
      }
    }
    // Holes in the road: a short one is jumped, a long one is no way through.
    for (int i = 0; i < n;) {
      if (a.cells[i][lane].road) {
        ++i;
        continue;
      }
      int j = i;
      while (j < n && !a.cells[j][lane].road) ++j;
      if (j - i > kLongestGap || i == 0 || j == n) {
        for (int k = i; k < j; ++k) a.cells[k][lane].blocked = true;
      }
      if (i == 0 || j == n) {
        a.faults.push_back("lane " + std::to_string(lane - 1) + " has no road where segments join");
      }
      i = j;
    }
  }
  return a;
}

std::string Where(const Segment& s, int lane, int i) {
  std::ostringstream out;
  out << "lane " << lane - 1 << " at d=" << i << " (z=" << s.Near() + i + 0.5f << ")";
  return out.str();
}

// Every place the hero can get to has a way on to the far end, and the near end is open in
// every lane. Lane changes count as instant; the reaction time is kept by the rows' spacing.
void CheckWayThrough(const Segment& s, Analysis& a, std::vector<std::string>& faults) {
  const int n = static_cast<int>(a.cells.size());
  std::vector<States>& reach = a.reach;
  reach.assign(n, States{});
  std::vector<States> alive(n, States{});
  // Sideways moves within one unit of z: forwards, a reached state reaches the neighbours it
  // can move to; backwards, a state lives if a neighbour it can move to lives.
  auto sideways = [&](int i, States& set, bool backwards) {
    for (bool changed = true; changed;) {
      changed = false;
      for (int l = 0; l < 3; ++l) {
        for (int k = 0; k < 2; ++k) {
          for (int m : {l - 1, l + 1}) {
            if (m < 0 || m > 2) continue;
            const auto next = Pass(Height(k, a.cells[i][l]), a.cells[i][m]);
            if (!next) continue;
            bool& from = set[l][k];
            bool& to = set[m][*next];
            if (backwards ? (!from && to) : (from && !to)) {
              (backwards ? from : to) = true;
              changed = true;
            }
          }
        }
      }
    }
  };
  for (int l = 0; l < 3; ++l) {
    if (auto k = Pass(0, a.cells[0][l])) {
      reach[0][l][*k] = true;
    } else {
      faults.push_back(Where(s, l, 0) + ": closed where the segment starts");
    }
  }
  for (int i = 0; i < n; ++i) {
    sideways(i, reach[i], false);
    if (i + 1 == n) break;
    for (int l = 0; l < 3; ++l) {
      for (int k = 0; k < 2; ++k) {
        if (!reach[i][l][k]) continue;
        if (auto next = Pass(Height(k, a.cells[i][l]), a.cells[i + 1][l])) {
          reach[i + 1][l][*next] = true;
        }
      }
    }
  }
  for (int i = n - 1; i >= 0; --i) {
    for (int l = 0; l < 3; ++l) {
      for (int k = 0; k < 2; ++k) {
        if (i + 1 == n) {
          alive[i][l][k] = true;
        } else if (auto next = Pass(Height(k, a.cells[i][l]), a.cells[i + 1][l])) {
          alive[i][l][k] = alive[i + 1][l][*next];
        }
      }
    }
    sideways(i, alive[i], true);
    for (int l = 0; l < 3; ++l) {
      for (int k = 0; k < 2; ++k) {
        if (reach[i][l][k] && !alive[i][l][k]) {
          faults.push_back(Where(s, l, i) + (k ? " on top" : "") + ": a dead end");
          return;
        }
      }
    }
  }
}

// Rows that close a lane to a hero running straight on: each lies at least half the reaction
// distance inside the segment, and a lane closes only well after its neighbour closed, so a
// hero who just escaped into it has time to move again.
void CheckReactionRoom(const Segment& s, const Analysis& a, std::vector<std::string>& faults) {
  const int n = static_cast<int>(a.cells.size());
  std::vector<std::pair<int, int>> closes;  // (d, lane)
  for (int l = 0; l < 3; ++l) {
    std::optional<int> state = Pass(0, a.cells[0][l]);
    for (int i = 1; i < n; ++i) {
      const std::optional<int> next =
          state ? Pass(Height(*state, a.cells[i - 1][l]), a.cells[i][l]) : Pass(0, a.cells[i][l]);
      if (state && !next) closes.emplace_back(i, l);
      state = next;
    }
  }
  for (const auto& [d, lane] : closes) {
    if (d < kEndMargin || d > s.length - kEndMargin) {
      faults.push_back(Where(s, lane, d) + ": closes too near the segment's end");
    }
    for (const auto& [d2, lane2] : closes) {
      if (std::abs(lane - lane2) == 1 && d2 > d + 2 && d2 - d < kReaction) {
        faults.push_back(Where(s, lane2, d2) + " closes only " + std::to_string(d2 - d) +
                         " after its neighbour at d=" + std::to_string(d));
      }
    }
  }
}

// Pickups are out in the open, and within reach of some place the hero can get to: at most a
// jump above where the hero stands. Coins that show only in flight are the flight's business.
void CheckPickups(const Segment& s, const Layout& layout, Analysis& a) {
  std::vector<std::string>& faults = a.faults;
  std::vector<Box> solids;
  for (const Object& o : s.objects) {
    if (Present(layout, o) && o.Solid() && o.layer() != "" && o.layer() != "Default") {
      solids.push_back(*o.Collider());
    }
  }
  const std::set<std::string> spanning = {"startTunner", "endTunner", "nextGate"};
  for (const Object& o : s.objects) {
    const json* item = o.Comp("ItemInformation");
    if (!item || !Present(layout, o) || spanning.count(Text(item, "typeItem"))) continue;
    const Box b = *o.Collider();
    for (const Box& solid : solids) {
      if (Intersect(b, solid)) faults.push_back(o.path + " is buried in a solid box");
    }
    if (Flag(item, "heightItem")) continue;
    const int i = static_cast<int>(std::floor(o.position.z - s.Near()));
    bool reachable = false;
    for (int lane = 0; lane < 3; ++lane) {
      if (std::abs(o.position.x - kLaneX[lane]) > kHeroHalfWidth || i < 0 ||
          i >= static_cast<int>(a.reach.size())) {
        continue;
      }
      for (int k = 0; k < 2; ++k) {
        const float h = Height(k, a.cells[i][lane]);
        reachable = reachable || (a.reach[i][lane][k] && b.max.y >= h && b.min.y <= h + kJumpReach);
      }
    }
    if (!reachable) faults.push_back(o.path + " is out of the hero's reach");
  }
}

TEST(Fairness, EverySegmentCanBeRunThrough) {
  for (const Segment& s : Load().segments) {
    SCOPED_TRACE(s.name);
    for (const Layout& layout : Layouts(s)) {
      SCOPED_TRACE("layout:" + (layout.name.empty() ? std::string(" as placed") : layout.name));
      Analysis a = Analyse(s, layout);
      CheckWayThrough(s, a, a.faults);
      CheckReactionRoom(s, a, a.faults);
      CheckPickups(s, layout, a);
      for (const std::string& fault : a.faults) ADD_FAILURE() << fault;
    }
  }
}

TEST(Fairness, MenuSegmentsLeaveTheMenuHeroRoom) {
  for (const Segment& s : Load().segments) {
    if (!Flag(s.info, "supportMenu")) continue;
    for (const Object& o : s.objects) {
      const bool raised = o.Solid() && (o.layer() == "Obstacle" ||
                                        (o.layer() == "Terrain" && o.Collider()->max.y > kRoadTop));
      if (raised && !IsSideWall(o)) {
        EXPECT_GE(o.Collider()->min.z, s.Near() + kMenuClear) << s.name << ": " << o.path;
      }
    }
  }
}

// An outward swipe from an outer lane must meet a wall, never the track's end: along its whole
// length, from the road to above any jump, each segment is closed on both sides.
TEST(Segments, SideWallsCloseEverySegmentAlongItsLength) {
  constexpr float kOuterReach = 5.0f + kHeroHalfWidth;  // the outer lane's hero edge
  constexpr float kOffTrack = 10.0f;                    // where the run ends out of bounds
  constexpr float kHighestHead = 7.5f + 7.0f + 4.0f;    // a sneaker jump from a train's roof
  for (const Segment& s : Load().segments) {
    SCOPED_TRACE(s.name);
    for (const float side : {-1.0f, 1.0f}) {
      bool closed = false;
      for (const Object& o : s.objects) {
        if (!IsSideWall(o) || !o.Solid()) continue;
        const Box b = *o.Collider();
        const float inner = side < 0 ? -b.max.x : b.min.x;
        if (inner <= kOuterReach || inner >= kOffTrack || (side < 0) != (b.max.x < 0)) continue;
        EXPECT_TRUE(Flag(o.Comp("BarrierInformation"), side < 0 ? "isWallLeft" : "isWallRight"))
            << o.path << ": a wall on that side reads as a side contact";
        closed = closed || (b.min.z <= s.Near() + 0.01f && b.max.z >= s.Near() + s.length - 0.01f &&
                            b.min.y <= kRoadTop && b.max.y >= kHighestHead);
      }
      EXPECT_TRUE(closed) << (side < 0 ? "left" : "right") << " side is open";
    }
  }
}

}  // namespace
