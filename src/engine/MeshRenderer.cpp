#include "engine/MeshRenderer.h"

#include "engine/FieldReader.h"

namespace engine {

void MeshRenderer::ReadFields(const FieldReader& fields) {
  mesh = fields.String("mesh", mesh);
  size = fields.Vec3("size", size);
  offset = fields.Vec3("offset", offset);
  color = fields.Vec4("color", color);
  outline = fields.String("outline", outline);
}

}  // namespace engine
