#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/Texture.h"

namespace engine {

// An interface picture: a sprite tinted by a colour, optionally filled only in part.
// Turning the component off hides the picture but not the object's children.
class Image : public Component {
 public:
  std::shared_ptr<const Texture> sprite;
  glm::vec4 color{1.0f};
  float fillAmount = 1.0f;
  enum class Fill { Horizontal, Radial };
  Fill fillMethod = Fill::Horizontal;
  bool fillFromRight = false;  // a horizontal fill grows from the right edge (right-to-left text)

  void ReadFields(const FieldReader& fields) override;
};

}  // namespace engine
