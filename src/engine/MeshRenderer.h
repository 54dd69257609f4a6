#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/Material.h"
#include "engine/Renderer.h"

namespace engine {

// Draws one of the renderer's procedural meshes ("box", "cylinder", "ramp", ...) scaled to
// size, in a flat colour. The outline style lets shapes read apart without relying on colour.
class MeshRenderer : public Renderer {
 public:
  std::string mesh = "box";
  glm::vec3 size{1.0f};
  glm::vec3 offset{0.0f};  // local centre of the mesh
  glm::vec4 color{1.0f};
  std::string outline;  // "", "stripes", "dashes", "chevrons", ...
  // A shared material, when the renderer names one; it overrides the colour.
  std::shared_ptr<Material> material;

  void ReadFields(const FieldReader& fields) override;
};

}  // namespace engine
