/*
 * Paints the game's round badges, flags and other small interface pictures in code, pixel by
 * pixel. Most shapes are signed distance functions in pixel units with y up: min joins two shapes,
 * max intersects them, max with a negated distance cuts one out, and subtracting a number grows a
 * shape and rounds its corners. Cover turns the resulting distance into a soft edge, and Draw or
 * Paint writes the colours as four bytes per pixel. CreateGameIcons publishes its pictures through
 * Modules. The other public functions build theirs on the first call and keep them in a
 * function-local static, so later calls hand out the same textures.
 */
#include "game/ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/core/Modules.h"

namespace {

// The figures passed to Draw and the padlock use literal coordinates on a 64 by 64 grid centred on
// 32, so changing this size alone would shift and crop them rather than scale them.
constexpr int kSize = 64;

// Coverage in 0..1 of a shape given as a signed distance (negative inside), in pixels.
float Cover(float distance) {
  // The edge is a ramp one pixel wide: a distance of -0.5 or less gives 1, exactly 0 gives 0.5,
  // and 0.5 or more gives 0.
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// `half` holds half the width and height. Outside, the first term is the distance to the nearest
// edge or corner; inside, it is zero and the second term gives the negative depth. With half {20,
// 6}, a point offset by (23, 10) has d = (3, 4) and distance 5, while the centre gives -6.
float Box(glm::vec2 p, glm::vec2 centre, glm::vec2 half) {
  const glm::vec2 d = glm::abs(p - centre) - half;
  return glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f);
}

// Taking std::abs of this result and subtracting w gives a ring reaching w to either side of the
// radius, which is how the rings below are made.
float Circle(glm::vec2 p, glm::vec2 centre, float radius) {
  return glm::length(p - centre) - radius;
}

// A round badge in `back` with a white figure on it; the figure is a distance function.
Picture Draw(const std::string& name, glm::vec3 back,
             const std::function<float(glm::vec2)>& figure) {
  auto picture = std::make_shared<engine::Texture>();
  picture->name = name;
  picture->width = picture->height = kSize;
  picture->pixels.resize(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // y up, as the rows are stored bottom first.
      const glm::vec2 p{x + 0.5f, y + 0.5f};
      // Radius 30 leaves a clear margin of two pixels. Only this coverage goes into alpha, so any
      // part of a figure reaching past the badge is cut off with it.
      const float badge = Cover(Circle(p, {32, 32}, 30));
      const float ink = Cover(figure(p));
      const glm::vec3 colour = glm::mix(back, glm::vec3(1.0f), ink);
      std::uint8_t* out = &picture->pixels[(y * kSize + x) * 4];
      // Adding 0.5 rounds to the nearest byte where the cast alone would truncate: 0.85 becomes
      // 217.25 and is stored as 217, not 216. There is no clamp here, so `back` must stay within
      // 0..1.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(colour[c] * 255.0f + 0.5f);
      out[3] = static_cast<std::uint8_t>(badge * 255.0f + 0.5f);
    }
  }
  return picture;
}

}  // namespace

