#pragma once

#include <array>
#include <string>

// The interface languages and every text shown to the player, one string per language.
// A label shows entry[Modules::indexLanguage].
struct AllLanguages {
  static constexpr int kLanguageCount = 11;
  using Texts = std::array<std::string, kLanguageCount>;

  static const std::string gameName;
  static const Texts listLanguage;   // each language's name in its own script
  static const Texts listLangShort;  // the code saved as the chosen language
  static const std::array<bool, kLanguageCount> listSupport;

  static const Texts topNoName;
  static const Texts topLoading;
  static const Texts menuWaitMoment;
  static const Texts playHighScore;

  // Index of a saved language code, -1 when it is not one of ours.
  static int IndexOfShort(const std::string& code);
};
