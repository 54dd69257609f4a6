#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Markup.h"
#include "SocialSeed.h"

namespace score {

// What every dialog page carries: the app asking, the address its form posts back to and
// the session's form token.
struct PageFrame {
  std::string appName;
  std::string action;
  std::string formToken;
};

struct ConsentView {
  const SocialUser* user = nullptr;
  std::vector<std::string> reads;  // "public profile", "friend list", ...
  bool publish = false;
};

struct ShareView {
  const SocialUser* user = nullptr;
  std::string href, title, description;
  std::string picture;  // shown only when it is on this machine; else a placeholder
  std::string host;     // of href
};

struct InviteView {
  const SocialUser* user = nullptr;
  std::string title, message;
  std::vector<const SocialUser*> friends;
  std::set<std::string> checked;
  std::string error;
};

std::string LoginPage(const PageFrame& frame, const std::vector<SocialUser>& users);
std::string ConsentPage(const PageFrame& frame, const ConsentView& view);
std::string SharePage(const PageFrame& frame, const ShareView& view);
std::string InvitePage(const PageFrame& frame, const InviteView& view);
std::string ErrorPage(std::string_view message);

// What consent asks for, as one sentence each ("Trambolt would like to ...").
std::string ConsentSentence(std::string_view appName, const std::vector<std::string>& reads,
                            bool publish);

}  // namespace score
