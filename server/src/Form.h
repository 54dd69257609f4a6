#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace score {

// Limits of the URL-encoded form decoder: anything past them is refused, not cut.
struct FormLimits {
  size_t maxFields = 32;
  size_t maxKeyBytes = 64;      // decoded
  size_t maxValueBytes = 4096;  // decoded
};

struct FormField {
  std::string key;
  std::string value;
};

// A decoded application/x-www-form-urlencoded body: '+' is a space, %XX a byte; a malformed
// escape, an empty key, a repeated key or a limit passed is an error (its reason in *error).
class Form {
 public:
  static std::optional<Form> Decode(std::string_view body, std::string* error,
                                    const FormLimits& limits = {});
  // The value of a field, or nothing when the form has no such field.
  const std::string* Find(std::string_view key) const;
  const std::vector<FormField>& fields() const { return fields_; }

 private:
  std::vector<FormField> fields_;
};

}  // namespace score
