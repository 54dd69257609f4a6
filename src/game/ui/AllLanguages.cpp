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

const AllLanguages::Texts AllLanguages::topLoading = {
    "Loading", "Загрузка", "Chargement", "Laden", "Cargando", "Carregando",
    "جار التحميل", "読み込み中", "로딩 중", "加载中", "Đang tải",
};

const AllLanguages::Texts AllLanguages::menuWaitMoment = {
    "Wait a moment...", "Подождите немного...", "Un instant...", "Einen Moment...",
    "Espera un momento...", "Aguarde um momento...", "انتظر لحظة...", "少々お待ちください...",
    "잠시만 기다려 주세요...", "请稍候...", "Chờ một chút...",
};

const AllLanguages::Texts AllLanguages::playHighScore = {
    "BEST SCORE", "РЕКОРД", "MEILLEUR SCORE", "BESTLEISTUNG", "MEJOR PUNTUACIÓN", "RECORDE",
    "أفضل نتيجة", "ベストスコア", "최고 점수", "最高分", "ĐIỂM CAO NHẤT",
};

int AllLanguages::IndexOfShort(const std::string& code) {
  for (int i = 0; i < kLanguageCount; ++i) {
    if (listLangShort[static_cast<size_t>(i)] == code) return i;
  }
  return -1;
}
