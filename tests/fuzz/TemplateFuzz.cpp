// Content files through the reader the game starts with: any bytes may come in, none may crash
// it or escape it as an exception; faults are reported and the defaults kept.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Template.h"
#include "game/core/GameContent.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    RegisterGameComponents();
    return true;
  }();
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return 0;
  // A file holds one template or {"templates": [...]}, as the folder reader takes it.
  const bool many =
      parsed.is_object() && parsed.contains("templates") && parsed["templates"].is_array();
  auto& templates = engine::Engine::Get().templates;
  auto add = [&](const nlohmann::json& node) {
    auto source =
        std::make_shared<const engine::Template>(engine::Template::FromJson(node, "fuzz.json"));
    templates.Add(source->name, source);
  };
  if (many) {
    for (const auto& node : parsed["templates"]) add(node);
  } else {
    add(parsed);
  }
  engine::CheckTemplateFields();
  engine::ContentFaults::Clear();
  engine::Engine::Reset();
  return 0;
}
