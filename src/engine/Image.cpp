/*
 * Loads an image's tint and fill settings from saved fields; any fillMethod other than "radial"
 * means horizontal.
 */
#include "engine/Image.h"

#include "engine/FieldReader.h"

namespace engine {

void Image::ReadFields(const FieldReader& fields) {
  color = fields.Vec4("color", color);
  fillAmount = fields.Float("fillAmount", fillAmount);
  fillMethod =
      fields.String("fillMethod", "horizontal") == "radial" ? Fill::Radial : Fill::Horizontal;
}

}  // namespace engine
