#include "engine/Text.h"

#include "engine/FieldReader.h"

namespace engine {

void Text::ReadFields(const FieldReader& fields) { text = fields.String("text", text); }

}  // namespace engine