// Fills the item icons, the head start, score booster and avatar pictures, and the bonus list. A
// filled listIconItem makes the whole call return at once, so repeated calls keep the existing
// textures.
void CreateGameIcons() {
  if (!Modules::listIconItem.empty()) return;
  const auto board = [](glm::vec2 p) {
    // A tilted deck with two wheels' worth of rounding.
    const glm::vec2 q{(p.x - 32) * 0.8f + (p.y - 32) * 0.6f,
                      -(p.x - 32) * 0.6f + (p.y - 32) * 0.8f};
    // q is p turned about the centre by the unit vector (0.8, 0.6), which keeps lengths intact, so
    // the deck rises to the right at about 37 degrees. The 40 by 12 box grows by 3 on each side to
    // 46 by 18.
    return Box(q, {0, 0}, {20, 6}) - 3.0f;
  };
  const auto sneaker = [](glm::vec2 p) {
    // The sole and the ankle are joined before the 2 is subtracted, so both grow and round
    // together.
    return std::min(Box(p, {30, 26}, {18, 5}), Box(p, {22, 36}, {8, 10})) - 2.0f;
  };
  const auto magnet = [](glm::vec2 p) {
    // A horseshoe: the lower half of a ring and its two legs.
    const float ring = std::abs(Circle(p, {32, 30}, 13)) - 5.0f;
    // The ring spans radii 8 to 18, so at y = 30 its left end covers x 14 to 24. The left leg has
    // the same width and starts at that height, and the right leg mirrors it, so the joins do not
    // show.
    const float legs = std::min(Box(p, {19, 38}, {5, 8}), Box(p, {45, 38}, {5, 8}));
    return std::min(std::max(ring, p.y - 30.0f), legs);
  };
  const auto jetpack = [](glm::vec2 p) {
    // The tanks reach down to y = 18 after rounding and the circles reach up to 19, so each pair
    // overlaps and reads as one piece.
    return std::min({Box(p, {24, 34}, {6, 14}) - 2.0f, Box(p, {40, 34}, {6, 14}) - 2.0f,
                     Circle(p, {24, 15}, 4), Circle(p, {40, 15}, 4)});
  };
  const auto multiplier = [](glm::vec2 p) {
    // "x2": a cross and a bar-and-ring two.
    const glm::vec2 q = p - glm::vec2(22, 32);
    // The factor 0.7071 (one over root two) turns the difference of coordinates into the true
    // distance to a diagonal, giving strokes 5 pixels thick. The diagonals are endless, so the box
    // on the next line trims them.
    const float cross = std::min(std::abs(q.x - q.y), std::abs(q.x + q.y)) * 0.7071f - 2.5f;
    const float crossBox = std::max(cross, Box(p, {22, 32}, {8, 8}));
    // The two is the upper half of a ring, a bottom bar and a slanted stroke along x - y = 11. Its
    // box clips that stroke to run from (35, 24) on the bar to (49, 38), where the ring's right
    // end stops.
    const float two = std::min(
        {std::max(std::abs(Circle(p, {42, 38}, 7)) - 2.5f, 38.0f - p.y),
         Box(p, {42, 24}, {8, 2.5f}),
         std::max(std::abs(p.x - p.y - 11.0f) * 0.7071f - 2.5f, Box(p, {42, 31}, {7, 7}))});
    return std::min(crossBox, two);
  };
  const auto hoverbike = [](glm::vec2 p) {
    return std::min({Box(p, {32, 30}, {18, 5}) - 2.0f, Box(p, {38, 40}, {6, 6}),
                     Circle(p, {18, 22}, 5), Circle(p, {46, 22}, 5)});
  };
  const auto headStart = [](glm::vec2 p) {
    // Two chevrons pointing up.
    auto chevron = [&](float y) {
      // The centre line has its peak at height y for x = 32 and drops one pixel for each pixel
      // sideways; chevron(44) is down to 30 at x = 46, where `band` cuts it off.
      return std::abs(std::abs(p.x - 32.0f) + (p.y - y)) * 0.7071f - 3.0f;
    };
    const float band = std::abs(p.x - 32.0f) - 14.0f;
    return std::max(std::min(chevron(44), chevron(30)), band);
  };
  const auto star = [](glm::vec2 p) {
    const glm::vec2 q = p - glm::vec2(32, 31);
    const float angle = std::atan2(q.y, q.x);
    // The outline's radius swings between 20 at the tips and 4 in the notches, and the
    // quarter-turn offset of 1.5708 puts one tip straight up. This is not an exact distance, so
    // edge softness varies a little around the star.
    const float radius = 12.0f + 8.0f * std::cos(5.0f * (angle - 1.5708f));
    return glm::length(q) - radius;
  };
  const auto person = [](glm::vec2 p) {
    // The shoulders end at y = 29 and the head begins at 31, which leaves a thin gap of badge
    // colour between them.
    return std::min(Circle(p, {32, 40}, 9), Box(p, {32, 18}, {14, 7}) - 4.0f);
  };
  // The order matters: the bonus list below takes entry 0 as its hoverboard picture.
  Modules::listIconItem = {Draw("icon_hoverboard", {0.2f, 0.55f, 0.95f}, board),
                           Draw("icon_sneakers", {0.3f, 0.75f, 0.3f}, sneaker),
                           Draw("icon_magnet", {0.9f, 0.25f, 0.25f}, magnet),
                           Draw("icon_jetpack", {0.95f, 0.55f, 0.15f}, jetpack),
                           Draw("icon_multiplier", {0.6f, 0.3f, 0.85f}, multiplier),
                           Draw("icon_hoverbike", {0.15f, 0.7f, 0.75f}, hoverbike)};
  Modules::iconHeadStart = Draw("icon_head_start", {0.15f, 0.7f, 0.75f}, headStart);
  Modules::iconScoreBooster = Draw("icon_score_booster", {0.95f, 0.75f, 0.1f}, star);
  Modules::iconAvatarNull = Draw("icon_avatar", {0.45f, 0.5f, 0.6f}, person);
  // The bonus list has its own check, so one that is already filled is kept. It reuses pictures
  // made just above and must therefore be built after them.
  if (Modules::listIconBonus.empty()) {
    const auto coin = [](glm::vec2 p) { return std::abs(Circle(p, {32, 32}, 21)) - 2.0f; };
    // Rewards by kind: coins, keys, hoverboards, head starts, score boosters.
    Modules::listIconBonus = {Draw("icon_coins", {0.95f, 0.7f, 0.1f}, coin), KeyIcon(),
                              Modules::listIconItem[0], Modules::iconHeadStart,
                              Modules::iconScoreBooster};
  }
}

