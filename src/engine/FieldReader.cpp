/*
 * Turns JSON fields into typed values and carries on past wrong types: a missing or null field
 * gives the fallback or an empty result, and a value of the wrong kind does the same but is also
 * recorded as a fault. Faults gather in one process-wide list that outlives the readers, so a
 * caller can read everything and ask once at the end. Names of the right type that lead to
 * nothing, such as an object path or a template, are only logged, and only when the reader has a
 * root. The text telling where a field sits is built when a message first needs it.
 */
#include "engine/FieldReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

namespace {

// Only the first fault keeps its text; later ones just raise the count.
struct FaultList {
  std::string first;
  int count = 0;
};

FaultList& Faults() {
  static FaultList faults;
  return faults;
}

std::string Place(const std::string& where, std::string_view key) {
  return ContentPlace(where, key);
}

}  // namespace

// From "shop.json" and "items[2]" comes "shop.json: items[2]"; adding "price" to that gives
// "shop.json: items[2].price". The first ": " in the text is what tells the two forms apart. An
// empty where leaves the bare key.
std::string ContentPlace(std::string_view where, std::string_view key) {
  if (where.empty()) return std::string(key);
  // "file: place" gets ".key"; a bare file name gets ": key".
  const bool hasPlace = where.find(": ") != std::string_view::npos;
  return std::string(where) + (hasPlace ? "." : ": ") + std::string(key);
}

