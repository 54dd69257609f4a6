/*
 * Sends the invitation request and, once an answer without an error arrives, hands its raw text to
 * the coin reward.
 */
#include "game/ui/MessageInviteFB.h"

#include "engine/Log.h"
#include "engine/Social.h"
#include "game/core/Modules.h"
#include "game/services/SocialHub.h"

void MessageInviteFB::Act() {
  engine::social().AppRequest(InviteRequest(), [](const engine::SocialResult& result) {
    if (!result.error.empty()) {
      engine::Log::Warning("invite: ", result.error);
      return;
    }
    Modules::RewardInviteFB(result.rawText);
  });
}