namespace {

// A larger picture painted per pixel: colour and coverage from `paint` at each point.
Picture Paint(const std::string& name, int size, const std::function<glm::vec4(glm::vec2)>& paint) {
  // Unlike Draw, this adds no badge: `paint` decides the alpha as well as the colour, and it
  // receives pixel coordinates, so its numbers must suit the given size.
  auto picture = std::make_shared<engine::Texture>();
  picture->name = name;
  picture->width = picture->height = size;
  picture->pixels.resize(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The clamp lets a painter overshoot 0..1; without it, a value such as 1.1 would scale to
      // about 281, which does not fit in a byte.
      const glm::vec4 c = glm::clamp(paint({x + 0.5f, y + 0.5f}), 0.0f, 1.0f);
      std::uint8_t* out = &picture->pixels[static_cast<size_t>((y * size + x) * 4)];
      for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(c[i] * 255.0f + 0.5f);
    }
  }
  return picture;
}

}  // namespace

std::shared_ptr<const engine::Texture> GiftBoxIcon() {
  static const Picture gift = Paint("icon_gift_box", 128, [](glm::vec2 p) {
    const glm::vec3 purple{0.55f, 0.25f, 0.78f}, dark{0.38f, 0.15f, 0.58f};
    const glm::vec3 gold{1.0f, 0.8f, 0.2f}, goldDark{0.85f, 0.6f, 0.1f};
    // With rounding the body covers y 10 to 78 and the lid 71 to 93, so the lid overlaps the top
    // of the body and hides the join when painted later.
    const float body = Box(p, {64, 44}, {40, 32}) - 2.0f;
    const float lid = Box(p, {64, 82}, {46, 9}) - 2.0f;
    // The bow: two loops and a knot above the lid.
    const float loops = std::min(std::abs(Circle(p, {50, 100}, 10)) - 3.5f,
                                 std::abs(Circle(p, {78, 100}, 10)) - 3.5f);
    const float knot = Circle(p, {64, 94}, 6);
    // Two endless bands, 14 pixels wide and 12 high, that cross on the front. They become ribbon
    // only where max with the body cuts them to the box.
    const float ribbon = std::min(std::abs(p.x - 64.0f) - 7.0f, std::abs(p.y - 48.0f) - 6.0f);
    glm::vec4 c(0.0f);
    // Lays one more shape on top of what is already in c, so the order of the calls below is the
    // stacking order. Alpha keeps the largest coverage so far, so a later layer never makes an
    // earlier one transparent.
    auto over = [&](float distance, glm::vec3 colour) {
      const float a = Cover(distance);
      c = glm::vec4(glm::mix(glm::vec3(c), colour, a), std::max(c.a, a));
    };
    over(body, p.y > 40.0f ? purple : dark);
    over(std::max(body, ribbon), p.y > 40.0f ? gold : goldDark);
    over(lid, purple * 1.1f);
    over(std::max(lid, std::abs(p.x - 64.0f) - 7.0f), gold);
    over(loops, gold);
    over(knot, goldDark);
    return c;
  });
  return gift;
}

