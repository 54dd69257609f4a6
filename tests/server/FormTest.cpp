/*
 * Checks how Form::Decode turns a URL-encoded body into an ordered list of fields, and which
 * bodies it refuses with which message. A table of bodies covers escapes, empty parts, lengths and
 * repeated names, and a separate test covers the number of fields.
 */
#include "Form.h"

#include <gtest/gtest.h>

namespace score {
namespace {

struct DecodeCase {
  std::string body;
  std::vector<std::pair<std::string, std::string>> fields;  // empty with `error` set: refused
  std::string error;
};

TEST(FormTest, DecodesOrRefusesEachBody) {
  // The longest value accepted is 4096 bytes; the table also tries one byte more, which is
  // refused.
  const std::string longValue(4096, 'v');
  const DecodeCase cases[] = {
      {"", {}, ""},
      {"a=1&b=2", {{"a", "1"}, {"b", "2"}}, ""},
      {"name=Ann+Lee&x=%41%62%3b%0A", {{"name", "Ann Lee"}, {"x", "Ab;\n"}}, ""},
      {"a=%2B%25+", {{"a", "+% "}}, ""},
      {"flag&b=", {{"flag", ""}, {"b", ""}}, ""},
      {"a=1&&b=2&", {{"a", "1"}, {"b", "2"}}, ""},
      {"a=x=y", {{"a", "x=y"}}, ""},
      {"a=%00", {{"a", std::string(1, '\0')}}, ""},
      {"v=" + longValue, {{"v", longValue}}, ""},
      {"v=" + longValue + "v", {}, "bad field value"},
      {"a=%", {}, "bad field value"},
      {"a=%4", {}, "bad field value"},
      {"a=%4g", {}, "bad field value"},
      {"a=%%41", {}, "bad field value"},
      {"%zz=1", {}, "bad field name"},
      {"=1", {}, "bad field name"},
      {std::string(65, 'k') + "=1", {}, "bad field name"},
      {"a=1&a=2", {}, "repeated field"},
  };
  for (const DecodeCase& c : cases) {
    std::string error;
    const auto form = Form::Decode(c.body, &error);
    // Cut short so that a failure on a 4096-byte value stays readable.
    const std::string shown = c.body.substr(0, 40);
    if (!c.error.empty()) {
      EXPECT_FALSE(form) << shown;
      EXPECT_EQ(error, c.error) << shown;
      continue;
    }
    ASSERT_TRUE(form) << shown << ": " << error;
    // Stops the test on a wrong count, since the loop below indexes both lists together. It also
    // compares them in order.
    ASSERT_EQ(form->fields().size(), c.fields.size()) << shown;
    for (size_t i = 0; i < c.fields.size(); ++i) {
      EXPECT_EQ(form->fields()[i].key, c.fields[i].first) << shown;
      EXPECT_EQ(form->fields()[i].value, c.fields[i].second) << shown;
    }
  }
}

TEST(FormTest, RefusesMoreFieldsThanItsLimit) {
  std::string body;
  // The trailing & adds no field, so this body holds exactly 32, the limit. Appending one more
  // makes 33.
  for (int i = 0; i < 32; ++i) body += "f" + std::to_string(i) + "=1&";
  std::string error;
  EXPECT_TRUE(Form::Decode(body, &error));
  EXPECT_FALSE(Form::Decode(body + "one=more", &error));
  EXPECT_EQ(error, "too many fields");
}

}  // namespace
}  // namespace score
