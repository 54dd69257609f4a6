#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Texture.h"

// Every text entry, one string per language. The prefix says where it is shown: menu (main menu
// and its dialogs), play (in a run), hero (character page), top (leaderboards), shop, other
// (mystery box and results), notifi (reminder notification), ads (the game's own adverts).
#define ALL_LANGUAGES_TEXTS(X) \
  X(menuWaitMoment)            \
  X(menuTapToPlay)             \
  X(menuGetFree)               \
  X(menuOn)                    \
  X(menuOff)                   \
  X(menuLow)                   \
  X(menuMedium)                \
  X(menuHigh)                  \
  X(menuFriend)                \
  X(menuCountry)               \
  X(menuApply)                 \
  X(menuCancel)                \
  X(menuUpVideo)               \
  X(menuMissions)              \
  X(menuChallenge)             \
  X(menuTitleMissions)         \
  X(menuTitleChallenge)        \
  X(menuNoMissions)            \
  X(menuNoChallenge)           \
  X(menuNoteMissions)          \
  X(menuNoteChallenge)         \
  X(menuTopRun)                \
  X(menuHero)                  \
  X(menuShop)                  \
  X(menuOnline)                \
  X(menuPlay)                  \
  X(menuGetHoverboard)         \
  X(menuGetKeys)               \
  X(menuShare)                 \
  X(menuButtonShare)           \
  X(menuNoteShare)             \
  X(menuInvite)                \
  X(menuButtonInvite)          \
  X(menuNoteInvite)            \
  X(menuFindOpponents)         \
  X(menuRate)                  \
  X(menuButtonRate)            \
  X(menuNoteRate)              \
  X(menuNoteHoverboard)        \
  X(menuNoteKeys)              \
  X(menuPleaseWait)            \
  X(menuClickView)             \
  X(menuSetting)               \
  X(menuLanguage)              \
  X(menuBGMusic)               \
  X(menuActionSound)           \
  X(menuLevelEffect)           \
  X(menuSkyEffect)             \
  X(menuSensitivity)           \
  X(menuSpeedJump)             \
  X(menuCompititor)            \
  X(menuCurvedWorld)           \
  X(menuPrivacyPolicy)         \
  X(menuQuitGame)              \
  X(menuInforDetail)           \
  X(menuInforStart)            \
  X(menuInforEnd)              \
  X(menuMessageInvite)         \
  X(menuTitleInvite)           \
  X(menuRooms)                 \
  X(menuYourName)              \
  X(menuRoomName)              \
  X(menuCreateRoom)            \
  X(menuJoinRandom)            \
  X(menuKick)                  \
  X(menuStart)                 \
  X(menuSearching)             \
  X(menuCompetitor)            \
  X(menuRoomExists)            \
  X(menuNoRoomFound)           \
  X(menuRaceStarted)           \
  X(playBonus)                 \
  X(playRoad)                  \
  X(playWinTop)                \
  X(playLoseTop)               \
  X(playWinDown)               \
  X(playLoseDown)              \
  X(playYouWin)                \
  X(playYouLose)               \
  X(playCoins)                 \
  X(playWinXTimes)             \
  X(playBonusTitle)            \
  X(playBonusButton)           \
  X(playBonusContent)          \
  X(playHighScore)             \
  X(playPointsToGo)            \
  X(playSwipeLeft)             \
  X(playSwipeRight)            \
  X(playSwipeUp)               \
  X(playSwipeDown)             \
  X(playUseHoverboard)         \
  X(playUseHoverbike)          \
  X(playBeginMove)             \
  X(playSaveMe)                \
  X(playSetting)               \
  X(playGoHome)                \
  X(playStartIn)               \
  X(playKeyNeed)               \
  X(heroCharacters)            \
  X(heroHoverboard)            \
  X(heroNotEnough)             \
  X(heroSelected)              \
  X(heroUnlocked)              \
  X(topScore)                  \
  X(topNoName)                 \
  X(topDoubleCoin)             \
  X(topLoading)                \
  X(topTopFriend)              \
  X(topTopCountry)             \
  X(topTopWorld)               \
  X(topTopMultiplayer)         \
  X(topLoginFacebook)          \
  X(topNoteGetStart)           \
  X(topNoteGetEnd)             \
  X(shopButtonBuy)             \
  X(shopBuyItem)               \
  X(shopUpgrades)              \
  X(shopSingleUse)             \
  X(shopTotal)                 \
  X(shopUseRight)              \
  X(shopNotEnough)             \
  X(shopMaxLevel)              \
  X(shopMaxNumber)             \
  X(shopHoverboard)            \
  X(shopChestBox)              \
  X(shopHeadStart)             \
  X(shopScoreBooster)          \
  X(shopJetpack)               \
  X(shopSneaker)               \
  X(shopCoinMagnet)            \
  X(shop2xMultiplier)          \
  X(shopHoverbike)             \
  X(shopDetailUpgrades)        \
  X(shopDetailHoverboard)      \
  X(shopDetailChestbox)        \
  X(shopDetailHeadstart)       \
  X(shopDetailScoreBooster)    \
  X(otherNewHighScore)         \
  X(otherTapContinue)          \
  X(otherTapOpen)              \
  X(notifiTitle)               \
  X(notifiContent)             \
  X(adsPromo)                  \
  X(adsPromoMore)              \
  X(adsKeepRunning)            \
  X(adsRewardIn)               \
  X(adsEndsIn)                 \
  X(adsBanner)                 \
  X(adsTag)

