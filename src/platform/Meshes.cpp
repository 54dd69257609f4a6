/*
 * Turns a mesh name into flat-shaded triangles appended to the caller's vector. BuildMesh tries
 * the name as a letter tile first, then looks it up in a table of recipes, each of which draws
 * with a Shape bound to that vector. All the primitives end in Shape's Face, which places a
 * polygon, turns it outwards and cuts it into triangles. Combined shapes are drawn at any
 * convenient size and scaled into the unit cube by a last call to Fit, so Fit has to follow all
 * the drawing. The name and recipe tables are built once, on first use, and stay unchanged
 * afterwards.
 */
#include "platform/Meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;

// Where a primitive goes: its unit shape scaled to size, turned (degrees about x, then y, then
// z) and moved to centre.
glm::mat4 Place(glm::vec3 centre, glm::vec3 size, glm::vec3 turnDegrees = glm::vec3(0.0f)) {
  // Each call multiplies on the right, so a point meets these steps in reverse: scale, turn about
  // x, y, z, then move. Size is therefore measured along the primitive's own axes before any turn.
  // A cylinder of size {1, 0.7, 1} turned 90 degrees about x has its 0.7 length along z.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), centre);
  m = glm::rotate(m, glm::radians(turnDegrees.z), {0, 0, 1});
  m = glm::rotate(m, glm::radians(turnDegrees.y), {0, 1, 0});
  m = glm::rotate(m, glm::radians(turnDegrees.x), {1, 0, 0});
  return glm::scale(m, size);
}

// Convex primitives, each in its own unit space, made of convex faces. Every face is turned to
// face away from its primitive's centre, so the winding and normals come out right whatever
// the placement (mirrored ones too).
class Shape {
 public:
  // Remembers how long the vector was at the start, so Fit moves only this shape's vertices and
  // leaves meshes appended earlier as they were. The vector is held by reference and must outlive
  // the Shape.
  explicit Shape(std::vector<MeshVertex>& out) : out_(out), start_(out.size()) {}

