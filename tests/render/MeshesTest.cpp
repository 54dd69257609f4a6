// The procedural meshes, on the CPU: no display needed.

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/GameContent.h"
#include "platform/GlShaders.h"
#include "platform/Meshes.h"
#include "support/TestWorld.h"

using platform::BuildMesh;
using platform::MeshVertex;

namespace {

// Positive when the faces point out of the shape (the divergence theorem on the triangles).
float SignedVolume(const std::vector<MeshVertex>& mesh) {
  float volume = 0.0f;
  for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
    volume += glm::dot(mesh[i].position, glm::cross(mesh[i + 1].position, mesh[i + 2].position));
  }
  return volume / 6.0f;
}

}  // namespace

TEST(Meshes, EveryMeshIsFlatShadedOutwardAndFitsTheUnitCube) {
  for (std::string_view name : platform::MeshNames()) {
    SCOPED_TRACE(std::string(name));
    std::vector<MeshVertex> mesh;
    ASSERT_TRUE(BuildMesh(name, mesh));
    ASSERT_FALSE(mesh.empty());
    ASSERT_EQ(mesh.size() % 3, 0u);
    glm::vec3 low(1e9f), high(-1e9f);
    for (size_t i = 0; i < mesh.size(); i += 3) {
      const glm::vec3 face = glm::cross(mesh[i + 1].position - mesh[i].position,
                                        mesh[i + 2].position - mesh[i].position);
      ASSERT_GT(glm::length(face), 0.0f);
      for (size_t k = i; k < i + 3; ++k) {
        // One normal per face, agreeing with the winding the renderer culls by.
        EXPECT_NEAR(glm::dot(mesh[k].normal, glm::normalize(face)), 1.0f, 1e-3f);
        low = glm::min(low, mesh[k].position);
        high = glm::max(high, mesh[k].position);
      }
    }
    EXPECT_GT(SignedVolume(mesh), 0.0f);
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(low[axis], -0.5f - 1e-4f);
      EXPECT_LE(high[axis], 0.5f + 1e-4f);
    }
    // Its longest side spans the cube, so MeshRenderer.size is the size on screen.
    EXPECT_NEAR(std::max({high.x - low.x, high.y - low.y, high.z - low.z}), 1.0f, 1e-4f);
  }
}

TEST(Meshes, PrimitivesHaveTheirShape) {
  struct Case {
    const char* name;
    float volume;
  };
  const float polygon16 = 0.5f * 16 * 0.25f * std::sin(2.0f * 3.14159265f / 16);  // r = 0.5
  const Case cases[] = {
      {"box", 1.0f},
      {"cylinder", polygon16},
      {"ramp", 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MeshVertex> mesh;
    ASSERT_TRUE(BuildMesh(c.name, mesh));
    EXPECT_NEAR(SignedVolume(mesh), c.volume, 1e-3f);
  }
  // The ramp rises towards +z: its top edge is at the far end.
  std::vector<MeshVertex> ramp;
  BuildMesh("ramp", ramp);
  for (const MeshVertex& v : ramp) {
    if (v.position.y > 0.49f) {
      EXPECT_GT(v.position.z, 0.49f);
    }
  }
  // A coin stands on its edge facing the runner: thin along z once sized, round in x and y.
  std::vector<MeshVertex> coin;
  BuildMesh("coin", coin);
  bool facesRunner = false;
  for (const MeshVertex& v : coin) facesRunner = facesRunner || v.normal.z < -0.999f;
  EXPECT_TRUE(facesRunner);
}

TEST(Meshes, UnknownNamesAreRefused) {
  std::vector<MeshVertex> mesh;
  EXPECT_FALSE(BuildMesh("teapot", mesh));
  EXPECT_TRUE(mesh.empty());
}

class ContentMeshes : public TestWorld {};

// Every mesh and outline the segments name is one the renderer draws, not a fallback box.
TEST_F(ContentMeshes, EveryNamedMeshAndOutlineIsDrawn) {
  GameContent::Load(TRAMBOLT_CONTENT_DIR);
  std::set<std::string> meshes, outlines;
  std::function<void(const engine::Template&)> walk = [&](const engine::Template& node) {
    for (const auto& component : node.components) {
      if (component.type != "MeshRenderer" || !component.fields) continue;
      meshes.insert(component.fields->value("mesh", "box"));
      if (component.fields->contains("outline"))
        outlines.insert(component.fields->value("outline", ""));
    }
    for (const auto& child : node.children) walk(child);
  };
  const auto& templates = engine::Engine::Get().templates.all();
  ASSERT_FALSE(templates.empty());
  for (const auto& [name, source] : templates) walk(*source);
  EXPECT_GE(meshes.size(), 10u);
  for (const std::string& name : meshes) {
    std::vector<MeshVertex> mesh;
    EXPECT_TRUE(BuildMesh(name, mesh)) << name;
  }
  EXPECT_GE(outlines.size(), 8u);
  for (const std::string& name : outlines) {
    bool known = false;
    EXPECT_NE(platform::PatternNamed(name, &known), platform::Pattern::None) << name;
    EXPECT_TRUE(known) << name;
  }
}
