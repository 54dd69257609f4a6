/*
 * Flips a built layout between left-to-right and right-to-left in place. FollowReadingDirection
 * compares the language with the state remembered on the root and, if they differ, walks
 * everything below it. Mirroring twice restores the original, so the remembered flag must stay
 * true to the layout.
 */
#include "game/ui/RightToLeft.h"

#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"

namespace {

// A slider keeps running left to right, its fill with it: its value follows the finger.
void Mirror(engine::GameObject& object, bool inSlider = false) {
  inSlider = inSlider || object.GetComponent<engine::Slider>() != nullptr;
  if (auto* rect = object.GetComponent<engine::UIRect>()) {
    // The old left anchor is saved because the next line overwrites it. Anchors 0.1 to 0.4 become
    // 0.6 to 0.9, so the minimum stays below the maximum.
    const float low = rect->anchorMin.x;
    rect->anchorMin.x = 1.0f - rect->anchorMax.x;
    rect->anchorMax.x = 1.0f - low;
    rect->pivot.x = 1.0f - rect->pivot.x;
    rect->anchoredPosition.x = -rect->anchoredPosition.x;
  }
  if (auto* text = object.GetComponent<engine::Text>()) {
    if (text->alignment == engine::Text::Align::Left) {
      text->alignment = engine::Text::Align::Right;
    } else if (text->alignment == engine::Text::Align::Right) {
      text->alignment = engine::Text::Align::Left;
    }
  }
  if (auto* image = object.GetComponent<engine::Image>();
      image && !inSlider && image->fillMethod == engine::Image::Fill::Horizontal)
    image->fillFromRight = !image->fillFromRight;
  for (engine::Transform* child : object.transform().children())
    Mirror(child->gameObject(), inSlider);
}

}  // namespace

namespace ui {

void FollowReadingDirection(engine::GameObject* root) {
  if (!root) return;
  auto* layout = root->GetComponent<RightToLeftLayout>();
  if (!layout) layout = root->AddComponent<RightToLeftLayout>();
  const bool wanted = AllLanguages::RightToLeft(Modules::indexLanguage);
  // Without this return, a repeated call in the same language would turn the layout back.
  if (layout->mirrored == wanted) return;
  // The root keeps its own place: only what it holds turns round.
  for (engine::Transform* child : root->transform().children()) Mirror(child->gameObject());
  layout->mirrored = wanted;
}

}  // namespace ui
