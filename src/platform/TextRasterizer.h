#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Text.h"
#include "engine/Texture.h"
#include "platform/FontTable.h"

namespace platform {

// Turns a label's text into a picture: shaped (HarfBuzz through SDL2_ttf), in the language's
// own font, with the rich-text colour tags (<color=green>...</color>) and "\n" line breaks of
// the text tables. Right-to-left scripts run right to left. Pictures are cached by content.
//
// A label's box bounds its text: lines break at spaces (and between the characters of scripts
// written without them) to stay within its width, and only text that still does not fit (a
// word wider than the box, more lines than its height holds) is drawn smaller.
//
// The picture is RGBA8 with straight (not premultiplied) alpha, rows bottom-up; transparent
// pixels keep the text's colour so filtering leaves no dark fringe. It is just big enough for
// the lines (font height each) plus one pixel of padding, at most kMaxPictureSide a side.
// Single-threaded: call from the thread that draws.
class TextRasterizer {
 public:
  static constexpr std::size_t kMaxTextBytes = 4096;  // longer text is cut (player names...)
  static constexpr int kMaxPictureSide = 4096;        // larger pictures are clipped
  static constexpr int kMinPixelSize = 4;
  static constexpr int kMaxPixelSize = 512;

  struct Request {
    std::string_view text;
    int language = 0;         // index into the interface languages
    bool secondFont = false;  // the language's second font
    int pixelSize = 32;       // font size in window pixels
    glm::vec4 color{1.0f};    // colour of untagged text; its alpha also fades tagged text
    engine::Text::Align alignment = engine::Text::Align::Center;
    glm::ivec2 box{0};  // the label's box in window pixels; 0 leaves that side unbounded
  };

  // How a request's text lays out in its box.
  struct Fit {
    int pixelSize = 0;  // the size drawn: the requested one unless the text had to shrink
    int lines = 0;
    glm::ivec2 size{0};  // of the picture
  };

  virtual ~TextRasterizer() = default;
  // Null when the text is empty or no font could be opened (logged once).
  virtual std::shared_ptr<const engine::Texture> Render(const Request& request) = 0;
  // The layout Render would draw, without drawing it; all zero when nothing would be drawn.
  virtual Fit Measure(const Request& /*request*/) { return {}; }

  // The family and style of the font a language's text is drawn in ("Noto Sans CJK JP Bold"),
  // empty when none opens. The settings screen draws each language's name with
  // Request::language set to that language, so the name shows in its own font.
  virtual std::string FontNameFor(int /*language*/, bool /*second*/) { return {}; }
};

// The rasterizer over SDL2_ttf and the fonts the table names; null (and a log line) when
// SDL2_ttf cannot start. The table is usually FontTable::Load(content / "fonts.json").
std::unique_ptr<TextRasterizer> CreateTextRasterizer(FontTable fonts);
// The same with the built-in table (the Noto fonts of fonts-noto-core and fonts-noto-cjk).
std::unique_ptr<TextRasterizer> CreateTextRasterizer();

// A line of marked-up text after the tags are read: its characters and each one's colour.
struct StyledLine {
  std::u32string text;
  std::vector<glm::vec4> colors;  // one per character
};

// Reads the colour tags and line breaks of a label. <color=NAME>, <color=#RRGGBB> and
// <color=#RRGGBBAA> nest and end with </color>; an unclosed tag lasts to the end. Anything else
// in angle brackets is text. A newline or the two characters \n break the line. Invalid UTF-8
// becomes U+FFFD; control characters are dropped and tabs become spaces.
std::vector<StyledLine> ParseRichText(std::string_view text, const glm::vec4& color);

}  // namespace platform
