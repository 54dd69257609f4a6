#pragma once

#include <string>

#include "engine/Component.h"

namespace engine {

// An interface text label. Holds the text (with its rich-text colour tags); drawing it is
// the interface back end's job.
class Text : public Component {
 public:
  std::string text;
  void ReadFields(const FieldReader& fields) override;
};

}  // namespace engine
