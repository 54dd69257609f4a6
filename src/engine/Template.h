#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"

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
  // Where this node was read: "file.json: templates[2].children[0]" (empty when made in code).
  std::string source;

  // Where the fields of component i were read, for the faults of its reader.
  std::string FieldsPlace(size_t component) const;

  // Unknown keys are ignored; a value of the wrong kind is a content fault (see ContentFaults)
  // named by `place`, and reads as the default.
  static Template FromJson(const nlohmann::json& data, std::string_view place = "template");
};

// Reads every .json file below dir into the engine's template library, by template name.
// A file holds one template or {"templates": [...]}; a file that does not parse is a content
// fault naming it and the place of the fault. Returns how many templates were read.
int LoadTemplateFolder(const std::filesystem::path& dir);

// Reads the fields of every component of every template in the library once, on components that
// belong to no object, so a content fault anywhere is found at start-up rather than when the
// template is first built. Returns how many components were read.
int CheckTemplateFields();

// Every component reads its saved fields through here: a reader that looks at the raw data and
// meets a value of another kind than it assumed becomes a content fault at `place`, not a crash.
void ReadComponentFields(Component& component, const nlohmann::json& fields, GameObject* root,
                         const std::string& place);
// The same for component `index` of a template node, naming the place only for a message.
void ReadComponentFields(Component& component, const nlohmann::json& fields, GameObject* root,
                         const Template& node, size_t index);

// How each component type is made from template data.
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;
  static void Register(std::string type, Factory factory);
  template <class T>
  static void Register(std::string type) {
    // Numbered, and looked up by, now rather than at its first use in play.
    Component::TypeIndexOf(typeid(T));
    PrepareLookupsOf<T>();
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