  // A corner's index holds its signs: bit 4 is x, bit 2 is y and bit 1 is z, so corner 5 is (0.5,
  // -0.5, 0.5). Each face lists its corners round the edge, neighbours differing in one bit; a
  // list that crossed the diagonal would fold the polygon. The direction round the edge is free,
  // because Face corrects it.
  void Box(const glm::mat4& place, float shade = 1.0f) {
    static constexpr std::array<std::array<int, 4>, 6> kFaces{
        {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}}};
    std::array<glm::vec3, 8> corners;
    for (int i = 0; i < 8; ++i) {
      corners[i] = {(i & 4) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 1) ? 0.5f : -0.5f};
    }
    for (const auto& face : kFaces) {
      Face(place, {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]}, shade);
    }
  }
  void Box(glm::vec3 centre, glm::vec3 size, float shade = 1.0f) {
    Box(Place(centre, size), shade);
  }

  // Axis along y, from y -0.5 to 0.5; radii at the bottom and the top (0 makes a cone).
  void Cylinder(const glm::mat4& place, int sides, float shade = 1.0f, float bottomRadius = 0.5f,
                float topRadius = 0.5f, float startDegrees = 0.0f) {
    std::vector<glm::vec3> bottom, top;
    for (int i = 0; i < sides; ++i) {
      // With startDegrees 0 the first corner lies on +x. This matters for few sides, where the
      // start angle decides which way the outline points.
      const float a = glm::radians(startDegrees) + 2.0f * kPi * static_cast<float>(i) / sides;
      const glm::vec2 dir{std::cos(a), std::sin(a)};
      bottom.push_back({bottomRadius * dir.x, -0.5f, bottomRadius * dir.y});
      top.push_back({topRadius * dir.x, 0.5f, topRadius * dir.y});
    }
    for (int i = 0; i < sides; ++i) {
      const int j = (i + 1) % sides;
      // At radius 0 that end's corners all fall on one point, so the side becomes a triangle
      // instead of a quad with a repeated corner, and the matching cap below is left out.
      if (topRadius <= 0.0f) {
        Face(place, {bottom[i], bottom[j], top[i]}, shade);
      } else if (bottomRadius <= 0.0f) {
        Face(place, {bottom[i], top[j], top[i]}, shade);
      } else {
        Face(place, {bottom[i], bottom[j], top[j], top[i]}, shade);
      }
    }
    if (bottomRadius > 0.0f) Face(place, bottom, shade);
    if (topRadius > 0.0f) Face(place, top, shade);
  }

  void Sphere(const glm::mat4& place, int segments, int rings, float shade = 1.0f) {
    // Ring 0 is the pole at y 0.5 and ring `rings` the pole at y -0.5. Segment `segments` comes
    // back round to segment 0, which closes the seam without a modulo.
    auto point = [&](int ring, int segment) {
      const float polar = kPi * static_cast<float>(ring) / rings;
      const float a = 2.0f * kPi * static_cast<float>(segment) / segments;
      return 0.5f * glm::vec3(std::sin(polar) * std::cos(a), std::cos(polar),
                              std::sin(polar) * std::sin(a));
    };
    for (int r = 0; r < rings; ++r) {
      for (int s = 0; s < segments; ++s) {
        const glm::vec3 a = point(r, s), b = point(r, s + 1);
        const glm::vec3 c = point(r + 1, s + 1), d = point(r + 1, s);
        // In the first ring a and b are both the top pole, and in the last c and d are both the
        // bottom one, so each takes a triangle. The rings between are flat four-cornered faces. At
        // least two rings are needed for the two poles to have separate triangles.
        if (r == 0) {
          Face(place, {a, c, d}, shade);
        } else if (r == rings - 1) {
          Face(place, {a, b, d}, shade);
        } else {
          Face(place, {a, b, c, d}, shade);
        }
      }
    }
  }

  // A ramp: flat bottom, rising from the bottom edge at z -0.5 to the top edge at z 0.5.
  void Wedge(const glm::mat4& place, float shade = 1.0f) {
    const glm::vec3 a{-0.5f, -0.5f, -0.5f}, b{0.5f, -0.5f, -0.5f};
    const glm::vec3 c{-0.5f, -0.5f, 0.5f}, d{0.5f, -0.5f, 0.5f};
    const glm::vec3 e{-0.5f, 0.5f, 0.5f}, f{0.5f, 0.5f, 0.5f};
    // The slope is the plane y = z, which holds the origin. Measured from there the outward test
    // in Face gives 0 and would leave the slope as listed, and a, b, f, e winds into the solid.
    // From this point, where y is less than z, the test has a clear sign for all five faces.
    const glm::vec3 inside{0.0f, -0.2f, 0.2f};  // the centre lies on the slope
    Face(place, {a, b, d, c}, shade, inside);   // bottom
    Face(place, {c, d, f, e}, shade, inside);   // back wall
    Face(place, {a, b, f, e}, shade, inside);   // slope
    Face(place, {a, c, e}, shade, inside);
    Face(place, {b, d, f}, shade, inside);
  }

  // Scales the whole shape evenly and centres it, so its largest side spans the unit cube.
  void Fit() {
    // The bounds start inside out, so the first vertex sets both of them.
    glm::vec3 low(1e9f), high(-1e9f);
    for (size_t i = start_; i < out_.size(); ++i) {
      low = glm::min(low, out_[i].position);
      high = glm::max(high, out_[i].position);
    }
    const glm::vec3 extent = high - low;
    // One scale for all three axes keeps the proportions and leaves the stored normals true. The
    // mystery box with its raised marks measures 0.86 x 0.8 x 0.86, so it grows by 1 / 0.86 and
    // ends 0.93 high. The 1e-6 floor prevents a division by zero when there is no extent.
    const float scale = 1.0f / std::max({extent.x, extent.y, extent.z, 1e-6f});
    const glm::vec3 centre = 0.5f * (low + high);
    for (size_t i = start_; i < out_.size(); ++i) {
      out_[i].position = (out_[i].position - centre) * scale;
    }
  }

 private:
  // inside: a point within the primitive, in its unit space.
  void Face(const glm::mat4& place, std::vector<glm::vec3> corners, float shade,
            glm::vec3 inside = glm::vec3(0.0f)) {
    // Takes the corners by value because it moves and may reverse them; the caller's list, such as
    // a cylinder's cap, stays as it was. The corners must lie in one plane and run in order round
    // a convex outline.
    glm::vec3 centroid(0.0f);
    for (glm::vec3& p : corners) {
      p = glm::vec3(place * glm::vec4(p, 1.0f));
      centroid += p;
    }
    centroid /= static_cast<float>(corners.size());
    // The inside point goes through the same placement as the corners, so the outward test works
    // on final positions. Taking the normal from placed corners also makes it right under uneven
    // scaling, with no separate normal matrix.
    const glm::vec3 centre = glm::vec3(place * glm::vec4(inside, 1.0f));
    // Newell's normal: robust for any convex polygon, even with a nearly collinear corner.
    glm::vec3 normal(0.0f);
    for (size_t i = 0; i < corners.size(); ++i) {
      const glm::vec3& p = corners[i];
      const glm::vec3& q = corners[(i + 1) % corners.size()];
      normal += glm::vec3((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x),
                          (p.x - q.x) * (p.y + q.y));
    }
    // The summed vector is twice the face's area long. A face with practically no area is dropped,
    // since normalising a zero vector would put NaN into the mesh.
    if (glm::length(normal) < 1e-9f) return;
    normal = glm::normalize(normal);
    if (glm::dot(normal, centroid - centre) < 0.0f) {
      // The order and the normal have to flip together, or the winding would disagree with the
      // stored normal.
      std::reverse(corners.begin(), corners.end());
      normal = -normal;
    }
    // A fan from corner 0 gives n - 2 triangles for n corners, and covers the face correctly only
    // when it is convex. A box face gives 2 triangles, so a whole box is 36 vertices. Vertices are
    // repeated rather than shared, because each carries its face's own normal.
    for (size_t i = 1; i + 1 < corners.size(); ++i) {
      for (const glm::vec3& p : {corners[0], corners[i], corners[i + 1]}) {
        out_.push_back({p, normal, shade});
      }
    }
  }

  std::vector<MeshVertex>& out_;
  // Index of this shape's first vertex in out_.
  size_t start_;
};

