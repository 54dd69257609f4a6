// Paying a reward won on the road (bonus box, missions, challenges) and showing it.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "game/core/Modules.h"
#include "game/ui/PageMainGame.h"

// Rounds to whole hundreds and pays at least 100: 30 gives 100 and 260 gives 300. Under the
// default rounding mode halves go to the even hundred, so 250 gives 200 and 350 gives 400.
int Modules::CoinsPaidFor(int valueBonus) {
  return static_cast<int>(std::nearbyint(std::max(valueBonus, 100) / 100.0)) * 100;
}

void Modules::BonusMissionsChallenge(int indexBonus, const std::string& title, int valueBonus,
                                     const glm::vec3& /*pointShow*/) {
  int paid = valueBonus;
  switch (indexBonus) {
    case 0: {
      paid = CoinsPaidFor(valueBonus);
      totalCoin = SaturatingAdd(totalCoin, paid);
      SaveCoin();
      break;
    }
    case 1:
      totalKey = SaturatingAdd(totalKey, paid);
      SaveKey();
      break;
    case 2:
      // The sum saturates first and is then cut to the cap. paid itself is not reduced, so the
      // panel shows the full reward even when the cap took part of it.
      totalSkis = std::min(SaturatingAdd(totalSkis, paid), maxHoverboard);
      SaveSkis();
      break;
    case 3:
      totalHeadStart = std::min(SaturatingAdd(totalHeadStart, paid), maxHeadstart);
      SaveHeadStart();
      break;
    case 4:
      totalScoreBooster = std::min(SaturatingAdd(totalScoreBooster, paid), maxScorebooster);
      SaveScoreBooster();
      break;
    default:
      engine::Log::Warning("reward: unknown kind ", indexBonus, "; nothing paid");
      // Leaves before the panel is touched, so an unknown kind shows no reward.
      return;
  }
  // These two counts have just changed, so the main page's item buttons are built again.
  if (indexBonus == 3 || indexBonus == 4) {
    if (PageMainGame* page = PageMainGame::Find()) page->ReCreateButtonItemBuys();
  }

  engine::GameObject* panel = panelBonus.get();
  // The reward is already added and saved here; a missing panel costs only the display.
  if (!panel) return;
  panel->SetActive(true);
  engine::GameObject* content = GetChildObject(panel, 1);
  if (auto* icon = GetChildObject(content, 0)) {
    // indexBonus is 0 to 4 by now, so the cast is sound; a shorter icon list leaves the previous
    // sprite.
    if (auto* image = icon->GetComponent<engine::Image>();
        image && static_cast<size_t>(indexBonus) < listIconBonus.size())
      image->sprite = listIconBonus[static_cast<size_t>(indexBonus)];
  }
  if (auto* amount = GetChildObject(content, 1)) {
    if (auto* text = amount->GetComponent<engine::Text>()) text->text = "x" + std::to_string(paid);
  }
  if (auto* caption = GetChildObject(content, 2)) {
    caption->SetActive(!title.empty());
    if (auto* text = caption->GetComponent<engine::Text>()) text->text = title;
  }
}
