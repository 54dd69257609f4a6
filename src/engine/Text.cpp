#include "engine/Text.h"

#include <nlohmann/json.hpp>

namespace engine {

void Text::ReadFields(const nlohmann::json& fields) {
  if (auto it = fields.find("text"); it != fields.end() && it->is_string()) text = *it;
}

}  // namespace engine
