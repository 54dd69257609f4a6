/*
 * Turns JSON into Template trees and those trees into live objects. LoadTemplateFolder parses
 * files through ReadNode into the engine's library, reporting a bad value by its place and going
 * on with a default. Instantiate then walks one template three times: BuildObjects makes the
 * inactive objects, AddComponents fills in their components, and Activate sets the flags of the
 * descendants before the root is switched on. The later passes pair template children with built
 * children by index, so the passes must keep the same child order. Component types have to be
 * registered before a template that uses them is built or checked.
 */
#include "engine/Template.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace {

// A function-local static exists from its first use, so types can be registered even while other
// globals are still being initialized. The transparent std::less<> lets Create search by
// string_view without building a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
  return factories;
}

// For example, Indexed("children", 2) gives "children[2]".
std::string Indexed(std::string_view key, size_t i) {
  return std::string(key) + "[" + std::to_string(i) + "]";
}

void Expected(std::string_view place, const char* expected, const nlohmann::json& got) {
  ContentFaults::Report(std::string(place) + ": expected " + expected + ", got " + JsonKind(got));
}

// The vector is taken whole or not at all: [1, "a", 3] yields the fallback, not a mix of read and
// default numbers.
glm::vec3 ReadVec3(const nlohmann::json& node, const char* key, glm::vec3 fallback,
                   std::string_view place) {
  auto it = node.find(key);
  if (it == node.end()) return fallback;
  bool ok = it->is_array() && it->size() == 3;
  for (size_t i = 0; ok && i < 3; ++i) ok = IsContentFloat((*it)[i]);
  if (!ok) {
    Expected(ContentPlace(place, key), "[x, y, z]", *it);
    return fallback;
  }
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// Works for bool and std::string only, since each T other than bool is checked as a string. A
// missing key or a wrong kind leaves out untouched, so the caller sets the default beforehand.
template <class T>
void ReadScalar(const nlohmann::json& node, const char* key, T& out, std::string_view place) {
  auto it = node.find(key);
  if (it == node.end()) return;
  const bool ok = std::is_same_v<T, bool> ? it->is_boolean() : it->is_string();
  if (!ok) {
    Expected(ContentPlace(place, key), std::is_same_v<T, bool> ? "true or false" : "a string", *it);
    return;
  }
  out = it->template get<T>();
}

// A list under key: each item with its place, or a fault when the value is no list.
template <class Each>
void ReadList(const nlohmann::json& node, const char* key, std::string_view place, Each each) {
  auto it = node.find(key);
  if (it == node.end()) return;
  if (!it->is_array()) {
    Expected(ContentPlace(place, key), "an array", *it);
    return;
  }
  for (size_t i = 0; i < it->size(); ++i) each((*it)[i], ContentPlace(place, Indexed(key, i)));
}

// Gives nothing for an entry that cannot be used, and ReadNode then leaves it out of the node. A
// missing "fields" becomes an empty object, but an explicit null is a fault, because it is present
// and no object.
std::optional<Template::ComponentData> ReadComponent(const nlohmann::json& c,
                                                     const std::string& place) {
  if (!c.is_object()) {
    Expected(place, "an object", c);
    return std::nullopt;
  }
  auto type = c.find("type");
  if (type == c.end() || !type->is_string()) {
    if (type == c.end())
      ContentFaults::Report(ContentPlace(place, "type") + ": expected a string, got nothing");
    else
      Expected(ContentPlace(place, "type"), "a string", *type);
    return std::nullopt;
  }
  auto fields = c.find("fields");
  if (fields != c.end() && !fields->is_object()) {
    Expected(ContentPlace(place, "fields"), "an object", *fields);
    return std::nullopt;
  }
  // The fields are held by shared pointer, so copying a Template does not copy its JSON.
  return Template::ComponentData{type->get<std::string>(),
                                 std::make_shared<const nlohmann::json>(
                                     fields == c.end() ? nlohmann::json::object() : *fields)};
}

// First the bare tree, so object fields can name any object of it.
GameObject* BuildObjects(const Template& node, GameObject* parent) {
  GameObject* object = Engine::Get().CreateObject(node.name, parent);
  object->SetActive(false);  // nothing wakes until the whole tree is filled in
  Transform& t = object->transform();
  t.localPosition = node.position;
  // The template keeps Euler angles in degrees, while glm's quaternion constructor expects
  // radians.
  t.localRotation = glm::quat(glm::radians(node.rotation));
  t.localScale = node.scale;
  if (!node.layer.empty()) {
    const int layer = Engine::Get().layers.NameToLayer(node.layer);
    if (layer < 0) Log::Warning(ContentPlace(node.source, "layer"), ": unknown layer ", node.layer);
    object->setLayer(layer < 0 ? 0 : layer);
  }
  // A spare place: play hangs effects and pulled items under built objects for a while.
  if (!node.children.empty()) t.ReserveChildren(node.children.size() + 1);
  // Children are made in template order, which AddComponents and Activate rely on when they match
  // them by index.
  for (const auto& child : node.children) BuildObjects(child, object);
  return object;
}

// Then the components, reading their fields, in tree order.
void AddComponents(const Template& node, GameObject* object, GameObject* root) {
  // A spare place too: a magnet's pull is added to a coin for its flight.
  if (!node.components.empty()) object->ReserveComponents(node.components.size() + 1);
  for (size_t i = 0; i < node.components.size(); ++i) {
    const auto& data = node.components[i];
    auto component = ComponentRegistry::Create(data.type);
    if (!component) {
      Log::Warning(ContentPlace(node.source, Indexed("components", i)), ": unknown component type ",
                   data.type);
      // One unknown type costs only that component; the rest of the object is still built.
      continue;
    }
    // The fields are read before the component joins its object, so a ReadFields override cannot
    // count on having an owner yet. It gets root instead, through which it can refer to any object
    // of the finished tree.
    if (data.fields) ReadComponentFields(*component, *data.fields, root, node, i);
    object->AddComponent(std::move(component));
  }
  const auto& children = object->transform().children();
  // The second bound keeps the walk inside the built list should it be shorter than the
  // template's.
  for (size_t i = 0; i < node.children.size() && i < children.size(); ++i) {
    AddComponents(node.children[i], &children[i]->gameObject(), root);
  }
}

// Last, each object takes its saved active flag; the root last of all, which wakes the tree.
void Activate(const Template& node, GameObject* object, bool isRoot) {
  const auto& children = object->transform().children();
  for (size_t i = 0; i < node.children.size() && i < children.size(); ++i) {
    Activate(node.children[i], &children[i]->gameObject(), false);
  }
  // The root is still inactive during this pass, so setting a child's flag cannot wake it early.
  // Instantiate applies the root's own flag afterwards.
  if (!isRoot) object->SetActive(node.active);
}

}  // namespace