std::shared_ptr<const engine::Texture> GearIcon() {
  // A dark cog: eight teeth round a ring, for the settings button.
  static const Picture gear = Paint("icon_gear", 64, [](glm::vec2 p) {
    const glm::vec2 q = p - glm::vec2(32.0f);
    const float angle = std::atan2(q.y, q.x);
    const float teeth = 0.5f + 0.5f * std::cos(8.0f * angle);
    // Stretching and clamping the cosine flattens the tops and gaps of the teeth, with the radius
    // running from 18 to 24. A value of 0.5 gives 0.45 of the 6 pixel rise, so 20.7.
    const float outer = 18.0f + 6.0f * std::clamp((teeth - 0.35f) * 3.0f, 0.0f, 1.0f);
    const float r = glm::length(q);
    // The term 8 - r is positive within 8 pixels of the centre, which cuts the hole through the
    // hub.
    const float ink = Cover(std::max(r - outer, 8.0f - r));
    return glm::vec4(0.1f, 0.1f, 0.14f, ink);
  });
  return gear;
}

std::shared_ptr<const engine::Texture> TrophyIcon() {
  // A gold cup on a stand, for the buttons that open the ranking page.
  static const Picture trophy = Paint("icon_trophy", 64, [](glm::vec2 p) {
    // The circle would reach y = 55 and is cut flat at 52. Below y = 40 the constant -1 stands for
    // well inside, so only the circle decides there.
    const float cup = std::max(Circle(p, {32, 40}, 15), p.y > 40.0f ? p.y - 52.0f : -1.0f);
    const float bowl = std::min(cup, Box(p, {32, 47}, {15, 5}));
    const float handles =
        std::min(std::abs(Circle(p, {17, 44}, 6)) - 2.0f, std::abs(Circle(p, {47, 44}, 6)) - 2.0f);
    const float stem = Box(p, {32, 20}, {3.5f, 6});
    const float base = Box(p, {32, 11}, {12, 3.5f});
    const float ink = Cover(std::min({bowl, handles, stem, base}));
    return glm::vec4(1.0f, 0.8f, 0.2f, ink);
  });
  return trophy;
}

std::shared_ptr<const engine::Texture> GlowIcon() {
  // A soft round glow with faint rays, for light behind a prize.
  static const Picture glow = Paint("icon_glow", 128, [](glm::vec2 p) {
    const glm::vec2 q = p - glm::vec2(64.0f);
    const float r = glm::length(q) / 64.0f;
    const float rays = 0.5f + 0.5f * std::cos(12.0f * std::atan2(q.y, q.x));
    // Brightness falls to zero at radius 64, and max keeps the corners from going negative.
    // Squaring the result then softens the fade: halfway out, alpha is 0.25 on a ray but only
    // about 0.08 between rays.
    const float a = std::max(0.0f, 1.0f - r) * (0.55f + 0.45f * rays);
    return glm::vec4(1.0f, 0.95f, 0.7f, a * a);
  });
  return glow;
}

