#include "engine/Template.h"

#include <map>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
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

GameObject* Build(const Template& node, const std::shared_ptr<const Template>& root,
                  GameObject* parent) {
  GameObject* object = Engine::Get().CreateObject(node.name, parent);
  object->SetActive(false);  // nothing wakes until the whole node is filled in
  Transform& t = object->transform();
  t.localPosition = node.position;
  t.localRotation = glm::quat(glm::radians(node.rotation));
  t.localScale = node.scale;
  if (!node.layer.empty()) {
    const int layer = Engine::Get().layers.NameToLayer(node.layer);
    if (layer < 0) Log::Warning("template ", node.name, ": unknown layer ", node.layer);
    object->setLayer(layer < 0 ? 0 : layer);
  }
  for (const auto& data : node.components) {
    auto component = ComponentRegistry::Create(data.type);
    if (!component) {
      Log::Warning("template ", node.name, ": unknown component type ", data.type);
      continue;
    }
    if (data.fields) component->ReadFields(*data.fields);
    object->AddComponent(std::move(component));
  }
  for (const auto& child : node.children) Build(child, nullptr, object);
  if (root) object->setSourceTemplate(root);
  object->SetActive(node.active);
  return object;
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
  return Build(*source, source, parent);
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