void ReadComponentFields(Component& component, const nlohmann::json& fields, GameObject* root,
                         const std::string& place) {
  try {
    component.ReadFields(FieldReader(fields, root, place));
  } catch (const std::exception& error) {
    // Fields read before the exception keep their new values, the others keep their defaults, and
    // the caller goes on using the component.
    ContentFaults::Report(place + ": " + JsonErrorText(error));
  }
}

void ReadComponentFields(Component& component, const nlohmann::json& fields, GameObject* root,
                         const Template& node, size_t index) {
  try {
    component.ReadFields(FieldReader(fields, root, node, index));
  } catch (const std::exception& error) {
    // The place is put together only on this failure path, which spares the string work each time
    // a template is built.
    ContentFaults::Report(node.FieldsPlace(index) + ": " + JsonErrorText(error));
  }
}

// A node made in code has no source, so its name stands in: component 0 of "Coin" gives
// "Coin/components[0].fields".
std::string Template::FieldsPlace(size_t component) const {
  const std::string at = Indexed("components", component) + ".fields";
  return source.empty() ? name + "/" + at : ContentPlace(source, at);
}

namespace {

// Deeper than any scene an editor makes, and shallow enough for the recursive builders.
constexpr int kMaxDepth = 64;

Template ReadNode(const nlohmann::json& data, std::string_view place, int depth);

}  // namespace

Template Template::FromJson(const nlohmann::json& data, std::string_view place) {
  return ReadNode(data, place, 0);
}