std::vector<std::shared_ptr<const engine::Texture>> LanguageFlags() {
  // Callers get a copy of the list, but its entries point to the same textures. The position in
  // `flags` is the index in the result and in the picture's name, so entries must stay in the
  // language table's order.
  static const std::vector<Picture> made = [] {
    // Simple flags, 60 x 40, in the order of the language table.
    using Flag = std::function<glm::vec3(glm::vec2)>;  // colour at a point in 0..1 (y up)
    const glm::vec3 white{1.0f}, red{0.85f, 0.12f, 0.15f}, blue{0.1f, 0.25f, 0.65f};
    const glm::vec3 gold{1.0f, 0.8f, 0.0f}, green{0.0f, 0.55f, 0.3f}, black{0.08f};
    auto stripes = [](std::vector<glm::vec3> bands, bool vertical) {
      // The bands are captured by value because the returned function outlives this call.
      return Flag([bands, vertical](glm::vec2 q) {
        // Horizontal bands count from the top, hence 1 - q.y. The index is t times the number of
        // bands, rounded down and held to the last one; with four bands, t = 0.3 gives 1.2 and
        // picks the second. Repeating a colour makes a band twice as high.
        const float t = vertical ? q.x : 1.0f - q.y;
        return bands[std::min(bands.size() - 1, static_cast<size_t>(t * bands.size()))];
      });
    };
    auto star = [](glm::vec2 q, glm::vec2 centre, float size) {
      // A flag is 1.5 times as wide as it is high, so x is stretched to keep stars and discs from
      // coming out squashed. Sizes are therefore fractions of the height: 0.3 is 12 pixels.
      const glm::vec2 d = (q - centre) * glm::vec2(1.5f, 1.0f);
      const float angle = std::atan2(d.y, d.x);
      return glm::length(d) < size * (0.55f + 0.45f * std::cos(5.0f * (angle - 1.5708f)));
    };
    auto disc = [](glm::vec2 q, glm::vec2 centre, float radius) {
      return glm::length((q - centre) * glm::vec2(1.5f, 1.0f)) < radius;
    };
    const Flag flags[] = {
        [=](glm::vec2 q) {  // a red cross on white
          // The two limits differ because they are fractions of unequal sides: 0.09 of 60 is 5.4
          // pixels and 0.12 of 40 is 4.8, so the arms look about equally thick.
          return std::abs(q.x - 0.5f) < 0.09f || std::abs(q.y - 0.5f) < 0.12f ? red : white;
        },
        stripes({white, blue, red}, false),
        stripes({blue, white, red}, true),
        stripes({black, red, gold}, false),
        stripes({red, gold, gold, red}, false),
        [=](glm::vec2 q) { return q.x < 0.4f ? green : red; },
        [=](glm::vec2 q) {
          return std::abs(q.y - 0.45f) < 0.06f && std::abs(q.x - 0.5f) < 0.3f ? white : green;
        },
        [=](glm::vec2 q) {
          return disc(q, {0.5f, 0.5f}, 0.3f) ? red : white;
        },
        [=](glm::vec2 q) {
          if (!disc(q, {0.5f, 0.5f}, 0.3f)) return white;
          return q.y > 0.5f ? red : blue;
        },
        [=](glm::vec2 q) {
          return star(q, {0.2f, 0.7f}, 0.2f) ? gold : red;
        },
        [=](glm::vec2 q) {
          return star(q, {0.5f, 0.5f}, 0.3f) ? gold : red;
        },
    };
    std::vector<Picture> pictures;
    for (size_t i = 0; i < std::size(flags); ++i) {
      auto picture = std::make_shared<engine::Texture>();
      picture->name = "flag_" + std::to_string(i);
      picture->width = 60;
      picture->height = 40;
      picture->pixels.resize(60 * 40 * 4);
      for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
          // Sampling at pixel centres keeps both coordinates strictly between 0 and 1. Each flag
          // returns one plain colour per point, so edges are hard and the picture is opaque
          // throughout.
          const glm::vec3 c = flags[i]({(x + 0.5f) / 60.0f, (y + 0.5f) / 40.0f});
          std::uint8_t* out = &picture->pixels[static_cast<size_t>((y * 60 + x) * 4)];
          for (int k = 0; k < 3; ++k) out[k] = static_cast<std::uint8_t>(c[k] * 255.0f + 0.5f);
          out[3] = 255;
        }
      }
      pictures.push_back(picture);
    }
    return pictures;
  }();
  return made;
}

