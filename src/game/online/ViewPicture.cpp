/*
 * Converts pictures between the forms the race's live view and the avatars need. Textures are RGBA
 * with the bottom row first, codec pictures are RGB with the top row first, so the conversions
 * flip the rows and drop or add alpha. An outgoing frame comes from FromRenderTexture or, when
 * nothing has been drawn, from Schematic, which paints the scene through Canvas. ToTexture makes a
 * decoded picture showable, for frames and avatars alike. Nothing is kept between calls.
 */
#include "game/online/ViewPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"

namespace view_picture {
namespace {

// What the schematic shows of the world: the three lanes (x = -5, 0, 5) with a margin, from
// just behind the hero to as far ahead as a player reads the track.
constexpr float kHalfWidth = 7.5f;
// Behind and ahead add up to 80 units, so at the default height of 80 one row is one unit of
// track.
constexpr float kBehind = 6.0f;
constexpr float kAhead = 74.0f;

struct Rgb {
  std::uint8_t r, g, b;
};
constexpr Rgb kGround{58, 62, 74};
constexpr Rgb kLaneLine{150, 150, 160};
constexpr Rgb kObstacle{220, 70, 50};
constexpr Rgb kHero{255, 200, 50};

class Canvas {
 public:
  explicit Canvas(engine::RgbPicture& picture) : p_(picture) {}
  int width() const { return p_.width; }
  int height() const { return p_.height; }
  // World x and z to a pixel column and row (row 0 at the top, the far end).
  int Column(float x) const {
    // At 60 wide one unit is 4 columns: x = 0 gives 7.5 / 15 * 60 = 30. The floor keeps a place
    // just left of the picture negative, where a bare cast would round it into column 0.
    return static_cast<int>(std::floor((x + kHalfWidth) / (2.0f * kHalfWidth) * p_.width));
  }
  int Row(float z) const {
    // z is relative to the hero, so at 80 high z = 0 falls on row 74 and larger z moves up.
    return static_cast<int>(std::floor((kAhead - z) / (kAhead + kBehind) * p_.height));
  }
  // x1 and y1 are exclusive. Clipping to the picture comes first, so callers may pass boxes that
  // lie partly or wholly outside it.
  void Fill(int x0, int y0, int x1, int y1, Rgb color) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, p_.width);
    y1 = std::min(y1, p_.height);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        std::uint8_t* pixel = &p_.pixels[(static_cast<std::size_t>(y) * p_.width + x) * 3];
        pixel[0] = color.r;
        pixel[1] = color.g;
        pixel[2] = color.b;
      }
    }
  }

 private:
  engine::RgbPicture& p_;
};

}  // namespace

engine::RgbPicture FromRenderTexture(const engine::RenderTexture& render, int width, int height) {
  engine::RgbPicture picture;
  if (width <= 0 || height <= 0 || render.width < width || render.height < height ||
      render.pixels.size() < static_cast<std::size_t>(render.width) * render.height * 4)
    return picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  // With 80 rows, output row 0 reads source row 79. The source steps by render.width and the
  // output by width, so a larger texture is cropped, not scaled.
  for (int row = 0; row < height; ++row) {
    // The render texture's rows run from the bottom up.
    const std::uint8_t* from =
        &render.pixels[static_cast<std::size_t>(height - 1 - row) * render.width * 4];
    std::uint8_t* to = &picture.pixels[static_cast<std::size_t>(row) * width * 3];
    for (int x = 0; x < width; ++x) {
      to[x * 3 + 0] = from[x * 4 + 0];
      to[x * 3 + 1] = from[x * 4 + 1];
      to[x * 3 + 2] = from[x * 4 + 2];
    }
  }
  return picture;
}

