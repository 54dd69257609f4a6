#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Component.h"

namespace engine {

// An interface text label. Holds the text (with its rich-text colour tags); drawing it is
// the interface back end's job, which breaks the lines to stay within the label's rectangle.
class Text : public Component {
 public:
  enum class Align { Left, Center, Right };
  std::string text;
  float fontSize = 32.0f;  // reference pixels
  glm::vec4 color{1.0f};
  Align alignment = Align::Center;
  bool secondFont = false;  // the language's second font, for titles and the loading caption
  int fontLanguage = -1;    // whose faces draw it; -1: the interface language's
  void ReadFields(const FieldReader& fields) override;
};

}  // namespace engine
