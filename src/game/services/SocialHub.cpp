// The hub's social operations: the share that gives the reward character, and the invite
// reward.

#include "game/services/SocialHub.h"

#include <algorithm>
#include <charconv>

#include "engine/Log.h"
#include "game/ads/ADSController.h"
#include "game/core/Modules.h"
#include "game/services/SocialAnswers.h"
#include "game/ui/AllLanguages.h"

namespace {
constexpr const char* kShareTitle = "Quenbury";
}  // namespace

// Without a precision, to_chars writes the fewest digits that read back as the same float: 1200
// becomes "1200" and 12.5 becomes "12.5". The "0" is used only if the text did not fit the buffer.
std::string DefaultNumberText(float value) {
  char text[64];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::string ShareDescription() {
  return AllLanguages::menuInforDetail.Now() + ". " + AllLanguages::menuInforStart.Now() + " " +
         DefaultNumberText(Modules::totalScore) + " " + AllLanguages::menuInforEnd.Now();
}

engine::AppRequestContent InviteRequest() {
  engine::AppRequestContent request;
  request.message = AllLanguages::menuMessageInvite.Now();
  request.title = AllLanguages::menuTitleInvite.Now();
  request.data = "";
  request.maxRecipients = 100;
  return request;
}

// The unlocked list itself is the record of the reward: holding codeHeroReward means it was
// already given.
bool Modules::CheckReceivedFB() {
  return std::find(listHeroUnlock.begin(), listHeroUnlock.end(), codeHeroReward) !=
         listHeroUnlock.end();
}

void Modules::ClickShareFB() {
  engine::ShareContent content;
  content.contentAddress = linkChange + linkStoreGame;
  content.title = kShareTitle;
  content.description = ShareDescription();
  content.pictureAddress = linkIconGame;
  // Whatever the dialog's outcome: the reward is for offering the share.
  engine::social().ShareLink(content, [](const engine::SocialResult& result) {
    engine::Log::Info("share: ", result.cancelled       ? "cancelled"
                                 : result.error.empty() ? "posted"
                                                        : result.error);
    // Keeps the reward character from entering the list a second time when the player shares
    // again.
    if (CheckReceivedFB()) return;
    listHeroUnlock.push_back(codeHeroReward);
    SaveListHeroUnlock();
  });
  // Asked for as soon as ShareLink returns, not from the result callback.
  if (ADSController* ads = ADSController::Instance.get()) ads->ShowInterstitial();
}

void Modules::RewardInviteFB(const std::string& answer) {
  std::string why;
  const std::optional<std::vector<std::string>> ids = ReadInvitedIds(answer, &why);
  if (!ids) {
    engine::Log::Warning("invite: the answer is not used: ", why);
    return;
  }
  // A cancelled dialog ends here, with no coins and nothing saved.
  if (ids->empty()) return;
  // Widened before the multiplication so that a long id list cannot overflow int.
  const long long earned = static_cast<long long>(ids->size()) * coinBonusInvite;
  // Pays no more than what is left of the allowance: 30 friends at 50 coins earn 1500, but with
  // 1000 left only 1000 is paid. The inner max keeps the upper bound from dropping below 0, which
  // clamp does not allow.
  const int paid = static_cast<int>(std::clamp<long long>(earned, 0, std::max(coinMaxInvite, 0)));
  if (paid <= 0) return;
  totalCoin = SaturatingAdd(totalCoin, paid);
  SaveCoin();
  // The allowance shrinks by what was paid, not by what was earned, so it stops at 0.
  coinMaxInvite -= paid;
  SaveCheckInviteFB();
  engine::Log::Info("invite: ", ids->size(), " friends invited, ", paid, " coins");
}
