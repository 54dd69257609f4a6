/*
 * Checks the table that maps layer numbers to names and back, and the static Mask that turns a
 * layer number into one bit. Unknown input is answered with -1, an empty name or a zero mask.
 */
#include <gtest/gtest.h>

#include "engine/Layers.h"

namespace {

using engine::Layers;

TEST(LayersTest, BuiltInLayersHaveTheirUsualNames) {
  const Layers layers;
  const struct {
    int layer;
    const char* name;
  } cases[] = {
      {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
  for (const auto& [layer, name] : cases) {
    EXPECT_EQ(layers.LayerToName(layer), name);
    EXPECT_EQ(layers.NameToLayer(name), layer);
  }
  EXPECT_EQ(layers.LayerToName(3), "");
}

TEST(LayersTest, UnknownNamesAndLayersAreRejected) {
  const Layers layers;
  // Layer 3 has no name: an empty name must not find it.
  for (const char* name : {"", "Nope", "default", "Default "}) {
    // The match is exact, so a different letter case or a trailing space is enough to miss.
    EXPECT_EQ(layers.NameToLayer(name), -1) << '"' << name << '"';
  }
  EXPECT_EQ(layers.LayerToName(-1), "");
  EXPECT_EQ(layers.LayerToName(Layers::kCount), "");
  EXPECT_EQ(Layers::Mask(-1), 0u);
  EXPECT_EQ(Layers::Mask(Layers::kCount), 0u);
}

TEST(LayersTest, NamedLayersAreFoundAndMasked) {
  Layers layers;
  layers.SetName(8, "Player");
  layers.SetName(31, "Pickups");
  // kCount is one past the last valid layer, so this call must store nothing.
  layers.SetName(Layers::kCount, "Ignored");
  EXPECT_EQ(layers.NameToLayer("Player"), 8);
  EXPECT_EQ(layers.NameToLayer("Pickups"), 31);
  EXPECT_EQ(layers.NameToLayer("Ignored"), -1);
  EXPECT_EQ(Layers::Mask(8), 1u << 8);
  // Bit 31 is the top bit of the mask, hence the unsigned literal.
  EXPECT_EQ(Layers::Mask(31), 1u << 31);
}

}  // namespace
