/*
 * Tests the path from JSON to live objects: Template::FromJson parses a tree, Instantiate builds
 * it, and components take their fields through a FieldReader before they wake. Small probe
 * components record what they saw, so the tests can check the order of those steps. The rest feeds
 * in malformed data and checks that loading carries on with defaults while ContentFaults records
 * the file and place of the mistake. That fault list is shared by the whole program, so tests that
 * count faults clear it before they start and again when they finish.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "EngineFixture.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Template.h"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Template;
using nlohmann::json;

// A component with template fields that remembers what it knew when it woke.
class Stats : public engine::Component {
 public:
  // Runs before Awake. The defaults given here are what a component without a "fields" entry gets,
  // such as the one on Hidden.
  void ReadFields(const engine::FieldReader& fields) override {
    speed = fields.Float("speed", 0.0f);
    label = fields.String("label", "");
  }
  void Awake() override {
    awake = true;
    // Copied at this moment because speed alone, looked at later, could not tell whether it was
    // filled in before or after waking.
    speedAtAwake = speed;
  }
  float speed = 0.0f;
  std::string label;
  // -1 marks "never woke", which is distinct from the 0 that a Stats without a speed field would
  // record.
  float speedAtAwake = -1.0f;
  bool awake = false;
};

// Listed before Stats, it looks at its neighbours' fields as it wakes.
class Peer : public engine::Component {
 public:
  void Awake() override {
    // Had each component been read and woken in turn, the Stats after this one would still hold
    // speed 0 here.
    if (auto* stats = gameObject().GetComponent<Stats>()) siblingSpeed = stats->speed;
    // The same question one level down: the child must already exist and have its fields when its
    // parent's component wakes.
    if (auto* lid = transform().Find("Lid")) {
      if (auto* stats = lid->gameObject().GetComponent<Stats>()) childSpeed = stats->speed;
    }
  }
  // Both start at -1, so a neighbour that was not found differs from one found with unread fields,
  // which would give 0.
  float siblingSpeed = -1.0f;
  float childSpeed = -1.0f;
};

// Sample tree for most tests. Peer comes before Stats on purpose, so it wakes while its neighbour
// has not yet had its turn. The unregistered type and the unknown key must not stop the build, and
// the two children carry different speeds (2 and none) so a mix-up with the crate's 4.5 would
// show.
const json kCrate = json::parse(R"({
  "name": "Crate",
  "position": [1, 2, 3],
  "rotation": [0, 90, 0],
  "scale": [2, 2, 2],
  "layer": "Water",
  "unknownKey": true,
  "components": [
    {"type": "Peer"},
    {"type": "NoSuchComponent"},
    {"type": "Stats", "fields": {"speed": 4.5, "label": "crate"}}
  ],
  "children": [
    {"name": "Lid", "position": [0, 1, 0],
     "components": [{"type": "Stats", "fields": {"speed": 2}}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Stats"}]}
  ]
})");

// Registers the probe types for each test before anything is instantiated, because a component
// whose type is unknown is skipped. The template is held by shared_ptr to const: built objects
// refer back to it, and many can share it unchanged.
class TemplateTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::ComponentRegistry::Register<Stats>("Stats");
    engine::ComponentRegistry::Register<Peer>("Peer");
    crate_ = std::make_shared<const Template>(Template::FromJson(kCrate));
  }
  std::shared_ptr<const Template> crate_;
};

// Compares by component with a small tolerance, since angles turned into quaternions and back
// through parent transforms pick up rounding errors.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Expects 4.5 from the crate's own Stats and 2 from the lid's, both seen by Peer during its Awake.
// So fields are filled across the whole tree first, and only then does waking begin.
TEST_F(TemplateTest, FieldsAreReadBeforeAnythingInTheTreeWakes) {
  GameObject* crate = engine::Instantiate(crate_);
  ASSERT_NE(crate, nullptr);
  auto* stats = crate->GetComponent<Stats>();
  auto* peer = crate->GetComponent<Peer>();
  ASSERT_NE(stats, nullptr);
  ASSERT_NE(peer, nullptr);
  EXPECT_FLOAT_EQ(stats->speedAtAwake, 4.5f);
  EXPECT_EQ(stats->label, "crate");
  EXPECT_FLOAT_EQ(peer->siblingSpeed, 4.5f);
  EXPECT_FLOAT_EQ(peer->childSpeed, 2.0f);

  auto* hidden = crate->transform().Find("Hidden");
  ASSERT_NE(hidden, nullptr);
  EXPECT_FALSE(hidden->gameObject().activeSelf());
  // The inactive child is built with its components but does not wake, so its flag keeps its
  // initial false.
  EXPECT_FALSE(hidden->gameObject().GetComponent<Stats>()->awake);
}

TEST_F(TemplateTest, InstantiateBuildsTheWholeTree) {
  GameObject* crate = engine::Instantiate(crate_);
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->name(), "Crate");
  EXPECT_EQ(crate->layer(), world().layers.NameToLayer("Water"));
  EXPECT_EQ(crate->components().size(), 2u);  // the unknown type is skipped
  // The object keeps the very template it came from, not an equal one; copying a live object
  // depends on this link.
  EXPECT_EQ(crate->sourceTemplate(), crate_);
  ExpectNear(crate->transform().position(), {1, 2, 3});
  ExpectNear(crate->transform().localScale, {2, 2, 2});
  // Turning +z by 90 degrees about y gives +x. Comparing a rotated direction avoids depending on
  // how the quaternion is stored.
  ExpectNear(crate->transform().rotation() * glm::vec3(0, 0, 1), {1, 0, 0});  // 90 degrees yaw

  ASSERT_EQ(crate->transform().childCount(), 2);
  auto* lid = crate->transform().GetChild(0);
  EXPECT_EQ(lid->gameObject().name(), "Lid");
  EXPECT_EQ(crate->transform().GetChild(1)->gameObject().name(), "Hidden");
  ExpectNear(lid->localPosition, {0, 1, 0});
  // Scaled by 2, so the lid sits two units above the crate.
  ExpectNear(lid->position(), {1, 4, 3});

  // Each instantiation is its own tree.
  GameObject* another = engine::Instantiate(crate_);
  ASSERT_NE(another, crate);
  // Changing one instance must not reach the other, nor the template they share.
  another->GetComponent<Stats>()->speed = 1.0f;
  EXPECT_FLOAT_EQ(crate->GetComponent<Stats>()->speed, 4.5f);
  // Two crates give two roots; the children are not listed among them.
  EXPECT_EQ(world().rootTransforms().size(), 2u);
}

TEST_F(TemplateTest, CopyingALiveObjectRebuildsItFromItsTemplate) {
  GameObject* original = engine::Instantiate(crate_);
  GameObject* holder = Make("holder");
  // The offset parent tells world space from local: the copy must stand at x = 5, so its local x
  // has to become -95. Were the spot taken as local, it would end up at x = 105.
  holder->transform().localPosition = {100.0f, 0.0f, 0.0f};
  const glm::vec3 spot(5.0f, 0.0f, -2.0f);
  const glm::quat turn = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));

  GameObject* copy = engine::Instantiate(original, spot, turn, holder);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, original);
  EXPECT_EQ(copy->transform().parent(), &holder->transform());
  ExpectNear(copy->transform().position(), spot);
  // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1;
  // the absolute value accepts both.
  EXPECT_NEAR(std::abs(glm::dot(copy->transform().rotation(), turn)), 1.0f, 1e-4f);
  EXPECT_EQ(copy->transform().childCount(), 2);
  EXPECT_EQ(copy->sourceTemplate(), crate_);
  EXPECT_FLOAT_EQ(copy->GetComponent<Stats>()->speedAtAwake, 4.5f);

  engine::Weak<GameObject> copyHandle(copy);
  // The copy must not depend on the original. The tick lets the destruction take effect, and the
  // weak handle would turn false if the copy had gone with it.
  world().Destroy(original);
  world().Tick(0.02f);
  EXPECT_TRUE(copyHandle);
}

// Without a source template there is nothing to rebuild from, so the call returns null and, as the
// unchanged object count shows, leaves no half-built object behind. A null original is treated the
// same way.
TEST_F(TemplateTest, ObjectsNotBuiltFromATemplateCannotBeCopied) {
  GameObject* plain = Make("plain");
  const size_t before = world().objectCount();
  EXPECT_EQ(engine::Instantiate(plain, glm::vec3(0.0f), glm::quat(1, 0, 0, 0)), nullptr);
  EXPECT_EQ(engine::Instantiate(static_cast<const GameObject*>(nullptr), glm::vec3(0.0f),
                                glm::quat(1, 0, 0, 0)),
            nullptr);
  EXPECT_EQ(world().objectCount(), before);
}

// A bad value falls back as a whole: one wrong entry in "scale" resets all three to 1. Bad
// components are dropped, but the bad child 42 stays as an empty node, so "ok" keeps index 1 and
// its reported place matches the JSON.
TEST_F(TemplateTest, MalformedDataFallsBackToDefaultsAndIsAFaultNamingItsPlace) {
  engine::ContentFaults::Clear();
  const Template node = Template::FromJson(json::parse(R"({
    "position": [1, 2],
    "scale": ["big", 1, 1],
    "rotation": 7,
    "components": [{"fields": {}}, "Stats", {"type": 3}, {"type": "Stats"}],
    "children": [42, {"name": "ok"}]
  })"),
                                           "t.json: templates[3]");
  EXPECT_EQ(node.name, "GameObject");
  ExpectNear(node.position, {0, 0, 0});
  ExpectNear(node.scale, {1, 1, 1});
  ExpectNear(node.rotation, {0, 0, 0});
  ASSERT_EQ(node.components.size(), 1u);
  EXPECT_EQ(node.components[0].type, "Stats");
  ASSERT_EQ(node.children.size(), 2u);
  EXPECT_TRUE(node.children[0].active);
  EXPECT_TRUE(node.children[0].components.empty());
  EXPECT_TRUE(node.children[0].children.empty());
  EXPECT_EQ(node.children[1].name, "ok");
  // position, scale, rotation, three components and a child.
  EXPECT_EQ(engine::ContentFaults::Count(), 7);
  EXPECT_EQ(engine::ContentFaults::First(),
            "t.json: templates[3].position: expected [x, y, z], got an array");
  EXPECT_EQ(node.children[1].source, "t.json: templates[3].children[1]");
  engine::ContentFaults::Clear();
}

// Each case pairs one read with the fault it must leave. The read returns the caller's default, or
// for lists leaves out just the bad entry: "names" keeps "a" and drops 3. Numbers are checked for
// range as well as kind: 1e300 does not fit a float, and 3000000000 exceeds the largest int,
// 2147483647.
TEST_F(TemplateTest, EveryWrongKindOfFieldValueIsAFaultWithItsFileAndPlace) {
  const json fields = json::parse(R"({
    "speed": "fast", "huge": 1e300, "count": 1.5, "big": 3000000000, "on": 1, "label": 5, "at": [1, 2],
    "tint": [1, 1, 1], "names": ["a", 3], "steps": [1, "2"], "scroll": {"x": 1},
    "rows": [{"id": "a"}, 4], "row": [{"id": 7}], "kind": "blue", "holder": 12
  })");
  // The third argument is the prefix of each reported place; nested records extend it with their
  // own key and index, as in row[0].id.
  const engine::FieldReader reader(fields, nullptr, "t.json: components[0].fields");
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { EXPECT_EQ(reader.Float("speed", 2), 2); }, "speed: expected a number, got a string"},
      {[&] { EXPECT_EQ(reader.Float("huge", 2), 2); },
       "huge: expected a number, got a number out of range"},
      {[&] { EXPECT_EQ(reader.Int("count", 4), 4); },
       "count: expected a whole number, got a number with a fraction"},
      {[&] { EXPECT_EQ(reader.Int("big", 4), 4); },
       "big: expected a whole number, got a number out of range"},
      {[&] { EXPECT_TRUE(reader.Bool("on", true)); }, "on: expected true or false, got a number"},
      {[&] { EXPECT_EQ(reader.String("label", "x"), "x"); },
       "label: expected a string, got a number"},
      {[&] { reader.Vec3("at", glm::vec3(0)); }, "at: expected [x, y, z], got an array"},
      {[&] { reader.Vec2("tint", glm::vec2(0)); }, "tint: expected [x, y], got an array"},
      {[&] { EXPECT_EQ(reader.Strings("names").size(), 1u); },
       "names[1]: expected a string, got a number"},
      {[&] { EXPECT_EQ(reader.Ints("steps").size(), 1u); },
       "steps[1]: expected a whole number, got a string"},
      {[&] { EXPECT_TRUE(reader.Floats("scroll").empty()); },
       "scroll: expected an array, got an object"},
      {[&] { EXPECT_EQ(reader.Records("rows").size(), 1u); },
       "rows[1]: expected an object, got a number"},
      {[&] { reader.Records("row")[0].String("id", ""); },
       "row[0].id: expected a string, got a number"},
      {[&] {
         const char* const names[] = {"red", "green"};
         // Choice returns an index into the names, so the fallback 1 means "green".
         EXPECT_EQ(reader.Choice("kind", names, 1), 1);
       },
       "kind: expected one of red, green, got \"blue\""},
      {[&] { EXPECT_EQ(reader.Object("holder"), nullptr); },
       "holder: expected an object path, got a number"},
  };
  for (const auto& [read, message] : cases) {
    // First() keeps the earliest fault, so without this each case after the first would see an old
    // message.
    engine::ContentFaults::Clear();
    read();
    EXPECT_EQ(engine::ContentFaults::First(),
              "t.json: components[0].fields." + std::string(message));
  }
  engine::ContentFaults::Clear();
  EXPECT_EQ(reader.Float("missing", 3), 3);  // a missing field is no fault
  EXPECT_FALSE(engine::ContentFaults::Any());
}

TEST_F(TemplateTest, NestingHasALimitSoTheBuildersCannotRunOutOfStack) {
  json node = {{"name", "Leaf"}};
  // Wraps the leaf 100 times from the inside out. json::array makes the single child a list of
  // one.
  for (int i = 0; i < 100; ++i) node = {{"name", "Box"}, {"children", json::array({node})}};
  engine::ContentFaults::Clear();
  const Template deep = Template::FromJson(node, "deep.json");
  int depth = 0;
  // Counts steps down from the root, so 64 means the root and 64 levels beneath it; the other 36
  // levels were cut off and reported.
  for (const Template* t = &deep; !t->children.empty(); t = &t->children[0]) ++depth;
  EXPECT_EQ(depth, 64);
  EXPECT_NE(engine::ContentFaults::First().find("nested deeper than 64 objects"),
            std::string::npos);
  engine::ContentFaults::Clear();
}

// A component that reads its data raw, and assumes the kinds.
class RawReader : public engine::Component {
 public:
  void ReadFields(const engine::FieldReader& fields) override {
    // at() throws if the key is missing and get<int>() if the value is not a number, so here the
    // failure arrives as an exception rather than a recorded fault.
    count = fields.json().at("count").get<int>();
  }
  int count = 0;
};

TEST_F(TemplateTest, ARawReaderMeetingAnotherKindIsAFaultFoundAtStartUpNotACrash) {
  engine::ComponentRegistry::Register<RawReader>("RawReader");
  engine::ContentFaults::Clear();
  auto source = std::make_shared<const Template>(Template::FromJson(json::parse(R"({
    "name": "Sign", "children": [{"name": "Board", "components": [
      {"type": "Stats"}, {"type": "RawReader", "fields": {"count": "three"}}]}]
  })"),
                                                                    "sign.json"));
  // The check walks the templates registered with the world, so the sign has to be added first.
  world().templates.Add("Sign", source);
  EXPECT_EQ(engine::CheckTemplateFields(), 2);  // each component once; nothing was built
  EXPECT_EQ(engine::ContentFaults::First(),
            "sign.json: children[0].components[1].fields: type must be number, but is string");
  GameObject* sign = nullptr;
  EXPECT_NO_THROW(sign = engine::Instantiate(source));
  ASSERT_NE(sign, nullptr);
  // One fault from the check and one more from building, which reads the fields again. The
  // exception is caught in both, and the object is still made.
  EXPECT_EQ(engine::ContentFaults::Count(), 2);
  engine::ContentFaults::Clear();
}

// Reads a list of rows, as the power-up parts do, and a plain field.
class Rows : public engine::Component {
 public:
  void ReadFields(const engine::FieldReader& fields) override {
    // The values are thrown away; reading them is enough to raise the faults. A bad row is left
    // out by Records, so it gives one fault and is not read further.
    for (const engine::FieldReader& row : fields.Records("rows")) row.String("id", "");
    fields.Float("speed", 0.0f);
  }
};

// A built template names a field's place only when there is a fault to report: each place must
// read exactly as the start-up check spells it out.
TEST_F(TemplateTest, FieldsReadWhileBuildingNameTheirPlaceExactlyInAFault) {
  engine::ComponentRegistry::Register<Rows>("Rows");
  const char* const prefix = "sign.json: children[0].components[1].fields.";
  const std::pair<const char*, std::string> cases[] = {
      {R"({"rows": [{"id": "a"}, {"id": 7}]})", "rows[1].id: expected a string, got a number"},
      {R"({"rows": [{"id": "a"}, 3]})", "rows[1]: expected an object, got a number"},
      {R"({"rows": {"id": "a"}})", "rows: expected an array, got an object"},
      {R"({"rows": [], "speed": "fast"})", "speed: expected a number, got a string"},
  };
  for (const auto& [fields, message] : cases) {
    // The case's fields are spliced into the text between two raw strings; the second closes the
    // component, Board and Sign.
    auto source = std::make_shared<const Template>(Template::FromJson(
        json::parse(R"({"name": "Sign", "children": [{"name": "Board", "components": [
          {"type": "Stats"}, {"type": "Rows", "fields": )" +
                    std::string(fields) + "}]}]}"),
        "sign.json"));
    engine::ContentFaults::Clear();
    ASSERT_NE(engine::Instantiate(source), nullptr);
    EXPECT_EQ(engine::ContentFaults::Count(), 1) << fields;
    EXPECT_EQ(engine::ContentFaults::First(), prefix + message);
  }
  engine::ContentFaults::Clear();
}

}  // namespace
}  // namespace enginetest
