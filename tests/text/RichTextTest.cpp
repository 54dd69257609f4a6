/*
 * Checks how marked-up text is split into lines of code points with one colour for each. The
 * helpers turn a parsed result into plain strings, so an expected outcome reads as two words side
 * by side: the characters drawn and a letter for the colour of each. The tests cover tags, alpha,
 * line breaks and damaged UTF-8; no font or picture is involved.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/TextRasterizer.h"

namespace {

using platform::ParseRichText;
using platform::StyledLine;

const glm::vec4 kWhite{1.0f};
const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kBlue{0, 0, 1, 1};

// Gives one byte for one code point, with "?" for those outside ASCII, so positions still match
// the colour letters.
std::string Narrow(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// The characters of every line, "|" between lines.
std::string Text(const std::vector<StyledLine>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += "|";
    out += Narrow(lines[i].text);
  }
  return out;
}

// One letter per character naming its colour: w white, r red, b blue, g green, o orange,
// l lime, ? anything else.
std::string Colours(const StyledLine& line) {
  std::string out;
  for (const auto& c : line.colors) {
    // Allows 0.01 on each channel, about two and a half steps of 255, which absorbs rounding but
    // keeps green at 128 apart from lime at 255.
    const auto near = [&](float r, float g, float b) {
      return std::abs(c.r - r) < 0.01f && std::abs(c.g - g) < 0.01f && std::abs(c.b - b) < 0.01f;
    };
    if (near(1, 1, 1)) {
      out += 'w';
    } else if (near(1, 0, 0)) {
      out += 'r';
    } else if (near(0, 0, 1)) {
      out += 'b';
    } else if (near(0, 128 / 255.0f, 0)) {
      out += 'g';
    } else if (near(1, 165 / 255.0f, 0)) {
      out += 'o';
    } else if (near(0, 1, 0)) {
      out += 'l';
    } else {
      out += '?';
    }
  }
  return out;
}

// The last two strings must have the same length, as each drawn character has one colour letter.
struct TagCase {
  const char* markup;
  const char* text;     // what is drawn
  const char* colours;  // per character, see Colours
};

class ColourTags : public ::testing::TestWithParam<TagCase> {};

// A tag that is understood vanishes from the text, and anything else stays in it as written. For
// "a<color=green>bc</color>d" the text is "abcd" and the colours are "wggw".
TEST_P(ColourTags, ColourTheRightCharactersAndShowTheRestAsText) {
  const auto lines = ParseRichText(GetParam().markup, kWhite);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Narrow(lines[0].text), GetParam().text);
  EXPECT_EQ(Colours(lines[0]), GetParam().colours);
}

// Tags nest: a closing tag goes back to the colour around it, so red, blue and red again give
// "rbr" before the white "w". A closing tag with nothing open is plain text, as the second one in
// "a</color></color>" shows.
INSTANTIATE_TEST_SUITE_P(
    RichText, ColourTags,
    ::testing::Values(
        TagCase{"plain", "plain", "wwwww"}, TagCase{"a<color=green>bc</color>d", "abcd", "wggw"},
        TagCase{"<color=orange>x</color><color=lime>y</color>", "xy", "ol"},
        TagCase{"<color=#FF0000>r</color>", "r", "r"},
        TagCase{"<color=#0000ffff>b</color>", "b", "b"}, TagCase{"<COLOR=Red>r</Color>", "r", "r"},
        TagCase{"<color=\"red\">r</color>", "r", "r"},
        TagCase{"<color=red>a<color=blue>b</color>c</color>d", "abcd", "rbrw"},
        TagCase{"<color=red>open to the end", "open to the end", "rrrrrrrrrrrrrrr"},
        // Not tags: shown as written.
        TagCase{"</color>x", "</color>x", "wwwwwwwww"}, TagCase{"<b>x</b>", "<b>x</b>", "wwwwwwww"},
        TagCase{"<color=nosuch>x", "<color=nosuch>x", "wwwwwwwwwwwwwww"},
        TagCase{"<color=#12345>x", "<color=#12345>x", "wwwwwwwwwwwwwww"},
        TagCase{"<color=#GG0000>x", "<color=#GG0000>x", "wwwwwwwwwwwwwwww"},
        TagCase{"<color=>x", "<color=>x", "wwwwwwwww"},
        TagCase{"<color=red", "<color=red", "wwwwwwwwww"}, TagCase{"<<color=red>x", "<x", "wr"},
        TagCase{"<color=red>a</color></color>", "a</color>", "rwwwwwwww"},
        TagCase{"a < b > c", "a < b > c", "wwwwwwwww"}));

TEST(RichText, TagAlphaIsScaledByTheLabelsAlpha) {
  // The tag's alpha is 0x80, or 128 of 255, and the label's is 0.5, so the product is about 0.251.
  // The untagged letter keeps 0.5.
  const auto lines = ParseRichText("a<color=#FF000080>b</color>", glm::vec4(1, 1, 1, 0.5f));
  ASSERT_EQ(lines[0].colors.size(), 2u);
  EXPECT_FLOAT_EQ(lines[0].colors[0].a, 0.5f);
  EXPECT_NEAR(lines[0].colors[1].a, 0.5f * 128.0f / 255.0f, 1e-4);
  EXPECT_FLOAT_EQ(lines[0].colors[1].r, 1.0f);
}

TEST(RichText, LineBreaks) {
  struct Case {
    const char* markup;
    const char* lines;
  };
  // A break at the end opens one more, empty line: "one\n" gives two lines, and two breaks alone
  // give three. "\r\n" counts as one break.
  const Case cases[] = {
      {"one", "one"},
      {"one\ntwo", "one|two"},
      {"one\\ntwo", "one|two"},  // as written in the text tables
      {"one\r\ntwo", "one|two"},
      {"one\n", "one|"},
      {"\n\n", "||"},
      {"a\\b", "a\\b"},  // other backslashes are text
      {"<color=red>a\nb</color>c", "a|bc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(ParseRichText(c.markup, kWhite)), c.lines) << c.markup;
  }
  // A colour carries over the break.
  const auto lines = ParseRichText("<color=red>a\nb</color>c", kWhite);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Colours(lines[1]), "rw");
}

TEST(RichText, InvalidUtf8BecomesReplacementCharactersAndControlsAreDropped) {
  struct Case {
    // A std::string and not a character pointer, so that a case can hold a zero byte, with its
    // length given.
    std::string bytes;
    std::u32string expected;
  };
  // In the damaged cases here each bad byte becomes one U+FFFD: the three bytes of a surrogate
  // give three. A tab turns into a space, while other control characters and the byte-order mark
  // vanish.
  const Case cases[] = {
      {"\xC3\xA9", U"\u00E9"},
      {"a\xC3", U"a\uFFFD"},                              // cut short at the end
      {"\xE2\x82x", U"\uFFFD\uFFFDx"},                    // cut short before another character
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF\xFE", U"\uFFFD\uFFFD"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {std::string("a\0b", 3), U"ab"},
      {"a\tb\x01\x7F", U"a b"},
      {"\xEF\xBB\xBFx", U"x"},  // byte-order mark
  };
  for (const auto& c : cases) {
    const auto lines = ParseRichText(c.bytes, kWhite);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, c.expected) << ::testing::PrintToString(c.bytes);
    // Renderers pair characters and colours by index, so dropped and replaced bytes must leave
    // both lists equally long.
    EXPECT_EQ(lines[0].colors.size(), lines[0].text.size());
  }
}

}  // namespace
