/*
 * Loads a label's fields from template data, offering each current value as the fallback;
 * alignment falls back to "center" instead, and an unrecognized word centres too.
 */
#include "engine/Text.h"

#include "engine/FieldReader.h"

namespace engine {

void Text::ReadFields(const FieldReader& fields) {
  text = fields.String("text", text);
  fontSize = fields.Float("fontSize", fontSize);
  color = fields.Vec4("color", color);
  secondFont = fields.Bool("secondFont", secondFont);
  fontLanguage = fields.Int("fontLanguage", fontLanguage);
  const std::string align = fields.String("alignment", "center");
  alignment = align == "left" ? Align::Left : align == "right" ? Align::Right : Align::Center;
}

}  // namespace engine
