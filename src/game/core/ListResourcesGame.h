#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Text.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"

// Holds the shared resources of the game and publishes them to the hub when it starts:
// the sound players and clips, icons, mission and challenge lists.
class ListResourcesGame : public engine::Component {
 public:
  static constexpr int kSoundPlayers = 8;

  engine::Weak<engine::Text> textWaitAMoment;
  std::vector<Picture> listIconItem;
  std::vector<Picture> listIconBonus;
  std::vector<ListMissionsClass> listMissions;
  std::vector<ListChallengeClass> listChallenge;
  Picture iconHeadStart;
  Picture iconScoreBooster;
  Picture iconAvatarNull;
  // Each language's flag and its two fonts, handed to the text tables.
  std::vector<Picture> listIconLang;
  std::vector<AllLanguages::LanguageFont> listFontLangA;
  std::vector<AllLanguages::LanguageFont> listFontLangB;

  void Awake() override;
  void Start() override;
};