// Shade values in MeshVertex's sense, not colours: this one is near 2, which is full white, and
// the next darkens the mesh's colour.
constexpr float kWhite = 1.8f;
constexpr float kDark = 0.5f;

// A raised question mark on the face of a box, facing -z before the turn.
void QuestionMark(Shape& s, float turn) {
  // The turn multiplies from the left, so a bar is first placed on the -z side and then carried
  // round the origin with its position. Passing the turn to Place together with c would spin the
  // bar about its own centre and leave it on the same side.
  auto at = [&](glm::vec3 c, glm::vec3 size) {
    s.Box(Place({0, 0, 0}, {1, 1, 1}, {0, turn, 0}) * Place(c, size), kWhite);
  };
  at({0.0f, 0.24f, -0.41f}, {0.32f, 0.08f, 0.04f});
  at({0.14f, 0.13f, -0.41f}, {0.08f, 0.2f, 0.04f});
  at({0.05f, 0.02f, -0.41f}, {0.2f, 0.07f, 0.04f});
  at({0.0f, -0.06f, -0.41f}, {0.08f, 0.12f, 0.04f});
  // The dot's top is at y -0.2 and the stem ends at -0.12, which leaves the gap of 0.08 between
  // them.
  at({0.0f, -0.24f, -0.41f}, {0.08f, 0.08f, 0.04f});
}

using Recipe = std::function<void(Shape&)>;

