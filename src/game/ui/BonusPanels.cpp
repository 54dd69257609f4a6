#include "game/ui/BonusPanels.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Icons.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/Widgets.h"

using engine::GameObject;
using ui::Widget;

namespace {

constexpr glm::vec4 kCurtain{0.28f, 0.12f, 0.46f, 1.0f};
constexpr glm::vec4 kCurtainEdge{1.0f, 0.78f, 0.2f, 1.0f};
constexpr glm::vec4 kGold = ui::kButton;
using ui::kWhite;
using ui::Panel;

// Hidden until "TriOpen"; the curtains close over the screen, stay shut ("covered") until
// "TriClose", then open and hide the panel (clips in content/animations/ui.json).
std::shared_ptr<const engine::AnimatorController> CoverController() {
  static const auto controller = std::make_shared<const engine::AnimatorController>(
      engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
            "name": "bonus_cover", "defaultState": "Hidden",
            "states": [{"name": "Hidden"},
                       {"name": "BGEffectBonusRoadOpen", "clip": "ui_bonus_cover"},
                       {"name": "BGEffectBonusRoadShow", "clip": "ui_bonus_covered"},
                       {"name": "BGEffectBonusRoadClose", "clip": "ui_bonus_uncover"}],
            "transitions": [
              {"from": "Any", "to": "BGEffectBonusRoadOpen", "trigger": "TriOpen"},
              {"from": "BGEffectBonusRoadOpen", "to": "BGEffectBonusRoadShow", "exitTime": 1},
              {"from": "BGEffectBonusRoadShow", "to": "BGEffectBonusRoadClose",
               "trigger": "TriClose"}]})")));
  return controller;
}

// One half of the curtain, scaled from its outer edge.
void Curtain(GameObject* panel, const char* name, bool left) {
  GameObject* half =
      Widget(panel, name, {left ? 0.0f : 0.5f, 0.0f}, {left ? 0.5f : 1.0f, 1.0f}, {0, 0}, {0, 0});
  half->GetComponent<engine::UIRect>()->pivot = {left ? 0.0f : 1.0f, 0.5f};
  half->transform().localScale = {0.0f, 1.0f, 1.0f};
  Panel(half, kCurtain);
  // A gold seam along the inner edge, where the halves meet.
  GameObject* seam = Widget(half, "Seam", {left ? 1.0f : 0.0f, 0.0f}, {left ? 1.0f : 0.0f, 1.0f},
                            {left ? -6.0f : 6.0f, 0}, {12, 0});
  Panel(seam, kCurtainEdge);
  // Bands across the cloth.
  for (int i = 0; i < 6; ++i) {
    const float y = (static_cast<float>(i) + 0.5f) / 6.0f;
    GameObject* band = Widget(half, "Band", {0.0f, y}, {1.0f, y}, {0, 0}, {0, 18});
    Panel(band, {0.36f, 0.17f, 0.58f, 1.0f});
  }
}

}  // namespace

void BonusBanner::OnEnable() {
  if (engine::Text* bonus = textBonus.get()) bonus->text = AllLanguages::playBonus.Now();
  if (engine::Text* road = textRoad.get()) road->text = AllLanguages::playRoad.Now();
}

// Defined when built, not on waking: the panel wakes first in play.
HideAfterShown::HideAfterShown() {
  DefineOperation("Hide", [this] { gameObject().SetActive(false); });
}

void HideAfterShown::OnEnable() {
  CancelInvoke();
  Invoke("Hide", seconds);
}

void BuildBonusPanels(GameObject* canvas) {
  // The reward of the bonus box: a backdrop, then icon, amount and title.
  GameObject* reward =
      Widget(canvas, "PanelBonus", {0.5f, 0.62f}, {0.5f, 0.62f}, {0, 0}, {300, 150});
  reward->SetActive(false);
  Panel(Widget(reward, "Back", {0, 0}, {1, 1}, {0, 0}, {0, 0}), {0.1f, 0.1f, 0.14f, 0.85f});
  GameObject* content = Widget(reward, "Content", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Panel(Widget(content, "Icon", {0.28f, 0.55f}, {0.28f, 0.55f}, {0, 0}, {90, 90}), kWhite);
  ui::Label(content, "Amount", {0.68f, 0.55f}, {160, 70}, "", 52.0f, kGold);
  ui::Label(content, "Title", {0.5f, 0.14f}, {280, 34}, "", 24.0f, kWhite);
  reward->AddComponent<HideAfterShown>()->seconds = 2.5f;
  Modules::panelBonus = reward;

  // The road's banner, shown as the road turns round under the hero.
  GameObject* banner =
      Widget(canvas, "PanelTextEffectBonus", {0, 0.7f}, {1, 0.82f}, {0, 0}, {0, 0});
  banner->SetActive(false);
  Panel(banner, {0.28f, 0.12f, 0.46f, 0.75f});
  auto* words = banner->AddComponent<BonusBanner>();
  words->textBonus = ui::Label(banner, "TextBonus", {0.5f, 0.68f}, {520, 60}, "", 50.0f, kGold);
  words->textRoad = ui::Label(banner, "TextRoad", {0.5f, 0.25f}, {520, 44}, "", 34.0f, kWhite);
  banner->AddComponent<HideAfterShown>()->seconds = 2.0f;
  Modules::panelTextEffectBonus = banner;

  // The transition: last, so it covers everything else on the screen.
  GameObject* cover = Widget(canvas, "PanelBGEffectBonus", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  Curtain(cover, "Left", true);
  Curtain(cover, "Right", false);
  GameObject* emblem = Widget(cover, "Emblem", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  emblem->transform().localScale = glm::vec3(0.0f);
  Panel(emblem, kWhite)->sprite = Modules::iconScoreBooster;
  cover->AddComponent<engine::Animator>()->SetController(CoverController());
  cover->SetActive(false);
  Modules::panelBGEffectBonus = cover;
}
