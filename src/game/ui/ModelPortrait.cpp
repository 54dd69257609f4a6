/*
 * Draws a model of simple shapes into a texture on the CPU. Collect walks the object tree and
 * turns each visible mesh into a Primitive with its matrices; ModelPortrait fits the bounds of
 * them all into the picture and casts parallel rays, four per pixel. Hit works on a unit shape, so
 * rays are moved into each part's local space while their distances stay comparable between parts.
 * The cost grows with pixels times parts.
 */
#include "game/ui/ModelPortrait.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/MeshRenderer.h"
#include "engine/Transform.h"

namespace {

enum class Shape { kBox, kSphere, kCylinder };

struct Primitive {
  Shape shape = Shape::kBox;
  glm::mat4 toView{1.0f};  // unit shape (-0.5..0.5) to view space
  glm::mat4 toLocal{1.0f};
  glm::mat3 normalToView{1.0f};
  glm::vec3 color{1.0f};
};

// Infinity stands for no hit, so a miss can never be nearer than a real hit.
constexpr float kMiss = std::numeric_limits<float>::infinity();

// Nearest hit of the ray o + t d with the unit shape, and its normal there.
float Hit(Shape shape, glm::vec3 o, glm::vec3 d, glm::vec3& normal) {
  if (shape == Shape::kSphere) {
    // The quadratic uses half of the usual b, so the factors 2 and 4 drop out. With o = (0, 0, 2)
    // and d = (0, 0, -1): b = -2, c = 3.75, disc = 0.25 and t = 1.5, the front of the sphere of
    // radius 0.5.
    const float b = glm::dot(o, d), c = glm::dot(o, o) - 0.25f, a = glm::dot(d, d);
    const float disc = b * b - a * c;
    if (disc < 0.0f) return kMiss;
    const float t = (-b - std::sqrt(disc)) / a;
    normal = o + t * d;
    return t;
  }
  // The ray is clipped to the range inside all slabs: the box uses three, the cylinder only the y
  // slab for its caps. The axis that last raised tNear is the face that was hit.
  float tNear = -kMiss, tFar = kMiss;
  int axis = 0;
  for (int i = 0; i < 3; ++i) {
    if (shape == Shape::kCylinder && i != 1) continue;  // the round sides come below
    // A ray parallel to the slab would divide by zero; it either misses or is not limited by this
    // slab.
    if (std::abs(d[i]) < 1e-8f) {
      if (std::abs(o[i]) > 0.5f) return kMiss;
      continue;
    }
    float t0 = (-0.5f - o[i]) / d[i], t1 = (0.5f - o[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > tNear) {
      tNear = t0;
      axis = i;
    }
    tFar = std::min(tFar, t1);
  }
  bool side = false;
  if (shape == Shape::kCylinder) {
    const float a = d.x * d.x + d.z * d.z, b = o.x * d.x + o.z * d.z,
                c = o.x * o.x + o.z * o.z - 0.25f;
    // The ray runs along the cylinder's axis: outside the circle it misses, inside it only the
    // caps count.
    if (a < 1e-8f) {
      if (c > 0.0f) return kMiss;
    } else {
      const float disc = b * b - a * c;
      if (disc < 0.0f) return kMiss;
      const float r = std::sqrt(disc);
      const float t0 = (-b - r) / a, t1 = (-b + r) / a;
      if (t0 > tNear) {
        tNear = t0;
        side = true;
      }
      tFar = std::min(tFar, t1);
    }
  }
  // The ranges do not overlap, so the ray passes the shape by.
  if (tNear > tFar) return kMiss;
  if (side) {
    const glm::vec3 p = o + tNear * d;
    normal = {p.x, 0.0f, p.z};
  } else {
    normal = glm::vec3(0.0f);
    normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  }
  return tNear;
}

void Collect(const engine::Transform& node, const glm::mat4& rootInverse, const glm::mat4& view,
             bool root, std::vector<Primitive>& out) {
  const engine::GameObject& object = node.gameObject();
  // A hidden child drops its whole subtree, but the root is drawn even when it is itself inactive.
  if (!root && !object.activeSelf()) return;
  if (const auto* mesh = object.GetComponent<engine::MeshRenderer>();
      mesh && mesh->enabled() && mesh->color.a > 0.0f) {
    Primitive p;
    p.shape = mesh->mesh == "sphere"     ? Shape::kSphere
              : mesh->mesh == "cylinder" ? Shape::kCylinder
                                         : Shape::kBox;
    // The size is kept at 0.001 or more, so that a flat mesh does not make the matrix impossible
    // to invert.
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), mesh->offset) *
                            glm::scale(glm::mat4(1.0f), glm::max(mesh->size, glm::vec3(1e-3f)));
    // The root's inverse cancels the model's own placement in the scene, leaving only the pose of
    // its parts.
    p.toView = view * rootInverse * node.localToWorldMatrix() * local;
    p.toLocal = glm::inverse(p.toView);
    // Normals need the inverse transpose, or uneven scaling would tilt them off the surface.
    p.normalToView = glm::transpose(glm::mat3(p.toLocal));
    p.color = glm::vec3(mesh->color);
    out.push_back(p);
  }
  for (const engine::Transform* child : node.children())
    Collect(*child, rootInverse, view, false, out);
}

}  // namespace

