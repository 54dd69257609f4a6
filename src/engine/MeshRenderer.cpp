/*
 * Loads a mesh renderer's look from its fields, with the current values as fallbacks.
 */
#include "engine/MeshRenderer.h"

#include "engine/Engine.h"
#include "engine/FieldReader.h"

namespace engine {

void MeshRenderer::ReadFields(const FieldReader& fields) {
  mesh = fields.String("mesh", mesh);
  size = fields.Vec3("size", size);
  offset = fields.Vec3("offset", offset);
  color = fields.Vec4("color", color);
  outline = fields.String("outline", outline);
  // A missing or empty name leaves the material as it was.
  if (const std::string name = fields.String("material", ""); !name.empty()) {
    material = Engine::Get().material(name);
  }
}

}  // namespace engine
