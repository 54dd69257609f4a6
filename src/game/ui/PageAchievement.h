#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Texture.h"
#include "game/services/PictureDownloads.h"
#include "game/services/ScoreBoardPanel.h"
#include "game/services/ScoreRequester.h"
#include "game/ui/ResultPages.h"

// The ranking page, after every run and from the ranking buttons: the run's result or the
// totals beside the current hero, the double-coins offer, and the friends', country, world
// and multiplayer boards from the score service.
class FacebookController;

class PageAchievement : public PageWithExits {
 public:
  using Label = engine::Weak<engine::Text>;
  using Object = engine::Weak<engine::GameObject>;
  using Pictures = std::vector<std::shared_ptr<const engine::Texture>>;

  Label textKey, textCoin, textHighScore, textHighCoin;  // the last two count up
  glm::vec3 pointShowHero{0.0f};
  glm::vec3 scaleShowHero{0.0f};
  Object mainCharacter;
  // Its camera, backdrop and stand: interface canvases draw no models.
  std::string stageTemplate = "AchievementStage";
  Object stageShow;

  engine::Weak<engine::Image> fbAvatar;
  Label fbName, fbScore, fbIndex;

  Object doubleCoin;  // a button with its picture and the caption textDoubleCoin
  glm::vec4 colorBlinkCoinA{1.0f};
  glm::vec4 colorBlinkCoinB{0.0f, 1.0f, 0.0f, 1.0f};
  glm::vec4 colorBlinkTextA{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 colorBlinkTextB{1.0f};

  Object listTempFriend, listTempCountry, listTempWorld, listTempMultiplayer;
  Object parentListFriend, parentListCountry, parentListWorld, parentListMultiplayer;
  glm::vec3 pointListFriend{0.0f}, pointListCountry{0.0f}, pointListWorld{0.0f},
      pointListMultiplayer{0.0f};
  Object panelTopCountry, panelTopWorld, panelTopMultiplayer;
  Object panelFBLogin, panelLoadingA, panelLoadingB, panelLoadingC, panelLoadingD;
  Pictures listAvatarCountry, listAvatarWorld, listAvatarMultiPlayer;
  Object fbController;
  // Not cleared when the page opens: after one acknowledged post the lists come at once.
  ScoreRequester requester;  // its statusPost is the page's

  Label textPlay, textScore, textDoubleCoin, textNoName;
  Label textTopFriendA, textTopFriendB, textTopFriendC;
  Label textTopCountryA, textTopCountryB, textTopCountryC;
  Label textTopWorldA, textTopWorldB, textTopWorldC;
  Label textTopMultiplayerA, textTopMultiplayerB, textTopMultiplayerC;
  Label textLoginFB, textNoteBonus;
  Label textLoadingA, textLoadingB, textLoadingC, textLoadingD;
  // The tab buttons, lit while their board shows.
  Object tabFriend, tabCountry, tabWorld, tabMultiplayer;

  void Awake() override;
  void Update() override;
  // Whatever way the page goes, its pending timed calls, its stage and its hero go with it.
  void OnDisable() override;
  void CallStart() override;
  void ChangeAllLanguage();

  void PostScoreWorld();
  void GetScore();
  void BuildTopCountry(const std::string& answer);
  void BuildTopWorld(const std::string& answer);
  void BuildTopMultiplayer(const std::string& answer);

  void ButtonTopFacebookClick();
  void ButtonTopCountryClick();
  void ButtonTopWorldClick();
  void ButtonTopMultiplayerClick();
  void ButtonLoginFacebook();
  void ButtonGoHomeClick() { ButtonHomeClick(); }
  void ButtonShopClick();

  void DoubleCoins();
  void CallReward(bool obj);
  void BlinkDoubleCoin();

  void PostScoreFacebook();
  void GetScoreFacebook();
  void GetBoardScoreFacebook();
  // The coin counter again, after coins came while the page is up (the login bonus).
  void UpdateTextCoin();

  // The boards, the tab shown and the offer, as a tester reads them.
  nlohmann::json Describe() const;

 private:
  void ShowTab(int tab);
  void ShowHero();
  void OfferDoubleCoins(bool offered);
  void PaintDoubleCoin(glm::vec4 button, glm::vec4 caption);
  bool ContainerShown() const;
  RowPictureRequest RowPictures(Pictures& list);
  FacebookController* Controller();

  PictureDownloads pictures_;
  bool worldAsked_ = false;  // a world list is on its way
};
