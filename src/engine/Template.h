#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class Component;
class GameObject;

// A template ("prefab") is data: a tree of objects with their components and field values,
// as a scene editor saves it. Instantiating it builds a fresh, independent tree.
struct Template {
  struct ComponentData {
    std::string type;
    std::shared_ptr<const nlohmann::json> fields;
  };

  std::string name;
  bool active = true;
  std::string layer;  // empty: Default
  glm::vec3 position{0.0f};
  glm::vec3 rotation{0.0f};  // Euler angles, degrees
  glm::vec3 scale{1.0f};
  std::vector<ComponentData> components;
  std::vector<Template> children;

  // Unknown keys are ignored; a malformed node is logged and read as an empty object.
  static Template FromJson(const nlohmann::json& data);
};

// Reads every .json file below dir into the engine's template library, by template name.
// A file holds one template or {"templates": [...]}; a file that does not parse is logged with
// its name and the place of the fault, and skipped. Returns how many templates were read.
int LoadTemplateFolder(const std::filesystem::path& dir);

// How each component type is made from template data.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static void Register(std::string type, Factory factory);
  template <class T>
  static void Register(std::string type) {
    Register(std::move(type), [] { return std::make_unique<T>(); });
  }
  static std::unique_ptr<Component> Create(std::string_view type);
};

// Builds the template under parent (or as a root). Components read their fields before any
// of them wakes, as when a scene editor loads a saved object.
GameObject* Instantiate(const std::shared_ptr<const Template>& source,
                        GameObject* parent = nullptr);
// A copy of a live object, made from the template it was built from; null (and a log line)
// for objects that were not built from one.
GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                        const glm::quat& rotation, GameObject* parent = nullptr);

}  // namespace engine
