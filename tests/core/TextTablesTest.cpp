/*
 * Checks the game's translated texts: that each entry is filled in every language with the colour
 * tags and line breaks of its English text, that chosen texts stay exactly as written, and that
 * lookups outside the tables fall back and are logged. English is the yardstick, so it is checked
 * for balanced tags before the other languages are compared with it. The tests read tables shared
 * by the whole program, so one that changes a shared value has to put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "support/TestWorld.h"

namespace {

constexpr std::size_t kEnglish = 0;
constexpr std::size_t kVietnamese = 10;

// The colour tags a text opens, sorted, or "unbalanced" when a tag is left open or closed twice.
std::vector<std::string> ColourTags(const std::string& text) {
  std::vector<std::string> opened;
  int depth = 0;
  for (std::size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
    if (text.compare(at, 8, "</color>") == 0) {
      // A closing tag came before its opening one. Counting only at the end would miss this, since
      // a later opening tag would bring the depth back to 0.
      if (--depth < 0) return {"unbalanced"};
    } else if (text.compare(at, 7, "<color=") == 0) {
      const std::size_t end = text.find('>', at);
      if (end == std::string::npos) return {"unbalanced"};
      opened.push_back(text.substr(at, end - at + 1));
      ++depth;
    }
  }
  if (depth != 0) return {"unbalanced"};
  std::sort(opened.begin(), opened.end());
  return opened;
}

long LineBreaks(const std::string& text) {
  return std::count(text.begin(), text.end(), '\n');
}

bool IsSpace(char c) {
  return c == ' ' || c == '\n' || c == '\t';
}

}  // namespace

TEST(TextTablesTest, EveryEntryHasATextInEveryLanguageWithTheTagsAndLinesOfEnglish) {
  const auto entries = AllLanguages::Entries();
  // Guards against a list that is empty or mostly missing, over which the loop would pass without
  // checking much.
  ASSERT_GT(entries.size(), 150u);
  for (const auto& [name, texts] : entries) {
    const std::string& english = texts->byLanguage[kEnglish];
    // Two unbalanced texts give the same result and would compare as equal, so the English one has
    // to be ruled out first.
    ASSERT_NE(ColourTags(english), std::vector<std::string>{"unbalanced"}) << name;
    for (std::size_t language = 0; language < AllLanguages::kLanguageCount; ++language) {
      const std::string& text = texts->byLanguage[language];
      const std::string where = name + " in " + AllLanguages::listLangShort[language];
      if (text.empty()) {
        ADD_FAILURE() << where << " is empty";
        // front() and back() below are undefined for an empty text.
        continue;
      }
      // Texts are joined with numbers and spaces by the screens, so they carry none at the ends.
      EXPECT_FALSE(IsSpace(text.front()) || IsSpace(text.back())) << where << ": \"" << text << '"';
      EXPECT_EQ(ColourTags(text), ColourTags(english)) << where << ": " << text;
      EXPECT_EQ(LineBreaks(text), LineBreaks(english)) << where << ": " << text;
    }
  }
}

TEST(TextTablesTest, TheGamesOwnEnglishTextsAreKeptExactly) {
  struct Case {
    const std::string& actual;
    std::string expected;
  };
  const Case cases[] = {
      {AllLanguages::menuTapToPlay[kEnglish], "Tap to play"},
      {AllLanguages::menuCompititor[kEnglish], "COMPETITOR\n(Need to reset)"},
      {AllLanguages::menuNoteShare[kEnglish],
       "Share this game with your friends on your Facebook page to unlock "
       "<color=green>Stela</color> for free."},
      {AllLanguages::menuNoteInvite[kEnglish],
       "Send out invitations to your friends <color=green>(300 coins/ friend)</color>. The more "
       "friends you invite, the more coins you will get."},
      {AllLanguages::playUseHoverboard[kEnglish],
       "Double tap to\nuse <color=lime>HOVERBOARD</color>"},
      {AllLanguages::playBonusContent[kEnglish],
       "You get <color=orange>5000</color> coins and unlock the <color=green>Outspace SL</color> "
       "for the first time play."},
      {AllLanguages::heroInfoHero[0][kEnglish],
       "Name: Max\nMale\nEuropian\n14 years old\nHeight: 145 cm\nWeight: 45 kg\nHobbies: Parkour"},
      {AllLanguages::heroInfoHoverboard[0][kEnglish],
       "Tourister 2000\nLength: 75 cm\nWidth: 24 cm\nWeight: 2.0 kg"},
      {AllLanguages::otherInfoItemBonus[3][kEnglish], "Lets you use HOVERBIKE at any time."},
      {AllLanguages::menuInforDetail[9],
       "Trambolt - Multiplayer Runner is a fun, addicting, endless running game."},
      {AllLanguages::menuInforEnd[kVietnamese],
       "diem, trong tro choi Trambolt - Multiplayer Runner, con ban thi sao?"},
      {AllLanguages::heroHoverboard[kVietnamese], "VÁN BAY"},
      {AllLanguages::shopHoverboard[7], "HOVERBOARD"},
      {AllLanguages::notifiTitle[6], "Trambolt - Multiplayer Runner"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected);

  EXPECT_EQ(AllLanguages::heroInfoHero.size(), 7u);
  EXPECT_EQ(AllLanguages::heroInfoHoverboard.size(), 10u);
  EXPECT_EQ(AllLanguages::otherNameItemBonus.size(), 5u);
  EXPECT_EQ(AllLanguages::otherInfoItemBonus.size(), 5u);
  // Runubis, Rock Star and Kiki have no sex and age lines.
  EXPECT_EQ(LineBreaks(AllLanguages::heroInfoHero[4][kEnglish]), 4);
}

TEST(TextTablesTest, TheInviteNoteKeepsTheRewardOfWhenTheTablesWereFilled) {
  // The value is shared with the tests that run later, so it is kept here and restored at the end.
  const int before = Modules::coinBonusInvite;
  Modules::coinBonusInvite = 999;
  for (std::size_t language = 0; language < AllLanguages::kLanguageCount; ++language) {
    // The amount was written into the text when the tables were filled, so the 999 must not show
    // up and the 300 has to stay.
    EXPECT_NE(AllLanguages::menuNoteInvite[language].find("300"), std::string::npos) << language;
  }
  Modules::coinBonusInvite = before;
}

// The mission dialog tells an accept from a cancel by the caption it shows.
TEST(TextTablesTest, NoAcceptCaptionIsACancelCaptionOfAnyLanguage) {
  // Each accept caption is compared with the cancel captions of all languages, not just its own.
  for (const std::string& apply : AllLanguages::menuApply.byLanguage) {
    for (const std::string& cancel : AllLanguages::menuCancel.byLanguage) {
      EXPECT_NE(apply, cancel);
    }
  }
}

TEST(TextTablesTest, ALookupOutsideTheTablesFallsBackWithOneLogLineEach) {
  TempDir dir;
  const auto logPath = dir.path() / "log.txt";
  engine::Log::SetEcho(false);
  engine::Log::OpenFile(logPath);

  EXPECT_EQ(AllLanguages::topNoName[AllLanguages::kLanguageCount], "No name");
  const int negative = -1;
  // As an index, -1 becomes the largest std::size_t. The lookup still falls back to English, and
  // the log has to show it as -1.
  EXPECT_EQ(AllLanguages::menuPlay[static_cast<std::size_t>(negative)], "Play");
  // The heroes end at index 6. There is no text to fall back on for a missing item, so the result
  // is empty.
  EXPECT_EQ(AllLanguages::heroInfoHero[7][2], "");
  // Before start-up hands the lists over, each language draws in its own faces and has no flag.
  EXPECT_EQ(AllLanguages::FontA(3), (AllLanguages::LanguageFont{3, false}));
  EXPECT_EQ(AllLanguages::FontB(9), (AllLanguages::LanguageFont{9, true}));
  // An unknown language gets the faces of language 0. The valid lookups around this line must not
  // log, which leaves four lines in all: 11, -1, item 7 and 42.
  EXPECT_EQ(AllLanguages::FontA(42), (AllLanguages::LanguageFont{0, false}));
  EXPECT_EQ(AllLanguages::IconLang(1), nullptr);

  engine::Log::CloseFile();
  // Switched back on before the assertions, so a failure does not leave the echo off for later
  // tests.
  engine::Log::SetEcho(true);
  std::ifstream log(logPath);
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("language index 11"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("language index -1"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("no item 7"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("language index 42"), std::string::npos) << lines[3];
}

// The screens put a number where the "?" stands; a translation without one would show none.
TEST(TextTablesTest, TextsWithACountHoldOnePlaceForItInEveryLanguage) {
  for (const auto* texts :
       {&AllLanguages::playWinXTimes, &AllLanguages::adsRewardIn, &AllLanguages::adsEndsIn}) {
    for (std::size_t language = 0; language < AllLanguages::kLanguageCount; ++language) {
      const std::string& text = texts->byLanguage[language];
      // Exactly one, because a question mark used as punctuation would be a second place for the
      // number.
      EXPECT_EQ(std::count(text.begin(), text.end(), '?'), 1)
          << AllLanguages::listLangShort[language] << ": " << text;
    }
  }
}
