#pragma once

// Fitting translated texts into the boxes laid out for them: every language runs to its own
// length, so captions shrink and long texts break into lines.
#include <algorithm>
#include <string>

#include <glm/glm.hpp>

#include "engine/Text.h"

// Breaks a text at spaces into lines of at most `width` visible characters (colour tags do not
// count), for labels that do not wrap by themselves. Texts without spaces are left whole.
inline std::string WrapText(const std::string& text, size_t width) {
  std::string out;
  size_t line = 0;
  size_t lastSpace = std::string::npos;
  bool inTag = false;
  for (char c : text) {
    if (c == '\n') line = 0;
    if (c == '<') inTag = true;
    out += c;
    if (inTag) {
      if (c == '>') inTag = false;
      continue;
    }
    if (c == ' ') lastSpace = out.size() - 1;
    // Count characters, not UTF-8 continuation bytes.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\n') ++line;
    if (line > width && lastSpace != std::string::npos) {
      out[lastSpace] = '\n';
      line = 0;
      for (size_t i = lastSpace + 1; i < out.size(); ++i)
        if ((static_cast<unsigned char>(out[i]) & 0xC0) != 0x80) ++line;
      lastSpace = std::string::npos;
    }
  }
  return out;
}

// Sets a button's caption, shrinking long ones to stay inside a box of that size; wide scripts
// (one character a full square) count double.
inline void FitCaption(engine::Text& text, const std::string& caption, glm::vec2 size) {
  float width = 0.0f;
  for (size_t i = 0; i < caption.size();) {
    const auto lead = static_cast<unsigned char>(caption[i]);
    const size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    width += bytes >= 3 ? 1.8f : 1.0f;
    i += bytes;
  }
  text.text = caption;
  text.fontSize = std::min(size.y * 0.42f, 1.7f * size.x / std::max(width, 1.0f));
}
