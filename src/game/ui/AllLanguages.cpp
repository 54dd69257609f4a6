#include "game/ui/AllLanguages.h"

const std::string AllLanguages::gameName = "Trambolt - Multiplayer Runner";

const AllLanguages::Texts AllLanguages::listLanguage = {
    "English", "Русский", "Français", "Deutsche", "Español",    "Português",
    "عربى",    "日本語",  "한국어",   "中文",     "Tiếng Việt",
};

const AllLanguages::Texts AllLanguages::listLangShort = {
    "EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN",
};

const std::array<bool, AllLanguages::kLanguageCount> AllLanguages::listSupport = {
    true, true, true, true, true, true, true, true, true, true, true,
};

const AllLanguages::Texts AllLanguages::topNoName = {
    "No name", "Без имени", "Sans nom",  "Kein Name", "Sin nombre", "Sem nome",
    "بلا اسم", "名無し",    "이름 없음", "无名",      "Không tên",
};

int AllLanguages::IndexOfShort(const std::string& code) {
  for (int i = 0; i < kLanguageCount; ++i) {
    if (listLangShort[static_cast<size_t>(i)] == code) return i;
  }
  return -1;
}