std::shared_ptr<const engine::Texture> LockIcon() {
  // A padlock in white on a clear ground: a body and its shackle.
  static const Picture lock = [] {
    auto picture = std::make_shared<engine::Texture>();
    picture->name = "icon_lock";
    picture->width = picture->height = kSize;
    picture->pixels.resize(kSize * kSize * 4);
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const glm::vec2 p{x + 0.5f, y + 0.5f};
        const float body = Box(p, {32, 22}, {18, 14}) - 3.0f;
        // Only the part of the ring above y = 36 is kept; the legs below match its width (x 17.5
        // to 24.5 on the left) and run down into the body, whose top is at 39.
        const float shackle = std::max(std::abs(Circle(p, {32, 38}, 11)) - 3.5f, 36.0f - p.y);
        const float legs = std::min(Box(p, {21, 36}, {3.5f, 4}), Box(p, {43, 36}, {3.5f, 4}));
        const float keyhole = std::min(Circle(p, {32, 25}, 4), Box(p, {32, 18}, {1.8f, 5}));
        // Negating the keyhole's distance and taking max removes it from the joined shape.
        const float ink = Cover(std::max(std::min({body, shackle, legs}), -keyhole));
        std::uint8_t* out = &picture->pixels[(y * kSize + x) * 4];
        // Colour stays white even where alpha is 0, so the soft edges carry no dark fringe.
        out[0] = out[1] = out[2] = 255;
        out[3] = static_cast<std::uint8_t>(ink * 255.0f + 0.5f);
      }
    }
    return Picture(picture);
  }();
  return lock;
}

std::shared_ptr<const engine::Texture> KeyIcon() {
  static const Picture key = Draw("icon_key", {0.85f, 0.6f, 0.1f}, [](glm::vec2 p) {
    const float bow = std::abs(Circle(p, {22, 38}, 8)) - 3.0f;
    const float shaft = Box(p, {38, 38}, {12, 2.5f});
    const float teeth = std::min(Box(p, {46, 32}, {2.5f, 4}), Box(p, {40, 33}, {2, 3}));
    return std::min({bow, shaft, teeth});
  });
  return key;
}

std::shared_ptr<const engine::Texture> RingIcon() {
  // A thick white ring with soft edges; tinted and filled radially as a countdown.
  static const Picture ring = Paint("icon_ring", 128, [](glm::vec2 p) {
    // The band runs from radius 46 to 62, two pixels short of the picture's edge.
    const float ink = Cover(std::abs(Circle(p, {64, 64}, 54)) - 8.0f);
    return glm::vec4(1.0f, 1.0f, 1.0f, ink);
  });
  return ring;
}

std::shared_ptr<const engine::Texture> CloseIcon() {
  // A white cross on a dark round badge, for the corner of a box.
  static const Picture close = Paint("icon_close", 64, [](glm::vec2 p) {
    const glm::vec2 q = p - glm::vec2(32.0f);
    const float badge = Cover(Circle(p, {32, 32}, 29));
    const float edge = Cover(std::abs(Circle(p, {32, 32}, 27)) - 2.0f);
    // The diagonal strokes are 7 pixels thick; the next line ends them on a circle of radius 15,
    // so they stay clear of the rim.
    const float arms = std::min(std::abs(q.x - q.y), std::abs(q.x + q.y)) * 0.7071f - 3.5f;
    const float cross = Cover(std::max(arms, glm::length(q) - 15.0f));
    const glm::vec3 back{0.16f, 0.18f, 0.28f};
    const glm::vec3 colour = glm::mix(back, glm::vec3(1.0f), std::max(cross, edge));
    return glm::vec4(colour, badge);
  });
  return close;
}

std::shared_ptr<const engine::Texture> ArrowIcon(int quarterTurns) {
  // A fat gold arrow with a dark outline, pointing left; each quarter turn is anticlockwise.
  static const std::vector<Picture> arrows = [] {
    std::vector<Picture> made;
    for (int turn = 0; turn < 4; ++turn) {
      made.push_back(Paint("icon_arrow_" + std::to_string(turn), 128, [turn](glm::vec2 p) {
        glm::vec2 q = p - glm::vec2(64.0f);
        // Turning the sample point back by a quarter turn each time lets one left-pointing shape
        // serve all four pictures: 0 is left, 1 down, 2 right and 3 up. For turn 1, the offset (0,
        // -1) maps to (-1, 0).
        for (int i = 0; i < turn; ++i) q = {q.y, -q.x};  // undo the turn: back to "left"
        // The head: a triangle with its tip at x = -56 and its base at x = -8; then the shaft.
        const float side = (std::abs(q.y) - 0.917f * q.x - 51.3f) / 1.357f;
        const float head = std::max(side, q.x + 8.0f);
        const float tail = Box(q, {23.0f, 0.0f}, {27.0f, 11.0f}) - 4.0f;
        const float shape = std::min(head, tail);
        // Gold begins about 5 pixels inside the shape's edge, and the dark colour shows in between
        // as the outline.
        const float fill = Cover(shape + 5.0f);
        const float ink = Cover(shape);
        const glm::vec3 gold{1.0f, 0.8f, 0.2f}, dark{0.12f, 0.1f, 0.16f};
        return glm::vec4(glm::mix(dark, gold, fill), ink);
      }));
    }
    return made;
  }();
  // The remainder of a negative number is negative in C++, so 4 is added before the second
  // remainder: -1 becomes 3 (up), and 5 becomes 1.
  return arrows[static_cast<size_t>(((quarterTurns % 4) + 4) % 4)];
}