// The keys are views of string literals, so they stay valid for the whole run, and MeshNames hands
// them out. The map's sorted order also sets the order of that list. A recipe draws at any scale,
// since BuildMesh fits the result, but it must call at least one primitive to give a mesh.
const std::map<std::string_view, Recipe>& Recipes() {
  static const std::map<std::string_view, Recipe> recipes{
      {"box",
       [](Shape& s) {
         s.Box({0, 0, 0}, {1, 1, 1});
       }},
      {"cylinder", [](Shape& s) { s.Cylinder(glm::mat4(1.0f), 16); }},
      {"sphere", [](Shape& s) { s.Sphere(glm::mat4(1.0f), 14, 9); }},
      {"ramp", [](Shape& s) { s.Wedge(glm::mat4(1.0f)); }},
      // On its edge, facing the runner; an embossed middle catches the light.
      {"coin",
       [](Shape& s) {
         // The quarter turn about x lays the axis along z, so the y size is the thickness. The rim
         // is 0.7 thick and the middle 1, which leaves the middle 0.15 proud on each face.
         s.Cylinder(Place({0, 0, 0}, {1, 0.7f, 1}, {90, 0, 0}), 20);
         s.Cylinder(Place({0, 0, 0}, {0.62f, 1, 0.62f}, {90, 0, 0}), 20, 1.25f);
       }},
      {"key",
       [](Shape& s) {
         s.Cylinder(Place({0, 0.27f, 0}, {0.46f, 0.22f, 0.46f}, {90, 0, 0}), 14);
         // Shapes can only be added, never cut away, so the hole is a dark plug. It is 0.26 deep
         // in a ring 0.22 deep and shows by 0.02 on both sides.
         s.Cylinder(Place({0, 0.27f, 0}, {0.2f, 0.26f, 0.2f}, {90, 0, 0}), 10, 0.3f);
         s.Box({0, -0.14f, 0}, {0.1f, 0.62f, 0.12f});
         s.Box({0.09f, -0.39f, 0}, {0.16f, 0.07f, 0.12f});
         s.Box({0.08f, -0.25f, 0}, {0.12f, 0.07f, 0.12f});
       }},
      // In profile along x, toe at +x.
      {"sneaker",
       [](Shape& s) {
         s.Box({0.05f, -0.3f, 0}, {1.0f, 0.12f, 0.42f}, kWhite);
         s.Box({-0.12f, -0.11f, 0}, {0.66f, 0.26f, 0.4f});
         // Turning by -90 about y brings the ramp's high edge to -x, against the upper, and its
         // low edge to the toe. It also swaps the meaning of the sizes: 0.42 becomes the length
         // along x and 0.4 the width along z.
         s.Wedge(Place({0.36f, -0.11f, 0}, {0.4f, 0.26f, 0.42f}, {0, -90, 0}));
         s.Box({-0.3f, 0.1f, 0}, {0.3f, 0.18f, 0.38f});
         s.Box({0.06f, 0.03f, 0}, {0.26f, 0.03f, 0.41f}, kWhite);
       }},
      {"magnet",
       [](Shape& s) {
         for (float x : {-0.3f, 0.3f}) {
           s.Box({x, 0.06f, 0}, {0.25f, 0.56f, 0.3f});
           // The tips start at y 0.34, exactly where the legs end, so neither part covers the
           // other.
           s.Box({x, 0.44f, 0}, {0.25f, 0.2f, 0.3f}, kWhite);
         }
         s.Box({0, -0.32f, 0}, {0.85f, 0.24f, 0.3f});
       }},
      {"jetpack",
       [](Shape& s) {
         for (float x : {-0.2f, 0.2f}) {
           s.Cylinder(Place({x, 0.04f, 0}, {0.34f, 0.72f, 0.34f}), 12);
           s.Sphere(Place({x, 0.4f, 0}, {0.34f, 0.22f, 0.34f}), 10, 5);
           // The radii are scaled by the size too: 0.5 x 0.24 gives 0.12 at the bottom and 0.35 x
           // 0.24 gives 0.084 at the top, so it flares downwards.
           s.Cylinder(Place({x, -0.4f, 0}, {0.24f, 0.12f, 0.24f}), 10, kDark, 0.5f, 0.35f);
         }
         s.Box({0, 0.04f, 0.1f}, {0.16f, 0.5f, 0.12f}, kDark);
       }},
      {"trampoline",
       [](Shape& s) {
         s.Cylinder(Place({0, 0.1f, 0}, {1, 0.1f, 1}), 20, kDark);
         // The mat's top is at y 0.17 and the rim's at 0.15. The small step keeps the two surfaces
         // from lying in one plane and flickering.
         s.Cylinder(Place({0, 0.12f, 0}, {0.82f, 0.1f, 0.82f}), 20, 1.3f);
         for (float x : {-0.33f, 0.33f}) {
           for (float z : {-0.33f, 0.33f}) s.Box({x, -0.12f, z}, {0.07f, 0.38f, 0.07f}, kDark);
         }
       }},
      // A multiplier badge: a cross and a two.
      {"xpoint",
       [](Shape& s) {
         s.Box(Place({-0.2f, 0, 0}, {0.13f, 0.62f, 0.2f}, {0, 0, 40}));
         s.Box(Place({-0.2f, 0, 0}, {0.13f, 0.62f, 0.2f}, {0, 0, -40}));
         // The five bars run from top to bottom; the uprights change from +x to -x halfway, which
         // makes the two.
         s.Box({0.28f, 0.24f, 0}, {0.3f, 0.08f, 0.2f}, kWhite);
         s.Box({0.39f, 0.12f, 0}, {0.08f, 0.2f, 0.2f}, kWhite);
         s.Box({0.28f, 0, 0}, {0.3f, 0.08f, 0.2f}, kWhite);
         s.Box({0.17f, -0.12f, 0}, {0.08f, 0.2f, 0.2f}, kWhite);
         s.Box({0.28f, -0.24f, 0}, {0.3f, 0.08f, 0.2f}, kWhite);
       }},
      {"hoverboard",
       [](Shape& s) {
         s.Box({0, 0, 0}, {0.86f, 0.08f, 0.32f});
         for (float x : {-0.43f, 0.43f}) {
           s.Cylinder(Place({x, 0, 0}, {0.32f, 0.08f, 0.32f}), 12);
           s.Cylinder(Place({x * 0.65f, -0.08f, 0}, {0.18f, 0.08f, 0.18f}), 10, kWhite);
         }
         s.Box({0, 0.045f, 0}, {0.7f, 0.01f, 0.08f}, kWhite);
       }},
      {"mysterybox",
       [](Shape& s) {
         s.Box({0, 0, 0}, {0.8f, 0.8f, 0.8f});
         // QuestionMark sets its bars at a distance of 0.41 for this box's half side of 0.4: they
         // sink 0.01 into the face and stand 0.03 out. Resizing the box means changing that
         // distance as well.
         for (float turn : {0.0f, 90.0f, 180.0f, 270.0f}) QuestionMark(s, turn);
       }},
      {"hoverbike",
       [](Shape& s) {
         s.Box({0, 0, 0}, {0.9f, 0.22f, 0.3f});
         s.Box({-0.1f, 0.15f, 0}, {0.36f, 0.08f, 0.26f}, kDark);
         s.Box({0.32f, 0.22f, 0}, {0.06f, 0.24f, 0.06f}, kDark);
         s.Box({0.32f, 0.34f, 0}, {0.06f, 0.04f, 0.42f}, kDark);
         for (float x : {-0.32f, 0.32f}) {
           s.Cylinder(Place({x, -0.16f, 0}, {0.3f, 0.1f, 0.3f}), 12, kWhite);
         }
       }},
      {"balloon",
       [](Shape& s) {
         s.Sphere(Place({0, 0.14f, 0}, {0.6f, 0.72f, 0.6f}), 12, 8);
         s.Cylinder(Place({0, -0.25f, 0}, {0.12f, 0.08f, 0.12f}), 8, 1.0f, 0.5f, 0.15f);
         s.Box({0, -0.4f, 0}, {0.02f, 0.22f, 0.02f}, 0.3f);
       }},
      // A road sign with an arrow pointing up the track.
      {"roadbonus",
       [](Shape& s) {
         s.Cylinder(Place({0, -0.22f, 0}, {0.08f, 0.56f, 0.08f}), 8, kDark);
         s.Box({0, 0.2f, 0}, {0.72f, 0.44f, 0.06f});
         // The board is 0.06 thick, so plates 0.02 thick centred at 0.04 rest on its two surfaces,
         // spanning 0.03 to 0.05.
         for (float z : {-0.04f, 0.04f}) {
           s.Box({0, 0.12f, z}, {0.1f, 0.18f, 0.02f}, kWhite);
           // Three sides make a flat triangle. The start angle of -90 puts its first corner at -z,
           // and the quarter turn about x carries that to +y, so the arrow points up. From angle 0
           // it would point along +x.
           s.Cylinder(Place({0, 0.27f, z}, {0.3f, 0.02f, 0.3f}, {90, 0, 0}), 3, kWhite, 0.5f, 0.5f,
                      -90.0f);
         }
       }},
      // A gift: box, ribbons and a bow.
      {"boxbonus",
       [](Shape& s) {
         s.Box({0, -0.05f, 0}, {0.8f, 0.8f, 0.8f});
         // The ribbons are 0.84 where the box is 0.8, so they stand 0.02 out of each face they
         // cross.
         s.Box({0, -0.05f, 0}, {0.84f, 0.84f, 0.16f}, kWhite);
         s.Box({0, -0.05f, 0}, {0.16f, 0.84f, 0.84f}, kWhite);
         s.Box(Place({-0.1f, 0.42f, 0}, {0.22f, 0.1f, 0.12f}, {0, 0, 30}), kWhite);
         s.Box(Place({0.1f, 0.42f, 0}, {0.22f, 0.1f, 0.12f}, {0, 0, -30}), kWhite);
       }},
      // A tile with a raised letter on both faces.
      {"letter",
       [](Shape& s) {
         s.Box({0, 0, 0}, {0.9f, 0.9f, 0.18f}, 0.8f);
         s.Box({0, 0.24f, 0}, {0.6f, 0.14f, 0.26f}, kWhite);
         s.Box({0, -0.08f, 0}, {0.14f, 0.52f, 0.26f}, kWhite);
       }},
      // A trophy.
      {"missionitem",
       [](Shape& s) {
         s.Box({0, -0.42f, 0}, {0.46f, 0.12f, 0.46f}, kDark);
         s.Cylinder(Place({0, -0.24f, 0}, {0.12f, 0.26f, 0.12f}), 8);
         s.Cylinder(Place({0, 0.12f, 0}, {0.62f, 0.48f, 0.62f}), 14, 1.0f, 0.28f, 0.5f);
         for (float x : {-0.36f, 0.36f}) s.Box({x, 0.16f, 0}, {0.08f, 0.26f, 0.08f});
       }},
      // The other mission pickups: a cut gem, a heart, a crown and a star.
      {"missiongem",
       [](Shape& s) {
         // A bottom radius of 0 makes the lower part a point facing down. It ends at y 0.16, where
         // the upper part begins with the same radius and the same six sides, so their edges meet.
         s.Cylinder(Place({0, -0.12f, 0}, {0.9f, 0.56f, 0.9f}), 6, 1.0f, 0.0f, 0.5f);
         s.Cylinder(Place({0, 0.28f, 0}, {0.9f, 0.24f, 0.9f}), 6, kWhite * 0.7f, 0.5f, 0.3f);
       }},
      {"missionheart",
       [](Shape& s) {
         // Turned by 45 degrees, the square's lowest corner becomes the heart's tip, and the two
         // flattened spheres cover its upper sides as lobes.
         s.Box(Place({0, -0.06f, 0}, {0.56f, 0.56f, 0.34f}, {0, 0, 45}));
         for (float x : {-0.2f, 0.2f}) s.Sphere(Place({x, 0.16f, 0}, {0.44f, 0.44f, 0.34f}), 12, 6);
       }},
      {"missioncrown",
       [](Shape& s) {
         s.Cylinder(Place({0, -0.22f, 0}, {0.9f, 0.36f, 0.9f}), 12);
         for (int i = 0; i < 5; ++i) {
           // The five points stand 72 degrees apart on a circle of radius 0.36, within the band's
           // 0.45. Their bases are at y -0.04, the top of the band, and the balls at 0.42 cover
           // their tips at 0.4.
           const float a = 2.0f * kPi * static_cast<float>(i) / 5.0f;
           s.Cylinder(Place({0.36f * std::cos(a), 0.18f, 0.36f * std::sin(a)}, {0.2f, 0.44f, 0.2f}),
                      4, 1.0f, 0.5f, 0.0f);
           s.Sphere(Place({0.36f * std::cos(a), 0.42f, 0.36f * std::sin(a)}, glm::vec3(0.1f)), 6, 4,
                    kWhite);
         }
       }},
      {"missionstar",
       [](Shape& s) {
         s.Cylinder(Place({0, 0, 0}, {0.42f, 0.24f, 0.42f}, {90, 0, 0}), 5);
         for (int i = 0; i < 5; ++i) {
           const float turn = 72.0f * static_cast<float>(i);
           const float a = glm::radians(turn);
           // The centre is the up direction turned by the same angle as the cone, times 0.3, so
           // each tip points straight out from the middle. At i = 0 that is (0, 0.3, 0), pointing
           // up.
           s.Cylinder(Place({-0.3f * std::sin(a), 0.3f * std::cos(a), 0}, {0.3f, 0.4f, 0.22f},
                            {0, 0, turn}),
                      4, 1.0f, 0.5f, 0.0f);
         }
       }},
      // Rising bars under an arrow.
      {"scorebooster",
       [](Shape& s) {
         s.Box({-0.3f, -0.3f, 0}, {0.22f, 0.4f, 0.3f});
         s.Box({0, -0.2f, 0}, {0.22f, 0.6f, 0.3f});
         s.Box({0.3f, -0.1f, 0}, {0.22f, 0.8f, 0.3f});
         // A three-sided cylinder again serves as an arrowhead, with the same start angle and turn
         // to point it up.
         s.Cylinder(Place({0.3f, 0.42f, 0}, {0.4f, 0.3f, 0.4f}, {90, 0, 0}), 3, kWhite, 0.5f, 0.5f,
                    -90.0f);
       }},
      // A rocket.
      {"headstart",
       [](Shape& s) {
         s.Cylinder(Place({0, -0.04f, 0}, {0.34f, 0.58f, 0.34f}), 12);
         s.Cylinder(Place({0, 0.4f, 0}, {0.34f, 0.3f, 0.34f}), 12, kWhite, 0.5f, 0.0f);
         s.Box({0, -0.28f, 0}, {0.6f, 0.22f, 0.04f}, kDark);
         s.Box({0, -0.28f, 0}, {0.04f, 0.22f, 0.6f}, kDark);
         // The bottom radius is 0, so this cone points down, away from the nose.
         s.Cylinder(Place({0, -0.44f, 0}, {0.22f, 0.14f, 0.22f}), 8, 1.9f, 0.0f, 0.5f);
       }},
  };
  return recipes;
}

