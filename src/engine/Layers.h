#pragma once

#include <array>
#include <string>
#include <string_view>

namespace engine {

// The 32 named rendering and physics layers.
class Layers {
 public:
  static constexpr int kCount = 32;
  Layers();

  // -1 when no layer has that name.
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  void SetName(int layer, std::string name);
  static unsigned Mask(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }

 private:
  std::array<std::string, kCount> names_;
};

}  // namespace engine
