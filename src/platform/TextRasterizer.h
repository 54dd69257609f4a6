#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/Text.h"
#include "engine/Texture.h"

namespace platform {

// Turns a label's text into a picture: shaped (HarfBuzz through SDL2_ttf), in the language's
// own font, with the rich-text colour tags (<color=green>...</color>) and "\n" line breaks of
// the text tables. Right-to-left scripts run right to left. Pictures are cached by content.
class TextRasterizer {
 public:
  struct Request {
    std::string_view text;
    int language = 0;         // index into the interface languages
    bool secondFont = false;  // the language's second font
    int pixelSize = 32;       // font size in window pixels
    glm::vec4 color{1.0f};    // colour of untagged text
    engine::Text::Align alignment = engine::Text::Align::Center;
  };

  virtual ~TextRasterizer() = default;
  // Null when the text is empty or no font could be opened (logged once).
  virtual std::shared_ptr<const engine::Texture> Render(const Request& request) = 0;
};

// The rasterizer over SDL2_ttf and the Noto fonts installed on the system; null (and a log
// line) when SDL2_ttf cannot start.
std::unique_ptr<TextRasterizer> CreateTextRasterizer();

}  // namespace platform
