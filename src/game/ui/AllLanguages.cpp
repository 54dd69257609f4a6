/*
 * Looks up texts, fonts and flags by language index, and falls back to English with a log warning
 * when the index is out of range. The name, code and support tables share one order, so a language
 * has the same position in each. Now and NowWith read Modules::indexLanguage at every call, so a
 * change of language shows the next time a text is fetched, not in strings already copied.
 */
#include "game/ui/AllLanguages.h"

#include "engine/Log.h"
#include "game/core/Modules.h"

// The texts themselves are in TextTables.cpp.

const AllLanguages::Texts AllLanguages::listLanguage = {
    "English", "Русский", "Français", "Deutsche", "Español",    "Português",
    "عربى",    "日本語",  "한국어",   "中文",     "Tiếng Việt",
};

// IndexOfShort returns a position in this table, so reordering it means reordering the other
// tables and kArabic as well.
const AllLanguages::Texts AllLanguages::listLangShort = {
    "EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN",
};

const std::array<bool, AllLanguages::kLanguageCount> AllLanguages::listSupport = {
    true, true, true, true, true, true, true, true, true, true, true,
};

std::vector<AllLanguages::Picture> AllLanguages::listIconLang;
std::vector<AllLanguages::LanguageFont> AllLanguages::listFontLangA;
std::vector<AllLanguages::LanguageFont> AllLanguages::listFontLangB;

namespace {

// The position of "SA" in listLangShort, counted from 0.
constexpr int kArabic = 6;

// A bad index means a caller lost track of the language; English is always there to show.
std::size_t LanguageOrEnglish(std::size_t indexLanguage) {
  // A negative int cast to size_t becomes a huge number, so this one comparison also catches the
  // -1 that IndexOfShort gives for an unknown code.
  if (indexLanguage < static_cast<std::size_t>(AllLanguages::kLanguageCount)) return indexLanguage;
  engine::Log::Warning("text tables: language index ", static_cast<long long>(indexLanguage),
                       " is not one of ours; showing English");
  return 0;
}

AllLanguages::LanguageFont PickFont(const std::vector<AllLanguages::LanguageFont>& list,
                                    int indexLanguage, bool second) {
  const std::size_t language = LanguageOrEnglish(static_cast<std::size_t>(indexLanguage));
  // Tests the corrected index: 20 with an empty list becomes language 0, and the result is {0,
  // second}.
  if (language < list.size()) return list[language];
  return {static_cast<int>(language), second};
}

}  // namespace

const std::string& AllLanguages::Texts::operator[](std::size_t indexLanguage) const {
  return byLanguage[LanguageOrEnglish(indexLanguage)];
}

const AllLanguages::Texts& AllLanguages::TextList::operator[](std::size_t item) const {
  if (item < items.size()) return items[item];
  // Static because a reference is returned; it is made at the first miss and shared by later ones.
  static const Texts kEmpty{};
  engine::Log::Warning("text tables: no item ", static_cast<long long>(item), " among ",
                       items.size(), "; showing nothing");
  return kEmpty;
}

int AllLanguages::IndexOfShort(const std::string& code) {
  for (int i = 0; i < kLanguageCount; ++i) {
    // The match is exact, so "EN" gives 0 and "en" gives -1.
    if (listLangShort.byLanguage[static_cast<std::size_t>(i)] == code) return i;
  }
  return -1;
}

AllLanguages::LanguageFont AllLanguages::FontA(int indexLanguage) {
  return PickFont(listFontLangA, indexLanguage, false);
}

AllLanguages::LanguageFont AllLanguages::FontB(int indexLanguage) {
  return PickFont(listFontLangB, indexLanguage, true);
}

AllLanguages::Picture AllLanguages::IconLang(int indexLanguage) {
  const std::size_t language = LanguageOrEnglish(static_cast<std::size_t>(indexLanguage));
  return language < listIconLang.size() ? listIconLang[language] : nullptr;
}

bool AllLanguages::RightToLeft(int indexLanguage) {
  // An index out of range yields false, which agrees with the English shown for it.
  return indexLanguage == kArabic;
}

std::vector<std::pair<std::string, const AllLanguages::Texts*>> AllLanguages::Entries() {
  std::vector<std::pair<std::string, const Texts*>> entries;
// The macro turns each entry into its name as a string and the address of the static table, so the
// pointers outlive the returned vector.
#define ALL_LANGUAGES_ENTRY(name) entries.emplace_back(#name, &name);
  ALL_LANGUAGES_TEXTS(ALL_LANGUAGES_ENTRY)
#undef ALL_LANGUAGES_ENTRY
#define ALL_LANGUAGES_ENTRY(name)                                              \
  for (std::size_t i = 0; i < name.size(); ++i) {                              \
    entries.emplace_back(#name "[" + std::to_string(i) + "]", &name.items[i]); \
  }
  ALL_LANGUAGES_LISTS(ALL_LANGUAGES_ENTRY)
#undef ALL_LANGUAGES_ENTRY
  return entries;
}

const std::string& AllLanguages::Texts::Now() const {
  return (*this)[static_cast<std::size_t>(Modules::indexLanguage)];
}

std::string AllLanguages::Texts::NowWith(long long number) const {
  std::string text = Now();
  // Only the first "?" is replaced, and a text without one comes back unchanged. With 50, "Win ?
  // coins" becomes "Win 50 coins"; the edit is made on a copy, so the table keeps its mark.
  if (const size_t at = text.find('?'); at != std::string::npos)
    text.replace(at, 1, std::to_string(number));
  return text;
}