namespace {

// Distance to the segment from a to b, less half its thickness.
float Stroke(glm::vec2 p, glm::vec2 a, glm::vec2 b, float thickness) {
  const glm::vec2 ab = b - a;
  // t is the nearest place along the segment; clamping it gives round ends. For (42, 36) to (54,
  // 36) with thickness 4, the point (57, 40) gives t = 1.25, held to 1, then length 5 and distance
  // 3. The ends must differ, or this divides zero by zero.
  const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
  return glm::length(p - (a + t * ab)) - 0.5f * thickness;
}

// A spike from a base at y `bottom`, half `half` wide, up to a point at `top`.
float Spike(glm::vec2 p, float x, float bottom, float top, float half) {
  // The half width shrinks evenly to zero at `top`, which must lie above `bottom`. With bottom 24,
  // top 48 and half 6 the slope is 0.25, so at y = 36 the spike reaches 3 pixels each way. The
  // 0.95 roughly converts sideways distance to distance from the slanted edge.
  const float slope = half / (top - bottom);
  return std::max(bottom - p.y, (std::abs(p.x - x) - (top - p.y) * slope) * 0.95f);
}

}  // namespace

std::vector<Picture> MissionKindIcons() {
  static const std::vector<Picture> icons = [] {
    const auto trophy = [](glm::vec2 p) {
      const float cup = std::max(Circle(p, {32, 40}, 13), p.y - 40.0f);
      return std::min(
          {cup, Box(p, {32, 41}, {14, 3}), Box(p, {32, 22}, {3, 6}), Box(p, {32, 14}, {10, 3})});
    };
    const auto gem = [](glm::vec2 p) {
      const glm::vec2 d = glm::abs(p - glm::vec2(32, 30));
      // A rhombus with half width 16 and half height 20, where 25.6 is the length of (20, 16) and
      // scales the result to pixels. Cutting at y = 42 gives the gem its flat top, about 13 pixels
      // wide.
      return std::max((d.x * 20.0f + d.y * 16.0f - 320.0f) / 25.6f, p.y - 42.0f);
    };
    const auto heart = [](glm::vec2 p) {
      const glm::vec2 q{(p.x - 32) * 0.7071f + (p.y - 30) * 0.7071f,
                        -(p.x - 32) * 0.7071f + (p.y - 30) * 0.7071f};
      // q is p turned by 45 degrees, so the square stands on its corner and forms the heart's
      // point, with the two circles as its lobes.
      return std::min({Circle(p, {24, 37}, 9), Circle(p, {40, 37}, 9), Box(q, {0, 0}, {9, 9})});
    };
    const auto crown = [](glm::vec2 p) {
      // The spikes start at y = 24, inside the band that reaches up to 27, so no gap shows between
      // them.
      return std::min({Box(p, {32, 22}, {16, 5}), Spike(p, 18, 24, 44, 6), Spike(p, 32, 24, 48, 6),
                       Spike(p, 46, 24, 44, 6)});
    };
    const auto star = [](glm::vec2 p) {
      const glm::vec2 q = p - glm::vec2(32, 31);
      const float angle = std::atan2(q.y, q.x);
      return glm::length(q) - (12.0f + 8.0f * std::cos(5.0f * (angle - 1.5708f)));
    };
    // In the colours of their models on the track.
    return std::vector<Picture>{Draw("icon_mission_trophy", {0.9f, 0.65f, 0.1f}, trophy),
                                Draw("icon_mission_gem", {0.15f, 0.65f, 0.8f}, gem),
                                Draw("icon_mission_heart", {0.9f, 0.2f, 0.35f}, heart),
                                Draw("icon_mission_crown", {0.6f, 0.3f, 0.85f}, crown),
                                Draw("icon_mission_star", {0.95f, 0.5f, 0.1f}, star)};
  }();
  return icons;
}

