#include "engine/Template.h"

#include <algorithm>
#include <fstream>
#include <map>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

namespace engine {

namespace {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
  return factories;
}

glm::vec3 ReadVec3(const nlohmann::json& node, const char* key, glm::vec3 fallback) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_array() || it->size() != 3) return fallback;
  for (const auto& v : *it) {
    if (!v.is_number()) return fallback;
  }
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// First the bare tree, so object fields can name any object of it.
GameObject* BuildObjects(const Template& node, GameObject* parent) {
  GameObject* object = Engine::Get().CreateObject(node.name, parent);
  object->SetActive(false);  // nothing wakes until the whole tree is filled in
  Transform& t = object->transform();
  t.localPosition = node.position;
  t.localRotation = glm::quat(glm::radians(node.rotation));
  t.localScale = node.scale;
  if (!node.layer.empty()) {
    const int layer = Engine::Get().layers.NameToLayer(node.layer);
    if (layer < 0) Log::Warning("template ", node.name, ": unknown layer ", node.layer);
    object->setLayer(layer < 0 ? 0 : layer);
  }
  for (const auto& child : node.children) BuildObjects(child, object);
  return object;
}

// Then the components, reading their fields, in tree order.
void AddComponents(const Template& node, GameObject* object, GameObject* root) {
  for (const auto& data : node.components) {
    auto component = ComponentRegistry::Create(data.type);
    if (!component) {
      Log::Warning("template ", node.name, ": unknown component type ", data.type);
      continue;
    }
    if (data.fields) {
      component->ReadFields(FieldReader(*data.fields, root, node.name + "/" + data.type));
    }
    object->AddComponent(std::move(component));
  }
  const auto& children = object->transform().children();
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
  if (!isRoot) object->SetActive(node.active);
}

}  // namespace

Template Template::FromJson(const nlohmann::json& data) {
  Template node;
  node.name = "GameObject";
  if (!data.is_object()) {
    Log::Warning("template: expected an object, got ", data.type_name());
    return node;
  }
  node.name = data.value("name", node.name);
  node.active = data.value("active", true);
  node.layer = data.value("layer", std::string());
  node.position = ReadVec3(data, "position", node.position);
  node.rotation = ReadVec3(data, "rotation", node.rotation);
  node.scale = ReadVec3(data, "scale", node.scale);
  if (auto it = data.find("components"); it != data.end() && it->is_array()) {
    for (const auto& c : *it) {
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
      node.components.push_back(
          {c["type"].get<std::string>(),
           std::make_shared<const nlohmann::json>(c.value("fields", nlohmann::json::object()))});
    }
  }
  if (auto it = data.find("children"); it != data.end() && it->is_array()) {
    for (const auto& child : *it) node.children.push_back(FromJson(child));
  }
  return node;
}

int LoadTemplateFolder(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    Log::Error("templates: ", dir.string(), " is not a folder");
    return 0;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // the same order on every machine
  int count = 0;
  for (const auto& file : files) {
    std::ifstream in(file);
    nlohmann::json data;
    try {
      data = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& error) {
      Log::Error("templates: ", file.string(), " does not parse (byte ", error.byte, "): ",
                 error.what());
      continue;
    }
    const bool many = data.is_object() && data.contains("templates");
    const nlohmann::json& list = many ? data["templates"] : data;
    auto add = [&](const nlohmann::json& node) {
      auto source = std::make_shared<const Template>(Template::FromJson(node));
      Engine::Get().templates.Add(source->name, source);
      ++count;
    };
    if (many && list.is_array()) {
      for (const auto& node : list) add(node);
    } else if (!many) {
      add(list);
    } else {
      Log::Error("templates: ", file.string(), ": \"templates\" must be a list");
    }
  }
  return count;
}

void ComponentRegistry::Register(std::string type, Factory factory) {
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
  root->setSourceTemplate(source);
  root->SetActive(source->active);
  return root;
}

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