namespace {

Template ReadNode(const nlohmann::json& data, std::string_view place, int depth) {
  Template node;
  node.name = "GameObject";
  node.source = std::string(place);
  // A value that is no object still yields a node with default values, so one bad child does not
  // stop its siblings from being read.
  if (!data.is_object()) {
    Expected(place, "an object", data);
    return node;
  }
  ReadScalar(data, "name", node.name, place);
  ReadScalar(data, "active", node.active, place);
  ReadScalar(data, "layer", node.layer, place);
  node.position = ReadVec3(data, "position", node.position, place);
  node.rotation = ReadVec3(data, "rotation", node.rotation, place);
  node.scale = ReadVec3(data, "scale", node.scale, place);
  ReadList(data, "components", place, [&](const nlohmann::json& c, const std::string& at) {
    if (auto component = ReadComponent(c, at)) node.components.push_back(std::move(*component));
  });
  // The root has depth 0, so a node at depth 64 is still read with its components, and only its
  // children are reported and dropped. This bounds the recursion here and in the passes that build
  // from the result.
  if (depth == kMaxDepth && data.contains("children")) {
    ContentFaults::Report(ContentPlace(place, "children") + ": nested deeper than " +
                          std::to_string(kMaxDepth) + " objects");
    return node;
  }
  ReadList(data, "children", place, [&](const nlohmann::json& child, const std::string& at) {
    node.children.push_back(ReadNode(child, at, depth + 1));
  });
  return node;
}

}  // namespace

int LoadTemplateFolder(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    Log::Error("templates: ", dir.string(), " is not a folder");
    return 0;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // the same order on every machine
  int count = 0;
  for (const auto& file : files) {
    const std::string name = file.string();
    std::ifstream in(file);
    nlohmann::json data;
    try {
      // A file that could not be opened reads as empty input, which is a parse error too, so it is
      // reported by the same path.
      data = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& error) {
      ContentFaults::Report(name + ": does not parse: " + JsonErrorText(error));
      continue;
    }
    auto add = [&](const nlohmann::json& node, const std::string& place) {
      auto source = std::make_shared<const Template>(Template::FromJson(node, place));
      Engine::Get().templates.Add(source->name, source);
      ++count;
    };
    // Anything without a "templates" key is taken as a single template, so a top-level array ends
    // up in ReadNode and is reported there as no object.
    if (data.is_object() && data.contains("templates")) {
      ReadList(data, "templates", name, add);
    } else {
      add(data, name);
    }
  }
  return count;
}

int CheckTemplateFields() {
  int count = 0;
  // A lambda cannot call itself by name, so the recursion goes through a std::function captured by
  // reference.
  std::function<void(const Template&)> check = [&](const Template& node) {
    for (size_t i = 0; i < node.components.size(); ++i) {
      const auto& data = node.components[i];
      auto component = ComponentRegistry::Create(data.type);
      // Unknown types are passed over silently here and do not count; AddComponents logs them when
      // the template is built.
      if (!component || !data.fields) continue;
      // There is no tree to refer to, so root is null, and a ReadFields override must cope with
      // that. A reader that throws is reported inside this call and still counted.
      ReadComponentFields(*component, *data.fields, nullptr, node.FieldsPlace(i));
      ++count;
    }
    for (const auto& child : node.children) check(child);
  };
  for (const auto& [name, source] : Engine::Get().templates.all()) check(*source);
  return count;
}

void ComponentRegistry::Register(std::string type, Factory factory) {
  // Registering a type name again replaces its earlier factory.
  Factories().insert_or_assign(std::move(type), std::move(factory));
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view type) {
  auto& factories = Factories();
  auto it = factories.find(type);
  return it == factories.end() ? nullptr : it->second();
}

GameObject* Instantiate(const std::shared_ptr<const Template>& source, GameObject* parent) {
  if (!source) return nullptr;
  GameObject* root = BuildObjects(*source, parent);
  AddComponents(*source, root, root);
  Activate(*source, root, true);
  // The template is recorded before the root is switched on, so code that runs on waking can
  // already copy this object. Only the root gets it here, not its descendants.
  root->setSourceTemplate(source);
  root->SetActive(source->active);
  return root;
}

// The copy starts from the template's values, so changes made to the original since it was built
// are not carried over, and the scale stays the template's. Position and rotation are world
// values, set after the copy has been activated, so code that runs on waking still sees the
// template's pose.
GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                        const glm::quat& rotation, GameObject* parent) {
  if (!original) return nullptr;
  if (!original->sourceTemplate()) {
    Log::Warning("cannot copy ", original->name(), ": it was not built from a template");
    return nullptr;
  }
  GameObject* copy = Instantiate(original->sourceTemplate(), parent);
  copy->transform().setPosition(position);
  copy->transform().setRotation(rotation);
  return copy;
}

}  // namespace engine