Picture ModelPortrait(const engine::GameObject& model, const glm::quat& view, glm::ivec2 size) {
  std::vector<Primitive> parts;
  const engine::Transform& root = model.transform();
  Collect(root, glm::inverse(root.localToWorldMatrix()), glm::mat4_cast(view), true, parts);
  auto picture = std::make_shared<engine::Texture>();
  picture->name = model.name() + "Portrait";
  picture->width = std::max(size.x, 1);
  picture->height = std::max(size.y, 1);
  // All zeros is fully transparent, which stays wherever no ray hits.
  picture->pixels.assign(static_cast<size_t>(picture->width * picture->height * 4), 0);
  if (parts.empty()) return picture;

  // The bounds of every part's corners in view space, for the fit.
  glm::vec3 low(kMiss), high(-kMiss);
  for (const Primitive& p : parts) {
    for (int corner = 0; corner < 8; ++corner) {
      const glm::vec4 c{corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                        corner & 4 ? 0.5f : -0.5f, 1.0f};
      const glm::vec3 v = glm::vec3(p.toView * c);
      low = glm::min(low, v);
      high = glm::max(high, v);
    }
  }
  const glm::vec2 extent = glm::max(glm::vec2(high - low), glm::vec2(1e-3f));
  // The tighter side decides. For a 100 by 200 picture and a 2 by 2 model: 0.9 * min(50, 100) =
  // 45, so the model is 90 pixels wide.
  const float scale = 0.9f * std::min(picture->width / extent.x, picture->height / extent.y);
  const glm::vec2 centre = 0.5f * (glm::vec2(low) + glm::vec2(high));
  const glm::vec3 light = glm::normalize(glm::vec3(-0.4f, 0.6f, 0.7f));
  constexpr int kSamples = 2;  // per side, to soften the edges
  for (int y = 0; y < picture->height; ++y) {
    for (int x = 0; x < picture->width; ++x) {
      glm::vec3 sum(0.0f);
      float cover = 0.0f;
      for (int s = 0; s < kSamples * kSamples; ++s) {
        // Samples lie at 0.25 and 0.75 of the pixel in each direction.
        const glm::vec2 pixel{x + (s % kSamples + 0.5f) / kSamples,
                              y + (s / kSamples + 0.5f) / kSamples};
        const glm::vec2 at =
            centre + (pixel - 0.5f * glm::vec2(picture->width, picture->height)) / scale;
        // Rays start one unit in front of the nearest corner, so no part lies behind the origin.
        const glm::vec3 origin{at, high.z + 1.0f}, direction{0.0f, 0.0f, -1.0f};
        float best = kMiss;
        glm::vec3 colour(0.0f);
        for (const Primitive& p : parts) {
          glm::vec3 normal;
          // The direction is not normalised after the change of space; that keeps t the same
          // measure for every part.
          const glm::vec3 o = glm::vec3(p.toLocal * glm::vec4(origin, 1.0f));
          const glm::vec3 d = glm::vec3(p.toLocal * glm::vec4(direction, 0.0f));
          const float t = Hit(p.shape, o, d, normal);
          if (t < 0.0f || t >= best) continue;
          best = t;
          const glm::vec3 n = glm::normalize(p.normalToView * normal);
          // A surface turned away from the light keeps 45% of its colour, one facing it the full
          // colour.
          colour = p.color * (0.45f + 0.55f * std::max(0.0f, glm::dot(n, light)));
        }
        if (best == kMiss) continue;
        sum += colour;
        cover += 1.0f;
      }
      if (cover == 0.0f) continue;
      std::uint8_t* out = &picture->pixels[static_cast<size_t>((y * picture->width + x) * 4)];
      // The colour is averaged over the hits alone and alpha carries the coverage, so edges do not
      // darken: one hit of four gives alpha 64.
      const glm::vec3 c = glm::clamp(sum / cover, 0.0f, 1.0f);
      for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint8_t>(c[i] * 255.0f + 0.5f);
      out[3] = static_cast<std::uint8_t>(255.0f * cover / (kSamples * kSamples) + 0.5f);
    }
  }
  return picture;
}