Picture MissionsButtonIcon() {
  // A tick: the day's task.
  static const Picture icon = Draw("icon_missions", {0.2f, 0.65f, 0.3f}, [](glm::vec2 p) {
    // Both strokes end at (28, 22), where their round ends merge into a smooth corner.
    return std::min(Stroke(p, {18, 33}, {28, 22}, 7), Stroke(p, {28, 22}, {47, 43}, 7));
  });
  return icon;
}

Picture ChallengeButtonIcon() {
  // A capital A: a word to spell.
  static const Picture icon = Draw("icon_challenge", {0.2f, 0.45f, 0.95f}, [](glm::vec2 p) {
    return std::min({Stroke(p, {20, 14}, {32, 48}, 6), Stroke(p, {32, 48}, {44, 14}, 6),
                     Stroke(p, {25, 27}, {39, 27}, 5)});
  });
  return icon;
}

Picture ShareButtonIcon() {
  // Three linked dots: a post passed on.
  static const Picture icon = Draw("icon_share", {0.23f, 0.35f, 0.6f}, [](glm::vec2 p) {
    const glm::vec2 a{20, 32}, b{43, 45}, c{43, 19};
    return std::min({Circle(p, a, 7), Circle(p, b, 7), Circle(p, c, 7), Stroke(p, a, b, 4),
                     Stroke(p, a, c, 4)});
  });
  return icon;
}

Picture InviteButtonIcon() {
  // A friend and a plus: one more player.
  static const Picture icon = Draw("icon_invite", {0.2f, 0.62f, 0.45f}, [](glm::vec2 p) {
    const float head = Circle(p, {27, 39}, 8);
    // The circle's top is at y = 29, two pixels below the head, and the cut at 18 gives the
    // shoulders a flat base.
    const float body = std::max(Circle(p, {27, 14}, 15), 18.0f - p.y);
    const float plus = std::min(Stroke(p, {42, 36}, {54, 36}, 4), Stroke(p, {48, 30}, {48, 42}, 4));
    return std::min({head, body, plus});
  });
  return icon;
}

Picture RateButtonIcon() {
  // A star: the store's rating.
  static const Picture icon = Draw("icon_rate", {0.95f, 0.55f, 0.1f}, [](glm::vec2 p) {
    // Folded into one arm of a five-pointed star, point up, then the distance to its edge.
    constexpr float kRadius = 22.0f, kInner = 0.45f;
    const glm::vec2 k1{0.809017f, -0.587785f}, k2{-k1.x, k1.y};
    glm::vec2 q = p - glm::vec2(32, 30);
    q.x = std::abs(q.x);
    // Mirrors points on the far side of a fold line onto the near side; k1 and k2 must have unit
    // length for this to keep distances. After both folds and the second abs, one half of the
    // upward arm stands for the whole star.
    q -= 2.0f * std::max(glm::dot(k1, q), 0.0f) * k1;
    q -= 2.0f * std::max(glm::dot(k2, q), 0.0f) * k2;
    q.x = std::abs(q.x);
    q.y -= kRadius;
    // With the tip moved to the origin, this is the direction from tip to notch; following it for
    // kRadius ends at the notch, 0.45 * 22 = 9.9 pixels from the star's centre.
    const glm::vec2 edge = kInner * glm::vec2(-k1.y, k1.x) - glm::vec2(0, 1);
    const float h = std::clamp(glm::dot(q, edge) / glm::dot(edge, edge), 0.0f, kRadius);
    const float side = q.y * edge.x - q.x * edge.y;
    // `side` is negative inside the star, which gives the distance its sign. The final 1 grows the
    // shape by a pixel and rounds its tips.
    return glm::length(q - edge * h) * (side < 0.0f ? -1.0f : 1.0f) - 1.0f;
  });
  return icon;
}