engine::RgbPicture Schematic(int width, int height) {
  engine::RgbPicture picture;
  if (width <= 0 || height <= 0) return picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.resize(static_cast<std::size_t>(width) * height * 3);
  Canvas canvas(picture);
  // Later fills cover earlier ones: ground, lane lines, obstacles, then the hero on top.
  canvas.Fill(0, 0, width, height, kGround);
  for (float edge : {-7.5f, -2.5f, 2.5f, 7.5f}) {
    // The edge at 7.5 maps to column 60 of 60, one past the end; the clamp brings it back to 59 so
    // the line is drawn.
    const int x = std::clamp(canvas.Column(edge), 0, width - 1);
    canvas.Fill(x, 0, x + 1, height, kLaneLine);
  }
  float heroX = 0.0f, heroZ = 0.0f;
  if (const engine::GameObject* hero = Modules::mainCharacter.get()) {
    heroX = hero->transform().position().x;
    heroZ = hero->transform().position().z;
  }
  const int obstacle = engine::layers().NameToLayer("Obstacle");
  for (const engine::BoxCollider* collider : engine::physics().shownColliders()) {
    if (collider->isTrigger || collider->gameObject().layer() != obstacle) continue;
    const engine::Bounds box = collider->bounds();
    // A box that only reaches into the window is kept, and Fill cuts off the rest.
    if (box.max.z < heroZ - kBehind || box.min.z > heroZ + kAhead) continue;
    // The far side gives the top row, as rows grow towards the hero. The + 1 turns the last pixel
    // into an exclusive end, so a very thin box still gets one pixel: z from 14 to 24 ahead at 80
    // high fills rows 50 to 60.
    canvas.Fill(canvas.Column(box.min.x), canvas.Row(box.max.z - heroZ),
                canvas.Column(box.max.x) + 1, canvas.Row(box.min.z - heroZ) + 1, kObstacle);
  }
  const int column = canvas.Column(heroX), row = canvas.Row(0.0f);
  // A square of 7 x 7 pixels centred on the hero, whatever the picture's size; its row never
  // changes, since the track moves past it.
  canvas.Fill(column - 3, row - 3, column + 4, row + 4, kHero);
  return picture;
}

// The picture must hold width x height x 3 bytes. The rows are flipped back to bottom first and
// alpha is set to opaque, as the codec's form carries none.
std::shared_ptr<const engine::Texture> ToTexture(const engine::RgbPicture& picture) {
  auto texture = std::make_shared<engine::Texture>();
  texture->name = "ViewEnemy";
  texture->width = picture.width;
  texture->height = picture.height;
  texture->pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
  for (int row = 0; row < picture.height; ++row) {
    const std::uint8_t* from =
        &picture.pixels[static_cast<std::size_t>(picture.height - 1 - row) * picture.width * 3];
    std::uint8_t* to = &texture->pixels[static_cast<std::size_t>(row) * picture.width * 4];
    for (int x = 0; x < picture.width; ++x) {
      to[x * 4 + 0] = from[x * 3 + 0];
      to[x * 4 + 1] = from[x * 3 + 1];
      to[x * 4 + 2] = from[x * 3 + 2];
      to[x * 4 + 3] = 255;
    }
  }
  return texture;
}

std::vector<std::uint8_t> EncodeAvatar(const engine::Texture& avatar) {
  if (avatar.width <= 0 || avatar.height <= 0 ||
      avatar.pixels.size() < static_cast<std::size_t>(avatar.width) * avatar.height * 4)
    return {};
  engine::RgbPicture picture;
  picture.width = kAvatarSize;
  picture.height = kAvatarSize;
  picture.pixels.resize(static_cast<std::size_t>(kAvatarSize) * kAvatarSize * 3);
  // Nearest pixel, and the texture's bottom row last.
  for (int y = 0; y < kAvatarSize; ++y) {
    // Both axes scale separately, so a picture that is not square is stretched. From a height of
    // 64, y = 0 reads row 63 and y = 127 reads row 63 - 127 * 64 / 128 = 0.
    const int row = avatar.height - 1 - y * avatar.height / kAvatarSize;
    for (int x = 0; x < kAvatarSize; ++x) {
      const int column = x * avatar.width / kAvatarSize;
      const std::uint8_t* from =
          &avatar.pixels[(static_cast<std::size_t>(row) * avatar.width + column) * 4];
      std::uint8_t* to = &picture.pixels[(static_cast<std::size_t>(y) * kAvatarSize + x) * 3];
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  constexpr int kQuality = 75;
  // A failed encoding gives the same empty list as an unusable texture, so callers have one case
  // to test.
  return engine::imageCodec().EncodeJpeg(picture, kQuality).value_or(std::vector<std::uint8_t>{});
}

std::shared_ptr<const engine::Texture> DecodeAvatar(const std::vector<std::uint8_t>& bytes) {
  auto picture =
      engine::imageCodec().DecodeJpeg(bytes, engine::JpegLimits{kAvatarSize, kAvatarSize});
  if (!picture) return nullptr;
  return ToTexture(*picture);
}

}  // namespace view_picture
