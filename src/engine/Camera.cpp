/*
 * Loads a camera's settings from template data, turning the culling mask's layer names into bits.
 */
#include "engine/Camera.h"

#include "engine/Engine.h"
#include "engine/FieldReader.h"

namespace engine {

void Camera::ReadFields(const FieldReader& fields) {
  fieldOfView = fields.Float("fieldOfView", fieldOfView);
  nearClipPlane = fields.Float("nearClipPlane", nearClipPlane);
  farClipPlane = fields.Float("farClipPlane", farClipPlane);
  backgroundColor = fields.Vec4("backgroundColor", backgroundColor);
  clearWithSky = fields.Bool("clearWithSky", clearWithSky);
  depth = fields.Float("depth", depth);
  const std::vector<std::string> layerNames = fields.Strings("cullingMask");
  if (!layerNames.empty()) {
    // The default mask has every bit set, so it is cleared before the named layers are added; an
    // empty list leaves the mask as it was.
    cullingMask = 0;
    for (const auto& name : layerNames) cullingMask |= Layers::Mask(layers().NameToLayer(name));
  }
}

}  // namespace engine