// Entries with one text per item: heroInfoHero by the character's noteHero, heroInfoHoverboard
// by the board's noteSkis, the two bonus tables by reward kind (coins, keys, hoverboard, head
// start, score booster).
#define ALL_LANGUAGES_LISTS(X) \
  X(heroInfoHero) X(heroInfoHoverboard) X(otherNameItemBonus) X(otherInfoItemBonus)

// The interface languages and every text shown to the player, one string per language.
// A label shows entry[Modules::indexLanguage]; the tables are filled once, before the game
// starts, and never change.
struct AllLanguages {
  static constexpr int kLanguageCount = 11;

  struct Texts {
    std::array<std::string, kLanguageCount> byLanguage;
    // An index outside the languages reads English (and says so in the log).
    const std::string& operator[](std::size_t indexLanguage) const;
    // In the language the player chose (Modules::indexLanguage).
    const std::string& Now() const;
    // Now(), with its "?" standing for the number.
    std::string NowWith(long long number) const;
  };

  struct TextList {
    std::vector<Texts> items;
    // An item that does not exist reads empty texts (and says so in the log).
    const Texts& operator[](std::size_t item) const;
    std::size_t size() const { return items.size(); }
  };

  // A label's font as the renderer knows it: one language's face set, body or title face.
  struct LanguageFont {
    int language = 0;
    bool second = false;
    bool operator==(const LanguageFont&) const = default;
  };
  using Picture = std::shared_ptr<const engine::Texture>;

  static const std::string gameName;
  static const Texts listLanguage;   // each language's name in its own script
  static const Texts listLangShort;  // the code saved as the chosen language
  static const std::array<bool, kLanguageCount> listSupport;

  // Handed over by the start-up component; empty until then.
  static std::vector<Picture> listIconLang;
  static std::vector<LanguageFont> listFontLangA;  // ordinary labels
  static std::vector<LanguageFont> listFontLangB;  // the loading caption and some titles

#define ALL_LANGUAGES_DECLARE(name) static const Texts name;
  ALL_LANGUAGES_TEXTS(ALL_LANGUAGES_DECLARE)
#undef ALL_LANGUAGES_DECLARE
#define ALL_LANGUAGES_DECLARE(name) static const TextList name;
  ALL_LANGUAGES_LISTS(ALL_LANGUAGES_DECLARE)
#undef ALL_LANGUAGES_DECLARE

  // Index of a saved language code, -1 when it is not one of ours.
  static int IndexOfShort(const std::string& code);

  // The language's fonts and flag, safe before start-up has handed the lists over: a missing
  // font is the language's own face, a missing flag is null.
  static LanguageFont FontA(int indexLanguage);
  static LanguageFont FontB(int indexLanguage);
  static Picture IconLang(int indexLanguage);
  // Whether the language is read from right to left (Arabic).
  static bool RightToLeft(int indexLanguage);

  // Every text entry by name, list items as "heroInfoHero[2]".
  static std::vector<std::pair<std::string, const Texts*>> Entries();
};
