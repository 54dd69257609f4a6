#pragma once

#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {

class GameObject;
struct Template;
struct AudioClip;

// Content is the game's own data, so a value of the wrong kind or a file that does not parse
// is a fault to fix before anyone plays: readers report it here (file, place in it, what was
// expected) and keep their default, and the executable refuses to start while any is held.
class ContentFaults {
 public:
  static void Report(std::string message);
  static bool Any();
  static const std::string& First();  // empty when there is none
  static int Count();
  static void Clear();
};

// A number a float holds (JSON allows 1e300; a float does not).
bool IsContentFloat(const nlohmann::json& value);
// What a JSON value is, for fault messages: "a string", "a number", "an array", ...
std::string JsonKind(const nlohmann::json& value);
// The place of `key` below `where`: "a.json" and "name" give "a.json: name";
// "a.json: templates[0]" and "name" give "a.json: templates[0].name".
std::string ContentPlace(std::string_view where, std::string_view key);
// The message of an exception from the JSON library, without its "[json.exception...]" code.
std::string JsonErrorText(const std::exception& error);

// A component's saved field values, each read with a fallback: a missing field keeps the
// component's default; a field of the wrong kind is a content fault and does the same.
// `where` names the file and the place of these fields in it ("a.json: components[0].fields").
// Object fields are paths from the root of the template being built ("." is the root). Without
// a root (the start-up check) they resolve to nothing and warnings are left to the real build,
// so each is logged once; faults are reported all the same.
class FieldReader {
 public:
  FieldReader(const nlohmann::json& fields, GameObject* root, std::string_view where);
  // The fields of a template's component; the place is worked out only if a message needs it,
  // since most fields read cleanly and a template is built many times in play.
  FieldReader(const nlohmann::json& fields, GameObject* root, const Template& node,
              size_t component);

  const nlohmann::json& json() const { return fields_; }
  const std::string& where() const;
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
  std::vector<float> Floats(std::string_view key) const;
  // A list of records, each read by a reader of its own (missing: none).
  std::vector<FieldReader> Records(std::string_view key) const;
  // One record (an object), or nothing when missing or of the wrong kind.
  const nlohmann::json* Record(std::string_view key) const;
  // An enumeration written by name (or by its index); unknown: a fault and the fallback.
  int Choice(std::string_view key, std::span<const char* const> names, int fallback) const;

  GameObject* Object(std::string_view key) const;
  std::vector<GameObject*> Objects(std::string_view key) const;
  // A template of the library, by name.
  std::shared_ptr<const Template> TemplateRef(std::string_view key) const;
  std::shared_ptr<const AudioClip> Clip(std::string_view key) const;

  // A content fault about one field: "<where>.<key>: <what>".
  void Fault(std::string_view key, std::string_view what) const;
  // A warning about one field, naming the file.
  void Warn(std::string_view key, std::string_view what) const;

 private:
  const nlohmann::json* Find(std::string_view key) const;
  void Complain(std::string_view key, const char* expected, const nlohmann::json& got) const;
  GameObject* Resolve(const std::string& path, std::string_view key) const;

  const nlohmann::json& fields_;
  GameObject* root_;
  // A record of `parent`'s list `key`; its place too is made only when asked for.
  FieldReader(const nlohmann::json& fields, const FieldReader& parent, std::string_view key,
              size_t index);
  std::string RecordPlace(std::string_view key, size_t index) const;

  mutable std::string where_;
  mutable const Template* node_ = nullptr;  // until where_ is made from it
  size_t component_ = 0;
  mutable bool record_ = false;  // where_ still needs recordKey_[recordIndex_] added
  std::string recordKey_;
  size_t recordIndex_ = 0;
};

}  // namespace engine