// The capitals on a 5 x 7 grid, top row first, the leftmost column in the highest bit.
constexpr std::array<std::array<unsigned char, 7>, 26> kLetterRows{{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}, {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}, {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}, {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}, {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}, {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}, {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}, {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}, {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},
}};

// "letterA" ... "letterZ": the challenge pickups, one a letter.
const std::vector<std::string>& LetterNames() {
  // MeshNames keeps views into these strings, so the list must not change once it is built:
  // growing it could move the strings and leave the views dangling.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (char c = 'A'; c <= 'Z'; ++c) list.push_back(std::string("letter") + c);
    return list;
  }();
  return names;
}

// Gives 0 to 25 for a letter name and -1 for anything else: "letterC" gives 2 and "letterc" gives
// -1. Plain "letter" is one character short, so it is left to the recipe table.
int LetterOf(std::string_view name) {
  constexpr std::string_view kPrefix = "letter";
  if (name.size() != kPrefix.size() + 1 || name.substr(0, kPrefix.size()) != kPrefix) return -1;
  const char c = name.back();
  return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

// A tile with the letter raised through it, so it reads from both faces; each run of lit
// cells in a row is one box.
void LetterTile(Shape& s, int letter) {
  // Five columns by seven rows of 0.12 make 0.6 x 0.84, which leaves margins of 0.13 and 0.12 on
  // the tile. The strokes are 0.26 deep against the tile's 0.14, so they stand 0.06 out of each
  // face.
  constexpr float kCell = 0.12f;
  s.Box({0, 0, 0}, {0.86f, 1.08f, 0.14f}, 0.8f);
  // The index has no check here; LetterOf's range of 0 to 25 is what keeps it within the table.
  const auto& rows = kLetterRows[static_cast<size_t>(letter)];
  for (int row = 0; row < 7; ++row) {
    // Row 3 is the middle one, at y 0; row 0 is at 0.36 and row 6 at -0.36.
    const float y = (3.0f - static_cast<float>(row)) * kCell;
    // The loop header has no step: the body moves on by one over an unlit cell, or jumps to the
    // end of a run.
    for (int column = 0; column < 5;) {
      if (!(rows[static_cast<size_t>(row)] & (0x10 >> column))) {
        ++column;
        continue;
      }
      int end = column;
      while (end < 5 && (rows[static_cast<size_t>(row)] & (0x10 >> end))) ++end;
      // The run covers column to end - 1, so its middle is the mean of those two, counted from
      // centre column 2. Columns 1 to 3 give x 0 and a width of 0.36; column 0 alone gives x -0.24
      // and a width of 0.12.
      const float x = (0.5f * static_cast<float>(column + end - 1) - 2.0f) * kCell;
      s.Box({x, y, 0}, {kCell * static_cast<float>(end - column), kCell, 0.26f}, kWhite);
      column = end;
    }
  }
}

// Primitives are already exactly the unit cube; combined shapes are fitted into it.
bool IsPrimitive(std::string_view name) {
  // A recipe not named here is refitted by BuildMesh, so a new primitive that should keep its own
  // unit space has to be added.
  return name == "box" || name == "cylinder" || name == "sphere" || name == "ramp";
}

}  // namespace

bool BuildMesh(std::string_view name, std::vector<MeshVertex>& out) {
  if (const int letter = LetterOf(name); letter >= 0) {
    Shape shape(out);
    LetterTile(shape, letter);
    shape.Fit();
    return true;
  }
  const auto& recipes = Recipes();
  const auto it = recipes.find(name);
  // The lookup fails before a Shape exists, so an unknown name leaves the vector untouched.
  if (it == recipes.end()) return false;
  Shape shape(out);
  it->second(shape);
  if (!IsPrimitive(name)) shape.Fit();
  return true;
}

// The views point at string literals and at LetterNames' static strings, both of which last for
// the whole run. "box" goes in first and is skipped in the loop so that it appears once; the other
// recipes follow in sorted order, then the letters A to Z.
const std::vector<std::string_view>& MeshNames() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> list{"box"};
    for (const auto& [name, recipe] : Recipes()) {
      if (name != "box") list.push_back(name);
    }
    for (const std::string& name : LetterNames()) list.push_back(name);
    return list;
  }();
  return names;
}

}  // namespace platform