std::string JsonErrorText(const std::exception& error) {
  std::string_view text = error.what();
  if (text.starts_with("[json.exception.")) {
    const size_t end = text.find("] ");
    if (end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

void ContentFaults::Report(std::string message) {
  FaultList& faults = Faults();
  if (faults.count++ == 0) faults.first = std::move(message);
}

bool ContentFaults::Any() {
  return Faults().count > 0;
}

// Empty until something is reported. The reference is to the list's own string, so Clear empties
// it for whoever still holds it.
const std::string& ContentFaults::First() {
  return Faults().first;
}

int ContentFaults::Count() {
  return Faults().count;
}

void ContentFaults::Clear() {
  Faults() = {};
}

namespace {

// Whole numbers beyond int are no whole number this game can hold.
bool IsInt(const nlohmann::json& v) {
  // Unsigned values go first because is_number_integer is true for them too, and reading
  // 18446744073709551615 as int64 would turn it into -1. A number written 3.0 is stored as
  // floating and refused.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= std::uint64_t{INT32_MAX};
  if (!v.is_number_integer()) return false;
  const auto n = v.get<std::int64_t>();
  return n >= INT32_MIN && n <= INT32_MAX;
}

}  // namespace

// Whole numbers pass as well. The range is checked on the double, before narrowing: 1e39 is finite
// there but has no finite float.
bool IsContentFloat(const nlohmann::json& v) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// Completes messages of the form "expected X, got Y". Numbers are told apart further so the
// message shows why one was refused: for an Int field, 2.5 is "a number with a fraction" and
// 3000000000 "a number out of range".
std::string JsonKind(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_float:
      return IsContentFloat(value) ? "a number with a fraction" : "a number out of range";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return IsInt(value) ? "a number" : "a number out of range";
    default:
      return "something else";
  }
}

FieldReader::FieldReader(const nlohmann::json& fields, GameObject* root, std::string_view where)
    : fields_(fields), root_(root), where_(where) {}

// Keeps a pointer to the node instead of a text, so the node must stay alive until where() has
// been called or the reader is gone.
FieldReader::FieldReader(const nlohmann::json& fields, GameObject* root, const Template& node,
                         size_t component)
    : fields_(fields), root_(root), node_(&node), component_(component) {}

// Makes the reader for one item of a list. If the parent is itself a record whose place is still
// unbuilt, parent.where() builds it now, as there is room for only one pending key and index.
// Otherwise the parent's text or node is taken over and stays unbuilt.
FieldReader::FieldReader(const nlohmann::json& fields, const FieldReader& parent,
                         std::string_view key, size_t index)
    : fields_(fields),
      root_(parent.root_),
      // A record of a record names its parent's place now; the usual one keeps it lazy too.
      where_(parent.record_ ? parent.where() : parent.where_),
      node_(parent.record_ ? nullptr : parent.node_),
      component_(parent.component_),
      record_(true),
      recordKey_(key),
      recordIndex_(index) {}

std::string FieldReader::RecordPlace(std::string_view key, size_t index) const {
  return Place(where(), std::string(key) + "[" + std::to_string(index) + "]");
}

// Builds the text once and then returns the stored one. The node's place comes first, as the
// record's key is added to it. record_ must be cleared before RecordPlace, which calls where()
// again and would otherwise recurse without end.
const std::string& FieldReader::where() const {
  if (node_) {
    where_ = node_->FieldsPlace(component_);
    node_ = nullptr;
  }
  if (record_) {
    record_ = false;
    where_ = RecordPlace(recordKey_, recordIndex_);
  }
  return where_;
}

// A field set to null counts as absent, so content can name a field and still get the fallback. If
// fields_ is not an object, every lookup comes back empty.
const nlohmann::json* FieldReader::Find(std::string_view key) const {
  if (!fields_.is_object()) return nullptr;
  auto it = fields_.find(key);
  return it == fields_.end() || it->is_null() ? nullptr : &*it;
}

bool FieldReader::Has(std::string_view key) const {
  return Find(key) != nullptr;
}

// Recorded with or without a root, so a check that builds no tree still finds wrong types.
void FieldReader::Fault(std::string_view key, std::string_view what) const {
  ContentFaults::Report(Place(where(), key) + ": " + std::string(what));
}

void FieldReader::Warn(std::string_view key, std::string_view what) const {
  if (!root_) return;  // the start-up check: the real build says it, once
  Log::Warning(Place(where(), key), ": ", what);
}

void FieldReader::Complain(std::string_view key, const char* expected,
                           const nlohmann::json& got) const {
  Fault(key, std::string("expected ") + expected + ", got " + JsonKind(got));
}

// Absent is normal and silent; present but wrong is a fault. Float, Bool and String follow the
// same pattern.
int FieldReader::Int(std::string_view key, int fallback) const {
  const auto* v = Find(key);
  if (!v) return fallback;
  if (IsInt(*v)) return v->get<int>();
  Complain(key, "a whole number", *v);
  return fallback;
}

float FieldReader::Float(std::string_view key, float fallback) const {
  const auto* v = Find(key);
  if (!v) return fallback;
  if (IsContentFloat(*v)) return v->get<float>();
  Complain(key, "a number", *v);
  return fallback;
}

bool FieldReader::Bool(std::string_view key, bool fallback) const {
  const auto* v = Find(key);
  if (!v) return fallback;
  if (v->is_boolean()) return v->get<bool>();
  Complain(key, "true or false", *v);
  return fallback;
}

std::string FieldReader::String(std::string_view key, std::string_view fallback) const {
  const auto* v = Find(key);
  if (!v) return std::string(fallback);
  if (v->is_string()) return v->get<std::string>();
  Complain(key, "a string", *v);
  return std::string(fallback);
}

namespace {
// The result is built aside and written to out only when every part is good, so a bad third number
// cannot leave out half changed. The length must match exactly: [1, 2] is no vec3.
template <int N>
bool ReadVector(const nlohmann::json& v, glm::vec<N, float>& out) {
  if (!v.is_array() || v.size() != N) return false;
  glm::vec<N, float> result;
  for (int i = 0; i < N; ++i) {
    if (!IsContentFloat(v[static_cast<size_t>(i)])) return false;
    result[i] = v[static_cast<size_t>(i)].get<float>();
  }
  out = result;
  return true;
}
}  // namespace

// fallback is a copy that also serves as the output: ReadVector overwrites it on success and
// leaves it alone on failure, so returning it is right either way. Vec3 and Vec4 work alike.
glm::vec2 FieldReader::Vec2(std::string_view key, glm::vec2 fallback) const {
  const auto* v = Find(key);
  if (v && !ReadVector<2>(*v, fallback)) Complain(key, "[x, y]", *v);
  return fallback;
}

glm::vec3 FieldReader::Vec3(std::string_view key, glm::vec3 fallback) const {
  const auto* v = Find(key);
  if (v && !ReadVector<3>(*v, fallback)) Complain(key, "[x, y, z]", *v);
  return fallback;
}

glm::vec4 FieldReader::Vec4(std::string_view key, glm::vec4 fallback) const {
  const auto* v = Find(key);
  if (v && !ReadVector<4>(*v, fallback)) Complain(key, "[r, g, b, a]", *v);
  return fallback;
}

namespace {

// The items of a list that pass `accept`; the others are faults at "key[i]".
template <class T, class Accept, class Get>
std::vector<T> ReadList(const FieldReader& reader, const nlohmann::json* v, std::string_view key,
                        const char* expected, Accept accept, Get get) {
  std::vector<T> out;
  if (!v) return out;
  if (!v->is_array()) {
    reader.Fault(key, "expected an array, got " + JsonKind(*v));
    return out;
  }
  // Bad items are left out, not replaced, so later ones move up: for Ints, [1, "x", 3] gives {1,
  // 3} and a fault at key[1]. A caller must not match result positions with those in the content.
  for (size_t i = 0; i < v->size(); ++i) {
    const auto& item = (*v)[i];
    if (accept(item)) {
      out.push_back(get(item));
    } else {
      reader.Fault(std::string(key) + "[" + std::to_string(i) + "]",
                   std::string("expected ") + expected + ", got " + JsonKind(item));
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> FieldReader::Strings(std::string_view key) const {
  return ReadList<std::string>(
      *this, Find(key), key, "a string", [](const auto& v) { return v.is_string(); },
      [](const auto& v) { return v.template get<std::string>(); });
}

std::vector<int> FieldReader::Ints(std::string_view key) const {
  return ReadList<int>(*this, Find(key), key, "a whole number", IsInt,
                       [](const auto& v) { return v.template get<int>(); });
}

std::vector<float> FieldReader::Floats(std::string_view key) const {
  return ReadList<float>(*this, Find(key), key, "a number", IsContentFloat,
                         [](const auto& v) { return v.template get<float>(); });
}

// Gives one reader per object in the list, sharing this reader's root. Other items are reported
// and skipped, but the readers keep the index from the content, so their messages point at the
// right item.
std::vector<FieldReader> FieldReader::Records(std::string_view key) const {
  std::vector<FieldReader> out;
  const auto* v = Find(key);
  if (!v) return out;
  if (!v->is_array()) {
    Complain(key, "an array", *v);
    return out;
  }
  for (size_t i = 0; i < v->size(); ++i) {
    if ((*v)[i].is_object())
      out.push_back(FieldReader((*v)[i], *this, key, i));
    else
      ContentFaults::Report(RecordPlace(key, i) + ": expected an object, got " + JsonKind((*v)[i]));
  }
  return out;
}

// Null stands for both absent and wrong; only the second leaves a fault.
const nlohmann::json* FieldReader::Record(std::string_view key) const {
  const auto* v = Find(key);
  if (v && !v->is_object()) {
    Complain(key, "an object", *v);
    return nullptr;
  }
  return v;
}

// Accepts an index or an exact name. With the names low and high, "high" and 1 both give 1, while
// 2 is a fault reading "expected one of low, high, got 2". The fallback is returned unchecked, so
// it may lie outside the names to mean none.
int FieldReader::Choice(std::string_view key, std::span<const char* const> names,
                        int fallback) const {
  const auto* v = Find(key);
  if (!v) return fallback;
  if (IsInt(*v)) {
    const int n = v->get<int>();
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (n >= 0 && static_cast<size_t>(n) < names.size()) return n;
  } else if (v->is_string()) {
    for (size_t i = 0; i < names.size(); ++i) {
      if (v->get_ref<const std::string&>() == names[i]) return static_cast<int>(i);
    }
  }
  std::string known;
  for (const char* name : names) known += (known.empty() ? "" : ", ") + std::string(name);
  Fault(key, "expected one of " + known + ", got " + v->dump());
  return fallback;
}

// Paths start at the root, and "." is the root itself. Without a root nothing can be looked up, so
// the answer is null and no warning is given.
GameObject* FieldReader::Resolve(const std::string& path, std::string_view key) const {
  if (!root_) return nullptr;
  if (path == ".") return root_;
  Transform* found = root_->transform().Find(path);
  if (!found) Warn(key, "names " + path + ", which is not in the tree");
  return found ? &found->gameObject() : nullptr;
}

GameObject* FieldReader::Object(std::string_view key) const {
  const auto* v = Find(key);
  if (!v) return nullptr;
  // Checked before Resolve looks at the root, so a path of the wrong type is a fault even when
  // there is no tree.
  if (!v->is_string()) {
    Complain(key, "an object path", *v);
    return nullptr;
  }
  return Resolve(v->get<std::string>(), key);
}

// Paths that lead nowhere are dropped, so the result can be shorter than the list and holds no
// nulls.
std::vector<GameObject*> FieldReader::Objects(std::string_view key) const {
  std::vector<GameObject*> out;
  for (const std::string& path : Strings(key)) {
    if (GameObject* object = Resolve(path, key)) out.push_back(object);
  }
  return out;
}

// An absent field and an empty name both mean no template and give null silently; only a name the
// library lacks is warned about.
std::shared_ptr<const Template> FieldReader::TemplateRef(std::string_view key) const {
  const std::string name = String(key, "");
  if (name.empty()) return nullptr;
  auto found = Engine::Get().templates.Find(name);
  if (!found) Warn(key, "names the unknown template " + name);
  return found;
}

// Treats absent, empty and unknown names as TemplateRef does, but looks in the sound library.
std::shared_ptr<const AudioClip> FieldReader::Clip(std::string_view key) const {
  const std::string name = String(key, "");
  if (name.empty()) return nullptr;
  auto found = Engine::Get().sounds.Find(name);
  if (!found) Warn(key, "names the unknown sound " + name);
  return found;
}

}  // namespace engine
