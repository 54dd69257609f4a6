/*
 * Decodes a URL-encoded body into a list of key and value pairs, all or nothing. Decode cuts the
 * text at each '&', splits a piece at its first '=', unescapes both halves within the limits and
 * uses Find to refuse a key already taken.
 */
#include "Form.h"

namespace score {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one key or value; false on a malformed escape or when it grows past maxBytes.
bool DecodePart(std::string_view in, size_t maxBytes, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      c = ' ';
    } else if (c == '%') {
      // Both digits have to be present: in "a%4" the '%' is at 1 and 1 + 2 reaches the size 3, so
      // it is refused.
      if (i + 2 >= in.size()) return false;
      const int high = HexValue(in[i + 1]);
      const int low = HexValue(in[i + 2]);
      if (high < 0 || low < 0) return false;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Tested before the append, so exactly maxBytes fit; an escape such as "%41" counts as one
    // byte, not three.
    if (out.size() == maxBytes) return false;
    out.push_back(c);
  }
  return true;
}

}  // namespace

std::optional<Form> Form::Decode(std::string_view body, std::string* error,
                                 const FormLimits& limits) {
  auto fail = [&](const char* why) -> std::optional<Form> {
    if (error) *error = why;
    return std::nullopt;
  };
  Form form;
  size_t start = 0;
  // An empty body still enters once, finds an empty piece and yields a form with no fields.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) {
      if (end == body.size()) break;
      continue;  // "a=1&&b=2" and a trailing '&' carry no field
    }
    if (form.fields_.size() == limits.maxFields) return fail("too many fields");
    const size_t equals = pair.find('=');
    // Without '=' the whole piece is the key and the value is empty; "a=b=c" has the value "b=c".
    const std::string_view rawKey = pair.substr(0, equals);
    const std::string_view rawValue =
        equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    FormField field;
    if (!DecodePart(rawKey, limits.maxKeyBytes, field.key)) return fail("bad field name");
    if (field.key.empty()) return fail("bad field name");
    if (!DecodePart(rawValue, limits.maxValueBytes, field.value)) return fail("bad field value");
    // Compared after decoding, so "a" and "%61" are the same key.
    if (form.Find(field.key)) return fail("repeated field");
    form.fields_.push_back(std::move(field));
  }
  return form;
}

// The pointer leads into the form's own storage, so it must not outlive the form.
const std::string* Form::Find(std::string_view key) const {
  for (const FormField& field : fields_)
    if (field.key == key) return &field.value;
  return nullptr;
}

}  // namespace score
