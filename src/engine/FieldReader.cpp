#include "engine/FieldReader.h"

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

FieldReader::FieldReader(const nlohmann::json& fields, GameObject* root, std::string_view where)
    : fields_(fields), root_(root), where_(where) {}

const nlohmann::json* FieldReader::Find(std::string_view key) const {
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(key);
  return it == fields_.end() || it->is_null() ? nullptr : &*it;
}

bool FieldReader::Has(std::string_view key) const {
  return Find(key) != nullptr;
}

void FieldReader::Complain(std::string_view key, const char* expected) const {
  Log::Warning(where_, ": field ", key, " should be ", expected, "; keeping its default");
}

int FieldReader::Int(std::string_view key, int fallback) const {
  const auto* v = Find(key);
  if (!v) return fallback;
  if (v->is_number_integer()) return v->get<int>();
  Complain(key, "a whole number");
  return fallback;
}

float FieldReader::Float(std::string_view key, float fallback) const {
  const auto* v = Find(key);
  if (!v) return fallback;
  if (v->is_number()) return v->get<float>();
  Complain(key, "a number");
  return fallback;
}

bool FieldReader::Bool(std::string_view key, bool fallback) const {
  const auto* v = Find(key);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  Complain(key, "true or false");
  return fallback;
}

std::string FieldReader::String(std::string_view key, std::string_view fallback) const {
  const auto* v = Find(key);
  if (!v) return std::string(fallback);
  if (v->is_string()) return v->get<std::string>();
  Complain(key, "a text");
  return std::string(fallback);
}

namespace {
template <int N>
bool ReadVector(const nlohmann::json& v, glm::vec<N, float>& out) {
  if (!v.is_array() || v.size() != N) return false;
  glm::vec<N, float> result;
  for (int i = 0; i < N; ++i) {
    if (!v[static_cast<size_t>(i)].is_number()) return false;
    result[i] = v[static_cast<size_t>(i)].get<float>();
  }
  out = result;
  return true;
}
}  // namespace

glm::vec2 FieldReader::Vec2(std::string_view key, glm::vec2 fallback) const {
  const auto* v = Find(key);
  if (v && !ReadVector<2>(*v, fallback)) Complain(key, "[x, y]");
  return fallback;
}

glm::vec3 FieldReader::Vec3(std::string_view key, glm::vec3 fallback) const {
  const auto* v = Find(key);
  if (v && !ReadVector<3>(*v, fallback)) Complain(key, "[x, y, z]");
  return fallback;
}

glm::vec4 FieldReader::Vec4(std::string_view key, glm::vec4 fallback) const {
  const auto* v = Find(key);
  if (v && !ReadVector<4>(*v, fallback)) Complain(key, "[r, g, b, a]");
  return fallback;
}

std::vector<std::string> FieldReader::Strings(std::string_view key) const {
  std::vector<std::string> out;
  const auto* v = Find(key);
  if (!v) return out;
  if (!v->is_array()) {
    Complain(key, "a list of texts");
    return out;
  }
  for (const auto& item : *v) {
    if (item.is_string())
      out.push_back(item.get<std::string>());
    else
      Complain(key, "a list of texts");
  }
  return out;
}

std::vector<int> FieldReader::Ints(std::string_view key) const {
  std::vector<int> out;
  const auto* v = Find(key);
  if (!v) return out;
  if (!v->is_array()) {
    Complain(key, "a list of whole numbers");
    return out;
  }
  for (const auto& item : *v) {
    if (item.is_number_integer())
      out.push_back(item.get<int>());
    else
      Complain(key, "a list of whole numbers");
  }
  return out;
}

GameObject* FieldReader::Resolve(const std::string& path, std::string_view key) const {
  if (!root_) return nullptr;
  if (path == ".") return root_;
  Transform* found = root_->transform().Find(path);
  if (!found) Log::Warning(where_, ": field ", key, " names ", path, ", which is not in the tree");
  return found ? &found->gameObject() : nullptr;
}

GameObject* FieldReader::Object(std::string_view key) const {
  const auto* v = Find(key);
  if (!v) return nullptr;
  if (!v->is_string()) {
    Complain(key, "an object path");
    return nullptr;
  }
  return Resolve(v->get<std::string>(), key);
}

std::vector<GameObject*> FieldReader::Objects(std::string_view key) const {
  std::vector<GameObject*> out;
  for (const std::string& path : Strings(key)) {
    if (GameObject* object = Resolve(path, key)) out.push_back(object);
  }
  return out;
}

std::shared_ptr<const Template> FieldReader::TemplateRef(std::string_view key) const {
  const std::string name = String(key, "");
  if (name.empty()) return nullptr;
  auto found = Engine::Get().templates.Find(name);
  if (!found) Log::Warning(where_, ": field ", key, " names the unknown template ", name);
  return found;
}

std::shared_ptr<const AudioClip> FieldReader::Clip(std::string_view key) const {
  const std::string name = String(key, "");
  if (name.empty()) return nullptr;
  auto found = Engine::Get().sounds.Find(name);
  if (!found) Log::Warning(where_, ": field ", key, " names the unknown sound ", name);
  return found;
}

}  // namespace engine
