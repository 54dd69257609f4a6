#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
struct Template;
struct AudioClip;

// A component's saved field values, read with a fallback for each: a missing field keeps the
// component's default, a field of the wrong kind is logged and does the same.
// Object fields are paths from the root of the template being built ("." is the root).
class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, GameObject* root, std::string_view where);

  const nlohmann::json& json() const { return fields_; }
  bool Has(std::string_view key) const;

  int Int(std::string_view key, int fallback) const;
  float Float(std::string_view key, float fallback) const;
  bool Bool(std::string_view key, bool fallback) const;
  std::string String(std::string_view key, std::string_view fallback) const;
  glm::vec2 Vec2(std::string_view key, glm::vec2 fallback) const;
  glm::vec3 Vec3(std::string_view key, glm::vec3 fallback) const;
  glm::vec4 Vec4(std::string_view key, glm::vec4 fallback) const;
  std::vector<std::string> Strings(std::string_view key) const;
  std::vector<int> Ints(std::string_view key) const;

  GameObject* Object(std::string_view key) const;
  std::vector<GameObject*> Objects(std::string_view key) const;
  // A template of the library, by name.
  std::shared_ptr<const Template> TemplateRef(std::string_view key) const;
  std::shared_ptr<const AudioClip> Clip(std::string_view key) const;

 private:
  const nlohmann::json* Find(std::string_view key) const;
  void Complain(std::string_view key, const char* expected) const;
  GameObject* Resolve(const std::string& path, std::string_view key) const;

  const nlohmann::json& fields_;
  GameObject* root_;
  std::string where_;
};

}  // namespace engine
