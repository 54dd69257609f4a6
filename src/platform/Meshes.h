#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

// One corner of a flat-shaded triangle. Shade tells parts of one mesh apart under a single
// colour: below 1 darkens, above 1 mixes towards white (2 is white).
struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  float shade = 1.0f;
};

// Appends the named procedural mesh as triangles whose corners lie in the unit cube centred on
// the origin, wound so cross(b - a, c - a) points out of the shape along the stored normal.
// False, appending nothing, for a name it does not know.
bool BuildMesh(std::string_view name, std::vector<MeshVertex>& out);

// Every name BuildMesh knows, "box" first.
const std::vector<std::string_view>& MeshNames();

}  // namespace platform
