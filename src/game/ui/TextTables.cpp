// Every text the game shows, in the order of the languages: English, Russian, French, German,
// Spanish, Portuguese, Arabic, Japanese, Korean, Chinese, Vietnamese.
//
// Conventions the translations keep: French says "vous", German "du", Spanish "tú",
// Portuguese (Brazilian) "você", Russian "вы". Item names are the shop's names everywhere.
// Texts that are joined with numbers or other texts carry no leading or trailing spaces.

#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"

using Texts = AllLanguages::Texts;
using TextList = AllLanguages::TextList;

// First: the texts below quote it, and statics of one file are built in order.
const std::string AllLanguages::gameName = "Trambolt - Multiplayer Runner";

namespace {

// Vietnamese is the last of the eleven languages, so counting from English at 0 gives it index 10.
// Reordering the languages means changing this number, the rows of kLabels and the tables below
// together, since nothing but position ties a text to its language.
constexpr std::size_t kVietnamese = 10;

// The same text in every language but Vietnamese.
Texts AllButVietnamese(const std::string& text, const std::string& vietnamese) {
  // The fill has to come first and the single slot second; the other way round the fill would wipe
  // out the Vietnamese text. Passing one text twice, as notifiTitle does with gameName, gives the
  // same text in all slots.
  Texts texts;
  texts.byLanguage.fill(text);
  texts.byLanguage[kVietnamese] = vietnamese;
  return texts;
}

// Joins the three pieces language by language and adds nothing between them, so any blank has to
// be inside the pieces. With a middle of 50, the English pieces of menuNoteInvite give "(50 coins/
// friend)", while the Japanese ones close up around the number because they carry no blanks. This
// is the opposite of the texts that other code joins, which leave the blanks to that code.
Texts Around(const Texts& before, const std::string& middle, const Texts& after) {
  Texts texts;
  for (std::size_t i = 0; i < texts.byLanguage.size(); ++i) {
    texts.byLanguage[i] = before.byLanguage[i] + middle + after.byLanguage[i];
  }
  return texts;
}

// A board's card: its name (the same in every language), then its size and weight.
Texts BoardInfo(const std::string& name, int lengthCm, int widthCm, int weightTenthsKg) {
  // The words, units and decimal mark of one language. Colons and blanks belong to the strings, as
  // they follow the language's habits: French has a blank before the colon, Japanese a full-width
  // colon and no blank before the unit.
  struct Labels {
    const char* length;
    const char* width;
    const char* weight;
    const char* cm;
    const char* kg;
    const char* decimal;
  };
  // One row per language in the common order, built once and shared by all calls. It holds only
  // pointers to literals, so it is ready even though BoardInfo runs while the statics of this file
  // are being built. A row too many would not compile, but a row too few would leave null pointers
  // at the end, which must not be added to a std::string.
  static const Labels kLabels[AllLanguages::kLanguageCount] = {
      {"Length: ", "Width: ", "Weight: ", " cm", " kg", "."},
      {"Длина: ", "Ширина: ", "Вес: ", " см", " кг", ","},
      {"Longueur : ", "Largeur : ", "Poids : ", " cm", " kg", ","},
      {"Länge: ", "Breite: ", "Gewicht: ", " cm", " kg", ","},
      {"Largo: ", "Ancho: ", "Peso: ", " cm", " kg", ","},
      {"Comprimento: ", "Largura: ", "Peso: ", " cm", " kg", ","},
      {"الطول: ", "العرض: ", "الوزن: ", " سم", " كغ", "."},
      {"長さ：", "幅：", "重さ：", "cm", "kg", "."},
      {"길이: ", "너비: ", "무게: ", "cm", "kg", "."},
      {"长度：", "宽度：", "重量：", "厘米", "公斤", "."},
      {"Chiều dài: ", "Chiều rộng: ", "Trọng lượng: ", " cm", " kg", ","},
  };
  Texts texts;
  for (std::size_t i = 0; i < texts.byLanguage.size(); ++i) {
    const Labels& l = kLabels[i];
    // The weight comes in tenths of a kilogram so that it prints exactly, without any floating
    // point: 18 splits into 1 and 8 and reads "1.8 kg" in English and "1,8 kg" in German, and 20
    // keeps its zero as "2.0 kg". It must not be negative, as the remainder would bring its own
    // minus sign after the decimal mark. The chain starts from the std::string name, which is what
    // lets the plain character pointers be added to it.
    texts.byLanguage[i] = name + "\n" + l.length + std::to_string(lengthCm) + l.cm + "\n" +
                          l.width + std::to_string(widthCm) + l.cm + "\n" + l.weight +
                          std::to_string(weightTenthsKg / 10) + l.decimal +
                          std::to_string(weightTenthsKg % 10) + l.kg;
  }
  return texts;
}

}  // namespace

// ---- menu ---------------------------------------------------------------------------------

const Texts AllLanguages::menuWaitMoment = {
    "Wait a moment...", "Подождите немного...",  "Un instant...",
    "Einen Moment...",  "Espera un momento...",  "Aguarde um momento...",
    "انتظر لحظة...",    "少々お待ちください...", "잠시만 기다려 주세요...",
    "请稍候...",        "Chờ một chút...",
};

// A comma left out between two literals makes C++ join them into one text. The later languages
// then move up one slot, Vietnamese lands in the Chinese place and the last slot stays empty, all
// without a compile error. After an edit, count the entries of the table: there have to be eleven.
const Texts AllLanguages::menuTapToPlay = {
    "Tap to play",     "Нажмите, чтобы играть", "Touchez pour jouer", "Tippen zum Spielen",
    "Toca para jugar", "Toque para jogar",      "انقر للعب",          "タップしてスタート",
    "터치하여 시작",   "点击开始游戏",          "Chạm để chơi",
};

// The general wording; menuGetHoverboard and menuGetKeys name one reward each. The three are
// phrased alike, as in German, where they share the prefix "Gratis-", so a change of style belongs
// in all of them.
const Texts AllLanguages::menuGetFree = {
    "Free rewards",   "Бесплатные награды", "Récompenses gratuites", "Gratis-Belohnungen",
    "Premios gratis", "Prêmios grátis",     "مكافآت مجانية",         "無料ボーナス",
    "무료 보상",      "免费奖励",           "Quà miễn phí",
};

// Forms a pair with menuOff, slot for slot. The two sides use the same kind of word, such as the
// Spanish participles "Activado" and "Desactivado" or the German "An" and "Aus", so neither should
// be reworded alone.
const Texts AllLanguages::menuOn = {
    "On", "Вкл.", "Activé", "An", "Activado", "Ligado", "مفعّل", "オン", "켜짐", "开", "Bật",
};

const Texts AllLanguages::menuOff = {
    "Off",  "Выкл.", "Désactivé", "Aus", "Desactivado", "Desligado",
    "معطّل", "オフ",  "꺼짐",      "关",  "Tắt",
};

// The lowest of three steps, with menuMedium and menuHigh above it. The adjectives stand in the
// same form in all three tables, masculine in Russian for example, so that the steps read as one
// scale.
const Texts AllLanguages::menuLow = {
    "Low", "Низкий", "Bas", "Niedrig", "Bajo", "Baixo", "منخفض", "低", "낮음", "低", "Thấp",
};

// Japanese and Chinese have the same sign here, as they do for the other two steps. The language
// in use therefore can't be worked out from a shown text; it has to come from the index.
const Texts AllLanguages::menuMedium = {
    "Medium", "Средний", "Moyen", "Mittel", "Medio",      "Médio",
    "متوسط",  "中",      "중간",  "中",     "Trung bình",
};

const Texts AllLanguages::menuHigh = {
    "High", "Высокий", "Élevé", "Hoch", "Alto", "Alto", "مرتفع", "高", "높음", "高", "Cao",
};

// A separate table from topTopFriend, though only the English differs, "Friend" here and "Friends"
// there. A new translation for one isn't picked up by the other.
const Texts AllLanguages::menuFriend = {
    "Friend",   "Друзья",   "Amis", "Freunde", "Amigos", "Amigos",
    "الأصدقاء", "フレンド", "친구", "好友",    "Bạn bè",
};

const Texts AllLanguages::menuCountry = {
    "Country", "Страна", "Pays", "Land", "País", "País", "البلد", "国", "국가", "国家", "Quốc gia",
};

// The mission dialog tells accept from cancel by the caption, so the two never share a text.
const Texts AllLanguages::menuApply = {
    "Accept", "Принять", "Accepter", "Annehmen", "Aceptar", "Aceitar",
    "قبول",   "受ける",  "수락",     "接受",     "Nhận",
};

// In each language this differs from the text in the same slot of menuApply, for example
// "Cancelar" against "Aceptar" in Spanish. A new translation has to keep them apart, since a
// shared word would make the two answers look the same to the dialog.
const Texts AllLanguages::menuCancel = {
    "Cancel", "Отмена",     "Annuler", "Abbrechen", "Cancelar", "Cancelar",
    "إلغاء",  "キャンセル", "취소",    "取消",      "Hủy",
};

const Texts AllLanguages::menuUpVideo = {
    "Share video",     "Поделиться видео",   "Partager la vidéo", "Video teilen",
    "Compartir video", "Compartilhar vídeo", "مشاركة الفيديو",    "動画をシェア",
    "동영상 공유",     "分享视频",           "Chia sẻ video",
};

// Missions and challenges have matching sets of tables: a name, a title with the rule, a notice
// for when there is none, and a note on the daily limit. A change of tone or rule in one set
// usually has a counterpart in the other.
const Texts AllLanguages::menuMissions = {
    "Missions", "Задания",    "Missions", "Missionen", "Misiones", "Missões",
    "المهام",   "ミッション", "미션",     "任务",      "Nhiệm vụ",
};

const Texts AllLanguages::menuChallenge = {
    "Challenge",  "Испытание", "Défi", "Herausforderung", "Desafío", "Desafio", "التحدي",
    "チャレンジ", "도전",      "挑战", "Thử thách",
};

// States the rule that the items have to be gathered within a single run. It says nothing about
// their order, which is where menuTitleChallenge differs.
const Texts AllLanguages::menuTitleMissions = {
    "Collect the items in one run to earn a reward.",
    "Соберите предметы за один забег и получите награду.",
    "Ramassez les objets en une seule course pour gagner une récompense.",
    "Sammle die Gegenstände in einem Lauf und kassiere eine Belohnung.",
    "Recoge los objetos en una sola carrera para ganar un premio.",
    "Colete os itens em uma única corrida para ganhar um prêmio.",
    "اجمع العناصر في جولة واحدة لتربح مكافأة.",
    "1回のランでアイテムを集めて報酬をゲットしよう。",
    "한 번의 달리기에서 아이템을 모아 보상을 받으세요.",
    "在一局中收集道具即可获得奖励。",
    "Thu thập vật phẩm trong một lượt chạy để nhận thưởng.",
};

// The words for "in order" are what sets a challenge apart from a mission, so a translation can't
// drop them to save room; Russian has them as "по порядку" and Chinese as "按顺序".
const Texts AllLanguages::menuTitleChallenge = {
    "Collect the letters of the word in order in one run to earn a reward.",
    "Соберите буквы слова по порядку за один забег и получите награду.",
    "Ramassez les lettres du mot dans l'ordre en une seule course pour gagner une récompense.",
    "Sammle die Buchstaben des Wortes der Reihe nach in einem Lauf und kassiere eine Belohnung.",
    "Recoge las letras de la palabra en orden en una sola carrera para ganar un premio.",
    "Colete as letras da palavra em ordem em uma única corrida para ganhar um prêmio.",
    "اجمع حروف الكلمة بالترتيب في جولة واحدة لتربح مكافأة.",
    "1回のランで単語の文字を順番に集めて報酬をゲットしよう。",
    "한 번의 달리기에서 단어의 글자를 순서대로 모아 보상을 받으세요.",
    "在一局中按顺序收集单词的字母即可获得奖励。",
    "Thu thập các chữ cái của từ theo đúng thứ tự trong một lượt chạy để nhận thưởng.",
};

// Says that nothing is on offer at the moment. The reason a finished mission can't be repeated is
// told by menuNoteMissions instead.
const Texts AllLanguages::menuNoMissions = {
    "No mission available right now.",
    "Сейчас нет доступных заданий.",
    "Aucune mission disponible pour le moment.",
    "Im Moment ist keine Mission verfügbar.",
    "No hay misiones disponibles en este momento.",
    "Nenhuma missão disponível no momento.",
    "لا توجد مهام متاحة حاليًا.",
    "現在受けられるミッションはありません。",
    "지금은 진행할 수 있는 미션이 없습니다.",
    "当前没有可用的任务。",
    "Hiện chưa có nhiệm vụ nào.",
};

// Russian, Spanish and Arabic use the plural where English has the singular. The sentence is
// therefore written out per language and can't be put together from menuChallenge.
const Texts AllLanguages::menuNoChallenge = {
    "No challenge available right now.",
    "Сейчас нет доступных испытаний.",
    "Aucun défi disponible pour le moment.",
    "Im Moment ist keine Herausforderung verfügbar.",
    "No hay desafíos disponibles en este momento.",
    "Nenhum desafio disponível no momento.",
    "لا توجد تحديات متاحة حاليًا.",
    "現在受けられるチャレンジはありません。",
    "지금은 진행할 수 있는 도전이 없습니다.",
    "当前没有可用的挑战。",
    "Hiện chưa có thử thách nào.",
};

// The French and Vietnamese texts are each split over two literals with no comma between them,
// which C++ joins into one entry; the blank before the first closing quote is what separates the
// words. The text promises one completion a day and a new mission tomorrow, so another rhythm
// would mean rewording all eleven.
const Texts AllLanguages::menuNoteMissions = {
    "Each mission can be completed once a day. Come back tomorrow for a new one!",
    "Каждое задание можно выполнить один раз в день. Возвращайтесь завтра за новым!",
    "Chaque mission ne peut être accomplie qu'une fois par jour. Revenez demain pour une "
    "nouvelle !",
    "Jede Mission kann nur einmal am Tag abgeschlossen werden. Komm morgen für eine neue wieder!",
    "Cada misión se puede completar una vez al día. ¡Vuelve mañana para conseguir una nueva!",
    "Cada missão pode ser concluída uma vez por dia. Volte amanhã para uma nova!",
    "يمكن إكمال كل مهمة مرة واحدة في اليوم. عُد غدًا لمهمة جديدة!",
    "ミッションは1日1回クリアできます。明日また新しいミッションに挑戦しよう！",
    "미션은 하루에 한 번 완료할 수 있습니다. 내일 새로운 미션을 확인하세요!",
    "每个任务每天只能完成一次，明天再来领取新任务吧！",
    "Mỗi nhiệm vụ chỉ hoàn thành được một lần mỗi ngày. Hãy quay lại vào ngày mai để nhận "
    "nhiệm vụ mới!",
};

// Here it is the German and the Vietnamese text that run over two literals. The sentence follows
// menuNoteMissions, but the gender of the noun reaches its end: French has "un nouveau" here
// against "une nouvelle" there, and Spanish "uno nuevo" against "una nueva". Swapping only the
// noun would leave the wrong ending behind.
const Texts AllLanguages::menuNoteChallenge = {
    "Each challenge can be completed once a day. Come back tomorrow for a new one!",
    "Каждое испытание можно пройти один раз в день. Возвращайтесь завтра за новым!",
    "Chaque défi ne peut être relevé qu'une fois par jour. Revenez demain pour un nouveau !",
    "Jede Herausforderung kann nur einmal am Tag abgeschlossen werden. Komm morgen für eine neue "
    "wieder!",
    "Cada desafío se puede completar una vez al día. ¡Vuelve mañana para conseguir uno nuevo!",
    "Cada desafio pode ser concluído uma vez por dia. Volte amanhã para um novo!",
    "يمكن إكمال كل تحدٍّ مرة واحدة في اليوم. عُد غدًا لتحدٍّ جديد!",
    "チャレンジは1日1回クリアできます。明日また新しいチャレンジに挑戦しよう！",
    "도전은 하루에 한 번 완료할 수 있습니다. 내일 새로운 도전을 확인하세요!",
    "每个挑战每天只能完成一次，明天再来接受新挑战吧！",
    "Mỗi thử thách chỉ hoàn thành được một lần mỗi ngày. Hãy quay lại vào ngày mai để nhận "
    "thử thách mới!",
};

const Texts AllLanguages::menuTopRun = {
    "Leaderboard", "Рейтинг",    "Classement", "Bestenliste", "Clasificación", "Classificação",
    "المتصدرون",   "ランキング", "순위",       "排行榜",      "Bảng xếp hạng",
};

// The same words as heroCharacters, which has them in capitals. Arabic, Japanese, Korean and
// Chinese have no capitals, so there the two tables hold identical texts; a new word for the
// characters has to be entered in both.
const Texts AllLanguages::menuHero = {
    "Characters", "Персонажи",    "Personnages", "Figuren", "Personajes", "Personagens",
    "الشخصيات",   "キャラクター", "캐릭터",      "角色",    "Nhân vật",
};

const Texts AllLanguages::menuShop = {
    "Shop",   "Магазин",  "Boutique", "Shop", "Tienda",   "Loja",
    "المتجر", "ショップ", "상점",     "商店", "Cửa hàng",
};

// The Chinese text speaks of playing against others online, not merely of being online. The table
// suits the online mode and would read oddly as a connection status.
const Texts AllLanguages::menuOnline = {
    "Online",  "Онлайн",     "En ligne", "Online",   "En línea",   "Online",
    "أونلاين", "オンライン", "온라인",   "在线对战", "Trực tuyến",
};

// Means playing the game, as in French "Jouer", while menuStart means setting something going,
// "Lancer". Chinese uses the same word for both, so a mix-up of the two tables doesn't show there.
const Texts AllLanguages::menuPlay = {
    "Play", "Играть", "Jouer",  "Spielen", "Jugar", "Jogar",
    "العب", "プレイ", "플레이", "开始",    "Chơi",
};

const Texts AllLanguages::menuGetHoverboard = {
    "Free hoverboards",   "Бесплатные ховерборды", "Hoverboards gratuits", "Gratis-Hoverboards",
    "Hoverboards gratis", "Hoverboards grátis",    "ألواح طائرة مجانية",   "無料ホバーボード",
    "무료 호버보드",      "免费悬浮滑板",          "Ván bay miễn phí",
};

// The plural is used as a heading here, although menuNoteKeys offers a single key for a video.
const Texts AllLanguages::menuGetKeys = {
    "Free keys",     "Бесплатные ключи", "Clés gratuites",     "Gratis-Schlüssel",
    "Llaves gratis", "Chaves grátis",    "مفاتيح مجانية",      "無料の鍵",
    "무료 열쇠",     "免费钥匙",         "Chìa khóa miễn phí",
};

// The caption of the share tile that BuildSocialScreens adds to the menu. The label there is 160
// by 32 at font size 19, so a translation should stay as short as these are.
const Texts AllLanguages::menuShare = {
    "Share",  "Поделиться", "Partager", "Teilen", "Compartir", "Compartilhar",
    "مشاركة", "シェア",     "공유하기", "分享",   "Chia sẻ",
};

// A call to act, not the caption of the menu tile, which is menuShare. English, German, Arabic,
// Chinese and Vietnamese add the word "now", while Russian, French, Spanish and Portuguese repeat
// the text of menuShare.
const Texts AllLanguages::menuButtonShare = {
    "Share now", "Поделиться", "Partager", "Jetzt teilen", "Compartir",    "Compartilhar",
    "شارك الآن", "シェアする", "공유",     "立即分享",     "Chia sẻ ngay",
};

// The colour tags wrap just the character's name and have to stay paired in each translation. The
// name is inflected where the grammar asks for it, as in Russian "Стеллу" for "Стелла", so it
// can't be filled in from the character's card. Several texts run over two literals; the Japanese
// one is joined without a blank because Japanese writes none between words.
const Texts AllLanguages::menuNoteShare = {
    "Share this game with your friends on your Facebook page to unlock <color=green>Stela</color> "
    "for free.",
    "Поделитесь игрой с друзьями на своей странице в Facebook и бесплатно откройте "
    "<color=green>Стеллу</color>.",
    "Partagez ce jeu avec vos amis sur votre page Facebook pour débloquer "
    "<color=green>Stella</color> gratuitement.",
    "Teile dieses Spiel mit deinen Freunden auf deiner Facebook-Seite und schalte "
    "<color=green>Stella</color> kostenlos frei.",
    "Comparte este juego con tus amigos en tu página de Facebook para desbloquear a "
    "<color=green>Stella</color> gratis.",
    "Compartilhe este jogo com seus amigos na sua página do Facebook para desbloquear a "
    "<color=green>Stella</color> de graça.",
    "شارك هذه اللعبة مع أصدقائك على صفحتك في فيسبوك لتفتح <color=green>ستيلا</color> مجانًا.",
    "Facebookページでこのゲームを友達にシェアすると、<color=green>ステラ</color>が無料で"
    "解放されます。",
    "페이스북 페이지에서 친구들에게 이 게임을 공유하면 <color=green>스텔라</color>를 무료로 "
    "잠금 해제할 수 있습니다.",
    "在你的 Facebook 主页上与好友分享这款游戏，即可免费解锁<color=green>史黛拉</color>。",
    "Chia sẻ trò chơi này với bạn bè trên trang Facebook của bạn để mở khóa miễn phí "
    "<color=green>Stella</color>.",
};

// A heading, longer than the tile caption in menuButtonInvite and without the words about playing
// that menuTitleInvite adds.
const Texts AllLanguages::menuInvite = {
    "Invite friends",   "Пригласите друзей",   "Invitez vos amis",
    "Freunde einladen", "Invita a tus amigos", "Convide seus amigos",
    "ادعُ أصدقاءك",      "友達を招待",          "친구 초대",
    "邀请好友",         "Mời bạn bè",
};

// Captions the invite tile on the menu, where the share tile takes menuShare and not its button
// text. It has to fit the same 160 by 32 label, which the single words here do.
const Texts AllLanguages::menuButtonInvite = {
    "Invite", "Пригласить", "Inviter",  "Einladen", "Invitar", "Convidar",
    "دعوة",   "招待する",   "초대하기", "邀请",     "Mời",
};

// Quotes the invite reward in force when the tables are filled.
const Texts AllLanguages::menuNoteInvite = Around(
    {
        "Send out invitations to your friends <color=green>(",
        "Отправьте приглашения друзьям <color=green>(",
        "Envoyez des invitations à vos amis <color=green>(",
        "Lade deine Freunde ein <color=green>(",
        "Envía invitaciones a tus amigos <color=green>(",
        "Envie convites para seus amigos <color=green>(",
        "أرسل دعوات إلى أصدقائك <color=green>(",
        "友達に招待を送ろう<color=green>（友達1人につき",
        "친구들에게 초대장을 보내세요 <color=green>(친구 1명당 ",
        "向好友发送邀请<color=green>（每位好友",
        "Gửi lời mời đến bạn bè <color=green>(",
    },
    std::to_string(Modules::coinBonusInvite),
    {
        " coins/ friend)</color>. The more friends you invite, the more coins you will get.",
        " монет за друга)</color>. Чем больше друзей вы пригласите, тем больше монет получите.",
        " pièces par ami)</color>. Plus vous invitez d'amis, plus vous gagnez de pièces.",
        " Münzen pro Freund)</color>. Je mehr Freunde du einlädst, desto mehr Münzen bekommst du.",
        " monedas por amigo)</color>. Cuantos más amigos invites, más monedas conseguirás.",
        " moedas por amigo)</color>. Quanto mais amigos você convidar, mais moedas vai ganhar.",
        " عملة لكل صديق)</color>. كلما دعوت أصدقاء أكثر، حصلت على عملات أكثر.",
        "コイン）</color>。招待する友達が多いほど、もらえるコインも増えます。",
        "코인)</color>. 더 많은 친구를 초대할수록 더 많은 코인을 받을 수 있습니다.",
        "金币）</color>。邀请的好友越多，获得的金币就越多。",
        " xu cho mỗi người bạn)</color>. Mời càng nhiều bạn, bạn càng nhận được nhiều xu.",
    });

// Names the action, finding opponents; menuSearching is the text for the search under way. The two
// differ in number as well: most clearly in German, "Gegner suchen" against "Suche nach Gegner",
// the wording changes and not just the ending, so neither can be derived from the other.
const Texts AllLanguages::menuFindOpponents = {
    "Find opponents", "Найти соперников", "Trouver des adversaires",
    "Gegner suchen",  "Buscar rivales",   "Procurar adversários",
    "ابحث عن خصوم",   "対戦相手を探す",   "상대 찾기",
    "寻找对手",       "Tìm đối thủ",
};

const Texts AllLanguages::menuRate = {
    "Rate the game",   "Оцените игру",  "Notez le jeu",      "Bewerte das Spiel",
    "Valora el juego", "Avalie o jogo", "قيّم اللعبة",        "ゲームを評価",
    "게임 평가하기",   "为游戏评分",    "Đánh giá trò chơi",
};

// Captions the rate tile on the menu as well as reading like a button. As a tile caption it has
// the same limited width as menuShare, which matters for the longer ones such as "Jetzt bewerten"
// and "Đánh giá ngay".
const Texts AllLanguages::menuButtonRate = {
    "Rate now", "Оценить",  "Noter",     "Jetzt bewerten", "Valorar ahora", "Avaliar agora",
    "قيّم الآن", "評価する", "지금 평가", "立即评分",       "Đánh giá ngay",
};

// Asks for a rating and offers nothing in return, unlike menuNoteShare with its character and
// menuNoteInvite with its coins.
const Texts AllLanguages::menuNoteRate = {
    "Enjoying the game? Please take a moment to rate it. Thanks for your support!",
    "Нравится игра? Пожалуйста, уделите минутку и оцените её. Спасибо за поддержку!",
    "Vous aimez le jeu ? Prenez un instant pour le noter. Merci pour votre soutien !",
    "Gefällt dir das Spiel? Nimm dir kurz Zeit und bewerte es. Danke für deine Unterstützung!",
    "¿Te gusta el juego? Tómate un momento para valorarlo. ¡Gracias por tu apoyo!",
    "Está gostando do jogo? Reserve um momento para avaliá-lo. Obrigado pelo apoio!",
    "هل تستمتع باللعبة؟ خصّص لحظة لتقييمها. شكرًا لدعمك!",
    "ゲームを楽しんでいますか？ぜひ評価をお願いします。応援ありがとうございます！",
    "게임이 마음에 드시나요? 잠시 시간을 내어 평가해 주세요. 응원해 주셔서 감사합니다!",
    "喜欢这款游戏吗？请花点时间为它评分，感谢你的支持！",
    "Bạn thích trò chơi này chứ? Hãy dành chút thời gian để đánh giá nhé. Cảm ơn bạn đã ủng hộ!",
};

// Leaves the number of hoverboards open, so the size of the reward can change without touching the
// text. Only the condition is fixed: watching a short video.
const Texts AllLanguages::menuNoteHoverboard = {
    "Watch a short video to get free hoverboards.",
    "Посмотрите короткое видео и получите бесплатные ховерборды.",
    "Regardez une courte vidéo pour obtenir des hoverboards gratuits.",
    "Sieh dir ein kurzes Video an und erhalte Gratis-Hoverboards.",
    "Mira un video corto para conseguir hoverboards gratis.",
    "Assista a um vídeo curto para ganhar hoverboards grátis.",
    "شاهد فيديو قصيرًا لتحصل على ألواح طائرة مجانية.",
    "短い動画を見て無料のホバーボードをゲットしよう。",
    "짧은 동영상을 보고 무료 호버보드를 받으세요.",
    "观看一段短视频即可免费获得悬浮滑板。",
    "Xem một video ngắn để nhận ván bay miễn phí.",
};

// English, Chinese and Vietnamese promise exactly one key. A larger reward would make these texts
// untrue, whereas the hoverboard note would still hold.
const Texts AllLanguages::menuNoteKeys = {
    "Watch a short video to get a free key.",
    "Посмотрите короткое видео и получите бесплатный ключ.",
    "Regardez une courte vidéo pour obtenir une clé gratuite.",
    "Sieh dir ein kurzes Video an und erhalte einen Gratis-Schlüssel.",
    "Mira un video corto para conseguir una llave gratis.",
    "Assista a um vídeo curto para ganhar uma chave grátis.",
    "شاهد فيديو قصيرًا لتحصل على مفتاح مجاني.",
    "短い動画を見て無料の鍵をゲットしよう。",
    "짧은 동영상을 보고 무료 열쇠를 받으세요.",
    "观看一段短视频即可免费获得一把钥匙。",
    "Xem một video ngắn để nhận một chìa khóa miễn phí.",
};

// A more formal relative of menuWaitMoment. Both bring their own three dots, so they must not be
// combined with moving dots as topLoading is.
const Texts AllLanguages::menuPleaseWait = {
    "Please wait...",   "Пожалуйста, подождите...", "Veuillez patienter...",
    "Bitte warten...",  "Espera, por favor...",     "Aguarde...",
    "يرجى الانتظار...", "お待ちください...",        "기다려 주세요...",
    "请等待...",        "Vui lòng chờ...",
};

// Names the action that menuNoteHoverboard and menuNoteKeys describe. The word for the video is
// the same in the three tables, for example "видео" in Russian and "動画" in Japanese.
const Texts AllLanguages::menuClickView = {
    "Watch video", "Смотреть видео",    "Voir la vidéo", "Video ansehen",
    "Ver video",   "Assistir ao vídeo", "شاهد الفيديو",  "動画を見る",
    "동영상 보기", "观看视频",          "Xem video",
};

const Texts AllLanguages::menuSetting = {
    "Settings",  "Настройки", "Paramètres", "Einstellungen", "Ajustes", "Configurações",
    "الإعدادات", "設定",      "설정",       "设置",          "Cài đặt",
};

const Texts AllLanguages::menuLanguage = {
    "Language", "Язык", "Langue", "Sprache", "Idioma",   "Idioma",
    "اللغة",    "言語", "언어",   "语言",    "Ngôn ngữ",
};

// Korean, Chinese and Vietnamese say background music, so this label fits a control for the music
// alone. The sounds of the game have their own label in menuActionSound.
const Texts AllLanguages::menuBGMusic = {
    "Music",    "Музыка", "Musique",  "Musik",    "Música",   "Música",
    "الموسيقى", "音楽",   "배경음악", "背景音乐", "Nhạc nền",
};

const Texts AllLanguages::menuActionSound = {
    "Sound effects",     "Звуковые эффекты", "Effets sonores", "Soundeffekte", "Efectos de sonido",
    "Efeitos sonoros",   "المؤثرات الصوتية", "効果音",         "효과음",       "音效",
    "Hiệu ứng âm thanh",
};

// The Japanese and Chinese texts speak of the quality or level of the effects, so the label calls
// for a graded value such as menuLow to menuHigh and not for a plain on and off.
const Texts AllLanguages::menuLevelEffect = {
    "Visual effects",   "Визуальные эффекты", "Effets visuels",    "Grafikeffekte",
    "Efectos visuales", "Efeitos visuais",    "المؤثرات المرئية",  "エフェクト品質",
    "시각 효과",        "特效等级",           "Hiệu ứng hình ảnh",
};

const Texts AllLanguages::menuSkyEffect = {
    "Sky effects",       "Эффекты неба",   "Effets du ciel",    "Himmelseffekte",
    "Efectos del cielo", "Efeitos do céu", "مؤثرات السماء",     "空のエフェクト",
    "하늘 효과",         "天空特效",       "Hiệu ứng bầu trời",
};

const Texts AllLanguages::menuSensitivity = {
    "Sensitivity",  "Чувствительность", "Sensibilité", "Empfindlichkeit",
    "Sensibilidad", "Sensibilidade",    "الحساسية",    "感度",
    "감도",         "灵敏度",           "Độ nhạy",
};

const Texts AllLanguages::menuSpeedJump = {
    "Jump speed",         "Скорость прыжка",    "Vitesse de saut", "Sprunggeschwindigkeit",
    "Velocidad de salto", "Velocidade do pulo", "سرعة القفز",      "ジャンプ速度",
    "점프 속도",          "跳跃速度",           "Tốc độ nhảy",
};

// Not to be confused with menuCompetitor, whose name differs by one letter. This text has two
// lines, a heading and the remark that a restart is needed, divided by the line break inside each
// string. The heading is plural where the language shows it, as in Russian "СОПЕРНИКИ", while
// menuCompetitor names a single rival.
const Texts AllLanguages::menuCompititor = {
    "COMPETITOR\n(Need to reset)",       "СОПЕРНИКИ\n(Нужен перезапуск)",
    "ADVERSAIRES\n(Redémarrage requis)", "GEGNER\n(Neustart nötig)",
    "RIVALES\n(Requiere reiniciar)",     "ADVERSÁRIOS\n(Requer reinício)",
    "المنافسون\n(يلزم إعادة التشغيل)",   "対戦相手\n(再起動が必要)",
    "경쟁 상대\n(재시작 필요)",          "对手\n(需要重启)",
    "ĐỐI THỦ\n(Cần khởi động lại)",
};

const Texts AllLanguages::menuCurvedWorld = {
    "Curved world", "Изогнутый мир", "Monde incurvé",  "Gekrümmte Welt",
    "Mundo curvo",  "Mundo curvo",   "العالم المنحني", "カーブワールド",
    "곡면 월드",    "弯曲世界",      "Thế giới cong",
};

const Texts AllLanguages::menuPrivacyPolicy = {
    "Privacy policy", "Политика конфиденциальности", "Politique de confidentialité",
    "Datenschutz",    "Política de privacidad",      "Política de privacidade",
    "سياسة الخصوصية", "プライバシーポリシー",        "개인정보 처리방침",
    "隐私政策",       "Chính sách bảo mật",
};

// Means leaving the game altogether. Going back to the main page is playGoHome, and the two
// shouldn't stand in for each other.
const Texts AllLanguages::menuQuitGame = {
    "Quit game",       "Выйти из игры", "Quitter le jeu",   "Spiel beenden",
    "Salir del juego", "Sair do jogo",  "الخروج من اللعبة", "ゲームを終了",
    "게임 종료",       "退出游戏",      "Thoát trò chơi",
};

// The shared post reads the same in every language but Vietnamese.
const Texts AllLanguages::menuInforDetail =
    AllButVietnamese(gameName + " is a fun, addicting, endless running game.",
                     gameName + " rat vui. hap dan, mot the loai tro choi chay vo han.");

const Texts AllLanguages::menuInforStart = AllButVietnamese("I scored", "Toi dat duoc");

// Reads gameName while the statics are being built, which works because gameName is defined
// further up in the same file. The name is copied into the text at that moment.
const Texts AllLanguages::menuInforEnd =
    AllButVietnamese("points, in " + gameName + ", what about you?",
                     "diem, trong tro choi " + gameName + ", con ban thi sao?");

// The words of the player to a friend, so French and Russian use the familiar "Viens" and
// "Заходи". In menuNoteShare, where the game speaks to the player, the same languages use the
// polite "Partagez" and "Поделитесь".
const Texts AllLanguages::menuMessageInvite = {
    "Come play this great game!",
    "Заходи поиграть в эту классную игру!",
    "Viens jouer à ce super jeu !",
    "Komm und spiel dieses tolle Spiel!",
    "¡Ven a jugar a este juego genial!",
    "Venha jogar este jogo incrível!",
    "تعال والعب هذه اللعبة الرائعة!",
    "この最高のゲームを一緒に遊ぼう！",
    "이 멋진 게임을 같이 해요!",
    "快来玩这款超棒的游戏吧！",
    "Hãy đến chơi trò chơi tuyệt vời này!",
};

// Speaks to the player, who is about to invite, while menuMessageInvite speaks to the friend who
// is invited. In French this shows as "Invitez" here and "Viens" there.
const Texts AllLanguages::menuTitleInvite = {
    "Invite friends to play",
    "Пригласите друзей в игру",
    "Invitez vos amis à jouer",
    "Lade Freunde zum Spielen ein",
    "Invita a tus amigos a jugar",
    "Convide seus amigos para jogar",
    "ادعُ أصدقاءك للعب",
    "友達をゲームに招待",
    "친구를 게임에 초대하기",
    "邀请好友一起玩",
    "Mời bạn bè cùng chơi",
};

// Sets the word for a room that the other room texts follow, such as "Salon" in French, "Raum" in
// German and "ルーム" in Japanese. Another word here has to be carried over to menuRoomName,
// menuRoomExists, menuNoRoomFound and menuRaceStarted as well.
const Texts AllLanguages::menuRooms = {
    "Rooms",
    "Комнаты",
    "Salons",
    "Räume",
    "Salas",
    "Salas",
    "الغرف",
    "ルーム",
    "방",
    "房间",
    "Phòng",
};

const Texts AllLanguages::menuYourName = {
    "Your name",
    "Ваше имя",
    "Votre nom",
    "Dein Name",
    "Tu nombre",
    "Seu nome",
    "اسمك",
    "あなたの名前",
    "이름",
    "你的名字",
    "Tên của bạn",
};

// This is the name that menuRoomExists asks the player to change when it is taken, so the two
// tables have to use the same expression for it.
const Texts AllLanguages::menuRoomName = {
    "Room name",
    "Название комнаты",
    "Nom du salon",
    "Raumname",
    "Nombre de sala",
    "Nome da sala",
    "اسم الغرفة",
    "ルーム名",
    "방 이름",
    "房间名",
    "Tên phòng",
};

// Russian, French, German and Japanese only say "create" and leave out the room, so the caption
// makes sense only where rooms are the subject. The other languages name the room.
const Texts AllLanguages::menuCreateRoom = {
    "Create room",
    "Создать",
    "Créer",
    "Erstellen",
    "Crear sala",
    "Criar sala",
    "إنشاء غرفة",
    "作成",
    "방 만들기",
    "创建房间",
    "Tạo phòng",
};

// The texts promise speed, "Quick join" or "Partie rapide", and don't tell the player how the room
// is picked.
const Texts AllLanguages::menuJoinRandom = {
    "Quick join",
    "Быстрый вход",
    "Partie rapide",
    "Schnellstart",
    "Unión rápida",
    "Entrada rápida",
    "انضمام سريع",
    "クイック参加",
    "빠른 참가",
    "快速加入",
    "Vào nhanh",
};

const Texts AllLanguages::menuKick = {
    "Kick",
    "Выгнать",
    "Exclure",
    "Entfernen",
    "Expulsar",
    "Expulsar",
    "طرد",
    "キック",
    "강퇴",
    "踢出",
    "Đuổi",
};

// Chinese has the same text here as in menuPlay. The other languages use different words, so the
// tables have to stay separate.
const Texts AllLanguages::menuStart = {
    "Start",
    "Старт",
    "Lancer",
    "Start",
    "Empezar",
    "Iniciar",
    "ابدأ",
    "スタート",
    "시작",
    "开始",
    "Bắt đầu",
};

// Describes something going on and ends without dots in any language, in contrast to
// menuWaitMoment and menuPleaseWait. Code that wants dots can therefore add them without doubling
// any.
const Texts AllLanguages::menuSearching = {
    "Searching for an opponent",
    "Поиск соперника",
    "Recherche d'un adversaire",
    "Suche nach Gegner",
    "Buscando rival",
    "Procurando adversário",
    "جارٍ البحث عن خصم",
    "対戦相手を検索中",
    "상대를 찾는 중",
    "正在寻找对手",
    "Đang tìm đối thủ",
};

// One rival, in capitals where the script has them, on a single line. The two-line text with the
// remark about restarting is menuCompititor.
const Texts AllLanguages::menuCompetitor = {
    "COMPETITOR",
    "СОПЕРНИК",
    "ADVERSAIRE",
    "GEGNER",
    "RIVAL",
    "ADVERSÁRIO",
    "المنافس",
    "対戦相手",
    "상대",
    "对手",
    "ĐỐI THỦ",
};

// This and the next two texts each give a reason and then the way out: here another name, then a
// new room, then a different room. Both halves matter, because the advice differs from case to
// case.
const Texts AllLanguages::menuRoomExists = {
    "Room name already exists, please enter another name!",
    "Такая комната уже есть, введите другое название!",
    "Ce nom de salon existe déjà, choisissez-en un autre !",
    "Diesen Raumnamen gibt es schon, bitte gib einen anderen ein!",
    "¡Ese nombre de sala ya existe, escribe otro!",
    "Esse nome de sala já existe, digite outro!",
    "اسم الغرفة موجود بالفعل، يرجى إدخال اسم آخر!",
    "そのルーム名はすでにあります。別の名前を入力してください！",
    "이미 있는 방 이름입니다. 다른 이름을 입력하세요!",
    "房间名已存在，请输入其他名字！",
    "Tên phòng đã tồn tại, vui lòng nhập tên khác!",
};

// Covers the case of no room to join and points to creating one, so it assumes that creating a
// room is possible from where it is shown.
const Texts AllLanguages::menuNoRoomFound = {
    "No room is found at this time, please create a new room!",
    "Сейчас нет свободных комнат, создайте новую!",
    "Aucun salon pour le moment, créez-en un nouveau !",
    "Gerade ist kein Raum frei, erstelle bitte einen neuen!",
    "No hay salas ahora mismo, ¡crea una nueva!",
    "Nenhuma sala no momento, crie uma nova!",
    "لا توجد غرفة حاليًا، يرجى إنشاء غرفة جديدة!",
    "今は空いているルームがありません。新しいルームを作成してください！",
    "지금은 방이 없습니다. 새 방을 만드세요!",
    "暂时没有房间，请创建新房间！",
    "Hiện không có phòng nào, vui lòng tạo phòng mới!",
};

// The room exists but its race is under way, so the advice is to choose another room and not to
// wait or to change a name.
const Texts AllLanguages::menuRaceStarted = {
    "The race was started in this room, please choose another room!",
    "В этой комнате гонка уже началась, выберите другую!",
    "La course a déjà commencé dans ce salon, choisissez-en un autre !",
    "In diesem Raum läuft das Rennen schon, wähle bitte einen anderen!",
    "La carrera ya empezó en esta sala, ¡elige otra!",
    "A corrida já começou nesta sala, escolha outra!",
    "بدأ السباق في هذه الغرفة، يرجى اختيار غرفة أخرى!",
    "このルームではレースが始まっています。別のルームを選んでください！",
    "이 방은 이미 경주가 시작되었습니다. 다른 방을 고르세요!",
    "该房间的比赛已开始，请选择其他房间！",
    "Cuộc đua trong phòng này đã bắt đầu, vui lòng chọn phòng khác!",
};

// ---- play ---------------------------------------------------------------------------------

const Texts AllLanguages::playBonus = {
    "BONUS!",  "БОНУС!",     "BONUS !", "BONUS!", "¡BONUS!", "BÔNUS!",
    "مكافأة!", "ボーナス！", "보너스!", "奖励！", "THƯỞNG!",
};

const Texts AllLanguages::playRoad = {
    "BONUS ROAD",      "БОНУСНАЯ ДОРОГА", "ROUTE BONUS",   "BONUSSTRASSE",
    "CAMINO DE BONUS", "ESTRADA BÔNUS",   "طريق المكافآت", "ボーナスロード",
    "보너스 로드",     "奖励之路",        "ĐƯỜNG THƯỞNG",
};

// The result headline on two lines: top, then bottom.
const Texts AllLanguages::playWinTop = {
    "YOU", "ВЫ", "VOUS AVEZ", "DU HAST", "TÚ", "VOCÊ", "لقد", "あなたの", "당신의", "你", "BẠN",
};

// Holds the same words as playWinTop in all eleven languages; only the lower line tells winning
// from losing. The upper line may hold part of the verb, as in French "VOUS AVEZ" and German "DU
// HAST", so it has to be followed by the matching lower line and doesn't stand alone.
const Texts AllLanguages::playLoseTop = {
    "YOU", "ВЫ", "VOUS AVEZ", "DU HAST", "TÚ", "VOCÊ", "لقد", "あなたの", "당신의", "你", "BẠN",
};

// Completes playWinTop and is shaped by it: French "GAGNÉ" needs the "VOUS AVEZ" above it, and
// Japanese "勝ち" needs "あなたの". A new translation has to be checked as a pair.
const Texts AllLanguages::playWinDown = {
    "WIN", "ПОБЕДИЛИ", "GAGNÉ", "GEWONNEN", "GANAS", "VENCEU",
    "فزت", "勝ち",     "승리",  "赢了",     "THẮNG",
};

// The losing counterpart of playWinDown, with the same split of the sentence. A change in where a
// language divides its sentence touches the top and the down tables of both results.
const Texts AllLanguages::playLoseDown = {
    "LOSE", "ПРОИГРАЛИ", "PERDU", "VERLOREN", "PIERDES", "PERDEU",
    "خسرت", "負け",      "패배",  "输了",     "THUA",
};

// The one-line form, which can't be had by joining playWinTop and playWinDown. Spanish would give
// "TÚ GANAS" but reads "GANASTE" here, and Korean drops the "당신의" of the upper line.
const Texts AllLanguages::playYouWin = {
    "YOU WIN", "ВЫ ПОБЕДИЛИ", "VOUS AVEZ GAGNÉ", "DU HAST GEWONNEN",
    "GANASTE", "VOCÊ VENCEU", "لقد فزت",         "あなたの勝ち",
    "승리",    "你赢了",      "BẠN THẮNG",
};

// The same independence as in playYouWin: Spanish has "PERDISTE" where the two-line headline says
// "TÚ" and "PIERDES". Tables for winning and losing should keep the same tense within a language.
const Texts AllLanguages::playYouLose = {
    "YOU LOSE", "ВЫ ПРОИГРАЛИ", "VOUS AVEZ PERDU", "DU HAST VERLOREN",
    "PERDISTE", "VOCÊ PERDEU",  "لقد خسرت",        "あなたの負け",
    "패배",     "你输了",       "BẠN THUA",
};

// Follows "+1000 ": the bonuses are round thousands.
const Texts AllLanguages::playCoins = {
    "coins", "монет",  "pièces", "Münzen", "monedas", "moedas",
    "عملة",  "コイン", "코인",   "金币",   "xu",
};

// "?" becomes 3, 10 or 30; the wording reads right with each.
const Texts AllLanguages::playWinXTimes = {
    "WIN ? TIMES",       "ПОБЕД: ?", "? VICTOIRES", "? SIEGE", "? VICTORIAS", "? VITÓRIAS",
    "عدد الانتصارات: ?", "?回勝利",  "?회 승리",    "胜利?次", "THẮNG ? LẦN",
};

// Belongs with playBonusContent, which tells what the bonus is. Chinese calls it a reward for new
// players, so the title doesn't suit a bonus that comes again later.
const Texts AllLanguages::playBonusTitle = {
    "Welcome bonus",    "Приветственный бонус", "Bonus de bienvenue",
    "Willkommensbonus", "Bono de bienvenida",   "Bônus de boas-vindas",
    "مكافأة الترحيب",   "ウェルカムボーナス",   "환영 보너스",
    "新手奖励",         "Quà chào mừng",
};

const Texts AllLanguages::playBonusButton = {
    "OKAY", "ОК", "OK", "OK", "OK", "OK", "حسنًا", "OK", "확인", "好的", "ĐỒNG Ý",
};

// The 5000 coins and the Outspace SL are written into each text and are not read from any setting,
// so a different gift means editing all eleven. The board's name stays in Latin letters everywhere
// and is spelled as on its card in heroInfoHoverboard. The amount and the board have separate
// colour tags, and each pair has to be kept closed around its own word.
const Texts AllLanguages::playBonusContent = {
    "You get <color=orange>5000</color> coins and unlock the <color=green>Outspace SL</color> "
    "for the first time play.",
    "За первую игру вы получаете <color=orange>5000</color> монет и открываете "
    "<color=green>Outspace SL</color>.",
    "Pour votre première partie, vous recevez <color=orange>5000</color> pièces et débloquez le "
    "<color=green>Outspace SL</color>.",
    "Für dein erstes Spiel bekommst du <color=orange>5000</color> Münzen und schaltest das "
    "<color=green>Outspace SL</color> frei.",
    "Por tu primera partida recibes <color=orange>5000</color> monedas y desbloqueas el "
    "<color=green>Outspace SL</color>.",
    "Na sua primeira partida, você ganha <color=orange>5000</color> moedas e desbloqueia o "
    "<color=green>Outspace SL</color>.",
    "في أول لعبة لك تحصل على <color=orange>5000</color> عملة وتفتح لوح "
    "<color=green>Outspace SL</color>.",
    "初めてのプレイで<color=orange>5000</color>コインを獲得し、<color=green>Outspace SL</color>"
    "が解放されます。",
    "첫 플레이 보상으로 <color=orange>5000</color>코인을 받고 <color=green>Outspace SL</color>을 "
    "잠금 해제합니다.",
    "首次游戏即可获得<color=orange>5000</color>金币，并解锁<color=green>Outspace SL</color>。",
    "Lần chơi đầu tiên, bạn nhận được <color=orange>5000</color> xu và mở khóa "
    "<color=green>Outspace SL</color>.",
};

// The best score so far. otherNewHighScore announces that it has just been beaten, and the
// difference can be a single word, as in Russian "РЕКОРД" and "НОВЫЙ РЕКОРД".
const Texts AllLanguages::playHighScore = {
    "BEST SCORE", "РЕКОРД",       "MEILLEUR SCORE", "BESTLEISTUNG", "MEJOR PUNTUACIÓN", "RECORDE",
    "أفضل نتيجة", "ベストスコア", "최고 점수",      "最高分",       "ĐIỂM CAO NHẤT",
};

// The rival panel's gap: "?" becomes the points still needed to pass the shown score.
const Texts AllLanguages::playPointsToGo = {
    "? TO GO",  "ЕЩЁ ?", "ENCORE ?", "NOCH ?", "FALTAN ?", "FALTAM ?",
    "باقي ?", "あと?",  "? 남음",   "还差?",  "CÒN ?",
};

// The directions are those of the finger on the screen. Arabic also says left for left here, even
// though its layout may be mirrored, so this text must not be exchanged with playSwipeRight for
// languages written from right to left.
const Texts AllLanguages::playSwipeLeft = {
    "Swipe left",         "Проведите влево",        "Glissez vers la gauche",
    "Nach links wischen", "Desliza a la izquierda", "Deslize para a esquerda",
    "اسحب لليسار",        "左にスワイプ",           "왼쪽으로 스와이프",
    "向左滑动",           "Vuốt sang trái",
};

// Differs from playSwipeLeft in the direction alone, and the sentence around it stays the same in
// each language. If the verb for swiping changes, it has to change in the four swipe tables
// together.
const Texts AllLanguages::playSwipeRight = {
    "Swipe right",
    "Проведите вправо",
    "Glissez vers la droite",
    "Nach rechts wischen",
    "Desliza a la derecha",
    "Deslize para a direita",
    "اسحب لليمين",
    "右にスワイプ",
    "오른쪽으로 스와이프",
    "向右滑动",
    "Vuốt sang phải",
};

// Some languages build the vertical directions differently from the sideways ones: Spanish has
// "hacia arriba" but "a la derecha", and Portuguese "para cima" but "para a direita". That is why
// the four directions are full texts and not one verb with an inserted word.
const Texts AllLanguages::playSwipeUp = {
    "Swipe up",
    "Проведите вверх",
    "Glissez vers le haut",
    "Nach oben wischen",
    "Desliza hacia arriba",
    "Deslize para cima",
    "اسحب للأعلى",
    "上にスワイプ",
    "위로 스와이프",
    "向上滑动",
    "Vuốt lên",
};

const Texts AllLanguages::playSwipeDown = {
    "Swipe down",          "Проведите вниз",     "Glissez vers le bas", "Nach unten wischen",
    "Desliza hacia abajo", "Deslize para baixo", "اسحب للأسفل",         "下にスワイプ",
    "아래로 스와이프",     "向下滑动",           "Vuốt xuống",
};

// The line break is placed by hand for each language so that the phrase divides where the grammar
// allows it; in German the verb comes last and the coloured name opens the second line. The
// gesture is described again in shopDetailHoverboard and in the third entry of otherInfoItemBonus,
// so a different control has to be changed in all three places.
const Texts AllLanguages::playUseHoverboard = {
    "Double tap to\nuse <color=lime>HOVERBOARD</color>",
    "Дважды коснитесь,\nчтобы включить <color=lime>ХОВЕРБОРД</color>",
    "Touchez deux fois pour\nutiliser le <color=lime>HOVERBOARD</color>",
    "Doppeltippen, um das\n<color=lime>HOVERBOARD</color> zu nutzen",
    "Toca dos veces para\nusar el <color=lime>HOVERBOARD</color>",
    "Toque duas vezes para\nusar o <color=lime>HOVERBOARD</color>",
    "انقر مرتين\nلاستخدام <color=lime>اللوح الطائر</color>",
    "ダブルタップで\n<color=lime>ホバーボード</color>を使おう",
    "두 번 탭하여\n<color=lime>호버보드</color> 사용",
    "双击屏幕\n使用<color=lime>悬浮滑板</color>",
    "Chạm hai lần để\ndùng <color=lime>VÁN BAY</color>",
};

// Asks for a button, not for the double tap of the hoverboard prompt, so the two texts can't be
// merged by swapping the coloured name. The article goes with the name: Spanish and Portuguese
// treat the bike as feminine, "la" and "a", but the board as masculine.
const Texts AllLanguages::playUseHoverbike = {
    "Tap the button to\nuse <color=lime>HOVERBIKE</color>",
    "Нажмите кнопку,\nчтобы сесть на <color=lime>ХОВЕРБАЙК</color>",
    "Touchez le bouton pour\nutiliser le <color=lime>HOVERBIKE</color>",
    "Tippe auf den Knopf, um das\n<color=lime>HOVERBIKE</color> zu nutzen",
    "Toca el botón para\nusar la <color=lime>HOVERBIKE</color>",
    "Toque no botão para\nusar a <color=lime>HOVERBIKE</color>",
    "اضغط الزر\nلاستخدام <color=lime>الدراجة الطائرة</color>",
    "ボタンをタップして\n<color=lime>ホバーバイク</color>を使おう",
    "버튼을 탭하여\n<color=lime>호버바이크</color> 사용",
    "点击按钮\n使用<color=lime>悬浮摩托</color>",
    "Chạm nút để\ndùng <color=lime>XE BAY</color>",
};

// Takes it for granted that the player has already been shown the moves, so it only makes sense
// after the other prompts.
const Texts AllLanguages::playBeginMove = {
    "You're ready. Run!", "Готово! Вперёд!",          "À vous de jouer !",
    "Los geht's, lauf!",  "¡Listo! ¡A correr!",       "Pronto! Agora corra!",
    "أنت جاهز، انطلق!",   "準備完了！走り出そう！",   "준비 완료! 달려 보세요!",
    "准备好了，开跑吧！", "Sẵn sàng rồi, chạy thôi!",
};

// A cry from the runner to the player, hence the familiar "SAUVE-MOI" and "СПАСИ" in French and
// Russian, where the polite form is otherwise the rule.
const Texts AllLanguages::playSaveMe = {
    "SAVE ME!", "СПАСИ МЕНЯ!", "SAUVE-MOI !", "RETTE MICH!", "¡SÁLVAME!", "ME SALVE!",
    "أنقذني!",  "助けて！",    "살려 줘!",    "救救我！",    "CỨU TÔI!",
};

// The pause box's title.
const Texts AllLanguages::playSetting = {
    "PAUSED",     "ПАУЗА",    "PAUSE",     "PAUSE", "PAUSA",    "PAUSA",
    "إيقاف مؤقت", "一時停止", "일시 정지", "暂停",  "TẠM DỪNG",
};

// Leads back to the main page and not out of the game, for which menuQuitGame has the words.
// Russian says it as going to the menu, German as the menu itself.
const Texts AllLanguages::playGoHome = {
    "Home",     "В меню", "Accueil", "Menü", "Inicio",    "Início",
    "الرئيسية", "ホーム", "홈",      "主页", "Trang chủ",
};

// Followed by the countdown.
const Texts AllLanguages::playStartIn = {
    "Resume in",     "Продолжение через", "Reprise dans",   "Weiter in",
    "Reanudando en", "Retomando em",      "الاستئناف خلال", "再開まで",
    "재개까지",      "继续倒计时",        "Tiếp tục sau",
};

// Followed by the price.
const Texts AllLanguages::playKeyNeed = {
    "NEED KEYS:",         "НУЖНО КЛЮЧЕЙ:",       "CLÉS REQUISES :",    "BENÖTIGTE SCHLÜSSEL:",
    "LLAVES NECESARIAS:", "CHAVES NECESSÁRIAS:", "المفاتيح المطلوبة:", "必要な鍵：",
    "필요한 열쇠:",       "所需钥匙：",          "CẦN CHÌA KHÓA:",
};

// ---- hero ---------------------------------------------------------------------------------

const Texts AllLanguages::heroCharacters = {
    "CHARACTERS", "ПЕРСОНАЖИ",    "PERSONNAGES", "FIGUREN", "PERSONAJES", "PERSONAGENS",
    "الشخصيات",   "キャラクター", "캐릭터",      "角色",    "NHÂN VẬT",
};

// Ten languages get the Latin capitals, Arabic and Japanese among them, and only Vietnamese has
// its own words. The table is copied by shopHoverboard further down, so a change here reaches the
// shop too.
const Texts AllLanguages::heroHoverboard = AllButVietnamese("HOVERBOARD", "VÁN BAY");

// Also the source of shopNotEnough, which copies it. The wording has to suit both uses, so it
// mentions neither a character nor an item, only the coins.
const Texts AllLanguages::heroNotEnough = {
    "Not enough coins",   "Недостаточно монет",    "Pas assez de pièces",
    "Nicht genug Münzen", "Monedas insuficientes", "Moedas insuficientes",
    "عملات غير كافية",    "コインが足りません",    "코인이 부족합니다",
    "金币不足",           "Không đủ xu",
};

// Marks the one in use, which Japanese says outright with "使用中". heroUnlocked is the weaker state
// of being available without being chosen.
const Texts AllLanguages::heroSelected = {
    "Selected",    "Выбран", "Sélectionné", "Ausgewählt", "Seleccionado", "Selecionado",
    "تم الاختيار", "使用中", "선택됨",      "已选择",     "Đã chọn",
};

// The participles are masculine in Russian, French, Spanish and Portuguese, as they are in
// heroSelected. That agrees with the words for character and for hoverboard in those languages, so
// the same text can serve either.
const Texts AllLanguages::heroUnlocked = {
    "Unlocked", "Открыт",   "Débloqué",    "Freigeschaltet", "Desbloqueado", "Desbloqueado",
    "مفتوح",    "解放済み", "잠금 해제됨", "已解锁",         "Đã mở khóa",
};

// Name, sex, origin, age, height, weight, hobbies; Runubis, Rock Star and Kiki tell no sex or
// age.
const TextList AllLanguages::heroInfoHero = {{
    {
        "Name: Max\nMale\nEuropian\n14 years old\nHeight: 145 cm\nWeight: 45 kg\nHobbies: Parkour",
        "Имя: Макс\nМальчик\nЕвропеец\n14 лет\nРост: 145 см\nВес: 45 кг\nУвлечения: паркур",
        "Nom : Max\nGarçon\nEuropéen\n14 ans\nTaille : 145 cm\nPoids : 45 kg\nLoisirs : parkour",
        "Name: Max\nJunge\nEuropäer\n14 Jahre alt\nGröße: 145 cm\nGewicht: 45 kg\nHobbys: Parkour",
        "Nombre: Max\nChico\nEuropeo\n14 años\nAltura: 145 cm\nPeso: 45 kg\nAficiones: parkour",
        "Nome: Max\nMenino\nEuropeu\n14 anos\nAltura: 145 cm\nPeso: 45 kg\nHobbies: parkour",
        "الاسم: ماكس\nذكر\nأوروبي\n14 عامًا\nالطول: 145 سم\nالوزن: 45 كغ\nالهوايات: الباركور",
        "名前：マックス\n男の子\nヨーロッパ出身\n14歳\n身長：145cm\n体重：45kg\n趣味：パルクール",
        "이름: 맥스\n남자\n유럽 출신\n14세\n키: 145cm\n몸무게: 45kg\n취미: 파쿠르",
        "名字：马克斯\n男\n欧洲人\n14岁\n身高：145厘米\n体重：45公斤\n爱好：跑酷",
        "Tên: Max\nNam\nNgười châu Âu\n14 tuổi\nChiều cao: 145 cm\nCân nặng: 45 kg\nSở thích: "
        "Parkour",
    },
    {
        "Name: Stella\nFemale\nAmerican\n13 years old\nHeight: 140 cm\nWeight: 38 kg\nHobbies: "
        "Skateboarding",
        "Имя: Стелла\nДевочка\nАмериканка\n13 лет\nРост: 140 см\nВес: 38 кг\nУвлечения: "
        "скейтбординг",
        "Nom : Stella\nFille\nAméricaine\n13 ans\nTaille : 140 cm\nPoids : 38 kg\nLoisirs : "
        "skateboard",
        "Name: Stella\nMädchen\nAmerikanerin\n13 Jahre alt\nGröße: 140 cm\nGewicht: 38 kg\nHobbys: "
        "Skateboarden",
        "Nombre: Stella\nChica\nEstadounidense\n13 años\nAltura: 140 cm\nPeso: 38 kg\nAficiones: "
        "skateboard",
        "Nome: Stella\nMenina\nAmericana\n13 anos\nAltura: 140 cm\nPeso: 38 kg\nHobbies: skate",
        "الاسم: ستيلا\nأنثى\nأمريكية\n13 عامًا\nالطول: 140 سم\nالوزن: 38 كغ\nالهوايات: التزلج "
        "على اللوح",
        "名前：ステラ\n女の子\nアメリカ出身\n13歳\n身長：140cm\n体重：38kg\n趣味：スケートボード",
        "이름: 스텔라\n여자\n미국 출신\n13세\n키: 140cm\n몸무게: 38kg\n취미: 스케이트보드",
        "名字：史黛拉\n女\n美国人\n13岁\n身高：140厘米\n体重：38公斤\n爱好：滑板",
        "Tên: Stella\nNữ\nNgười Mỹ\n13 tuổi\nChiều cao: 140 cm\nCân nặng: 38 kg\nSở thích: "
        "Trượt ván",
    },
    {
        "Name: Tadita\nFemale\nNative American\n12 years old\nHeight: 138 cm\nWeight: 33 "
        "kg\nHobbies: Reading",
        "Имя: Тадита\nДевочка\nКоренная американка\n12 лет\nРост: 138 см\nВес: 33 кг\nУвлечения: "
        "чтение",
        "Nom : Tadita\nFille\nAmérindienne\n12 ans\nTaille : 138 cm\nPoids : 33 kg\nLoisirs : "
        "lecture",
        "Name: Tadita\nMädchen\nIndigene Amerikanerin\n12 Jahre alt\nGröße: 138 cm\nGewicht: 33 "
        "kg\nHobbys: Lesen",
        "Nombre: Tadita\nChica\nNativa americana\n12 años\nAltura: 138 cm\nPeso: 33 kg\nAficiones: "
        "lectura",
        "Nome: Tadita\nMenina\nIndígena norte-americana\n12 anos\nAltura: 138 cm\nPeso: 33 "
        "kg\nHobbies: leitura",
        "الاسم: تاديتا\nأنثى\nمن السكان الأصليين لأمريكا\n12 عامًا\nالطول: 138 سم\nالوزن: 33 "
        "كغ\nالهوايات: القراءة",
        "名前：タディタ\n女の子\nアメリカ先住民\n12歳\n身長：138cm\n体重：33kg\n趣味：読書",
        "이름: 타디타\n여자\n아메리카 원주민\n12세\n키: 138cm\n몸무게: 33kg\n취미: 독서",
        "名字：塔迪塔\n女\n美洲原住民\n12岁\n身高：138厘米\n体重：33公斤\n爱好：阅读",
        "Tên: Tadita\nNữ\nNgười Mỹ bản địa\n12 tuổi\nChiều cao: 138 cm\nCân nặng: 33 kg\nSở "
        "thích: Đọc sách",
    },
    {
        "Name: Akio\nMale\nJapanese\n15 years old\nHeight: 152 cm\nWeight: 44 kg\nHobbies: Music",
        "Имя: Акио\nМальчик\nЯпонец\n15 лет\nРост: 152 см\nВес: 44 кг\nУвлечения: музыка",
        "Nom : Akio\nGarçon\nJaponais\n15 ans\nTaille : 152 cm\nPoids : 44 kg\nLoisirs : musique",
        "Name: Akio\nJunge\nJapaner\n15 Jahre alt\nGröße: 152 cm\nGewicht: 44 kg\nHobbys: Musik",
        "Nombre: Akio\nChico\nJaponés\n15 años\nAltura: 152 cm\nPeso: 44 kg\nAficiones: música",
        "Nome: Akio\nMenino\nJaponês\n15 anos\nAltura: 152 cm\nPeso: 44 kg\nHobbies: música",
        "الاسم: أكيو\nذكر\nياباني\n15 عامًا\nالطول: 152 سم\nالوزن: 44 كغ\nالهوايات: الموسيقى",
        "名前：アキオ\n男の子\n日本出身\n15歳\n身長：152cm\n体重：44kg\n趣味：音楽",
        "이름: 아키오\n남자\n일본 출신\n15세\n키: 152cm\n몸무게: 44kg\n취미: 음악",
        "名字：明夫\n男\n日本人\n15岁\n身高：152厘米\n体重：44公斤\n爱好：音乐",
        "Tên: Akio\nNam\nNgười Nhật\n15 tuổi\nChiều cao: 152 cm\nCân nặng: 44 kg\nSở thích: Âm "
        "nhạc",
    },
    {
        "Name: Runubis\nEgyptian\nHeight: 190 cm\nWeight: 80 kg\nHobbies: Guarding tombs",
        "Имя: Рунубис\nИз Египта\nРост: 190 см\nВес: 80 кг\nУвлечения: охрана гробниц",
        "Nom : Runubis\nÉgyptien\nTaille : 190 cm\nPoids : 80 kg\nLoisirs : garder les tombeaux",
        "Name: Runubis\nÄgypter\nGröße: 190 cm\nGewicht: 80 kg\nHobbys: Gräber bewachen",
        "Nombre: Runubis\nEgipcio\nAltura: 190 cm\nPeso: 80 kg\nAficiones: vigilar tumbas",
        "Nome: Runubis\nEgípcio\nAltura: 190 cm\nPeso: 80 kg\nHobbies: guardar tumbas",
        "الاسم: رونوبيس\nمصري\nالطول: 190 سم\nالوزن: 80 كغ\nالهوايات: حراسة المقابر",
        "名前：ルヌビス\nエジプト出身\n身長：190cm\n体重：80kg\n趣味：墓を守ること",
        "이름: 루누비스\n이집트 출신\n키: 190cm\n몸무게: 80kg\n취미: 무덤 지키기",
        "名字：鲁努比斯\n埃及人\n身高：190厘米\n体重：80公斤\n爱好：守护陵墓",
        "Tên: Runubis\nNgười Ai Cập\nChiều cao: 190 cm\nCân nặng: 80 kg\nSở thích: Canh giữ lăng "
        "mộ",
    },
    {
        "Name: Rock Star\nBritish\nHeight: 178 cm\nWeight: 70 kg\nHobbies: Guitar solos",
        "Имя: Рок-звезда\nБританец\nРост: 178 см\nВес: 70 кг\nУвлечения: гитарные соло",
        "Nom : Rock Star\nBritannique\nTaille : 178 cm\nPoids : 70 kg\nLoisirs : solos de guitare",
        "Name: Rock Star\nBrite\nGröße: 178 cm\nGewicht: 70 kg\nHobbys: Gitarrensolos",
        "Nombre: Rock Star\nBritánico\nAltura: 178 cm\nPeso: 70 kg\nAficiones: solos de guitarra",
        "Nome: Rock Star\nBritânico\nAltura: 178 cm\nPeso: 70 kg\nHobbies: solos de guitarra",
        "الاسم: نجم الروك\nبريطاني\nالطول: 178 سم\nالوزن: 70 كغ\nالهوايات: عزف الغيتار المنفرد",
        "名前：ロックスター\nイギリス出身\n身長：178cm\n体重：70kg\n趣味：ギターソロ",
        "이름: 록스타\n영국 출신\n키: 178cm\n몸무게: 70kg\n취미: 기타 솔로",
        "名字：摇滚巨星\n英国人\n身高：178厘米\n体重：70公斤\n爱好：吉他独奏",
        "Tên: Rock Star\nNgười Anh\nChiều cao: 178 cm\nCân nặng: 70 kg\nSở thích: Độc tấu guitar",
    },
    {
        "Name: Kiki\nFrom the jungle\nHeight: 90 cm\nWeight: 15 kg\nHobbies: Climbing trees",
        "Имя: Кики\nИз джунглей\nРост: 90 см\nВес: 15 кг\nУвлечения: лазать по деревьям",
        "Nom : Kiki\nOriginaire de la jungle\nTaille : 90 cm\nPoids : 15 kg\nLoisirs : grimper "
        "aux arbres",
        "Name: Kiki\nAus dem Dschungel\nGröße: 90 cm\nGewicht: 15 kg\nHobbys: Auf Bäume klettern",
        "Nombre: Kiki\nDe la selva\nAltura: 90 cm\nPeso: 15 kg\nAficiones: trepar árboles",
        "Nome: Kiki\nDa selva\nAltura: 90 cm\nPeso: 15 kg\nHobbies: subir em árvores",
        "الاسم: كيكي\nمن الغابة\nالطول: 90 سم\nالوزن: 15 كغ\nالهوايات: تسلق الأشجار",
        "名前：キキ\nジャングル出身\n身長：90cm\n体重：15kg\n趣味：木登り",
        "이름: 키키\n정글 출신\n키: 90cm\n몸무게: 15kg\n취미: 나무 타기",
        "名字：琪琪\n来自丛林\n身高：90厘米\n体重：15公斤\n爱好：爬树",
        "Tên: Kiki\nĐến từ rừng rậm\nChiều cao: 90 cm\nCân nặng: 15 kg\nSở thích: Leo cây",
    },
}};

// A board is known only by its place in this list, so a new one belongs at the end unless whatever
// indexes the list changes as well. The three numbers are length, width and weight in tenths of a
// kilogram; being plain integers, they can be swapped without a compile error. The second entry
// comes out in English as "Outspace SL", "Length: 80 cm", "Width: 25 cm" and "Weight: 1.8 kg" on
// four lines.
const TextList AllLanguages::heroInfoHoverboard = {{
    BoardInfo("Tourister 2000", 75, 24, 20),
    BoardInfo("Outspace SL", 80, 25, 18),
    BoardInfo("Splitex G Force", 85, 20, 22),
    BoardInfo("Speedster", 82, 22, 16),
    BoardInfo("Impedus Magnus", 88, 30, 34),
    BoardInfo("Hunny Bunny", 75, 24, 19),
    BoardInfo("Rock Guitar", 90, 32, 30),
    BoardInfo("Gold Wings of Horus", 80, 26, 25),
    BoardInfo("Kareta", 95, 30, 40),
    BoardInfo("Turbo GX Sport", 86, 23, 21),
}};

// ---- top ----------------------------------------------------------------------------------

const Texts AllLanguages::topScore = {
    "Score",  "Очки",   "Score", "Punkte", "Puntuación", "Pontuação",
    "النقاط", "スコア", "점수",  "得分",   "Điểm",
};

const Texts AllLanguages::topNoName = {
    "No name", "Без имени", "Sans nom",  "Kein Name", "Sin nombre", "Sem nome",
    "بلا اسم", "名無し",    "이름 없음", "无名",      "Không tên",
};

// The factor of two is part of the wording, as a verb in Russian or as a figure in Japanese and
// Korean. Another factor would need new texts, not just a new number.
const Texts AllLanguages::topDoubleCoin = {
    "Double coins",     "Удвоить монеты", "Doubler les pièces", "Münzen verdoppeln",
    "Duplicar monedas", "Dobrar moedas",  "ضاعف العملات",       "コイン2倍",
    "코인 2배",         "金币翻倍",       "Nhân đôi xu",
};

// Followed by dots that come and go.
const Texts AllLanguages::topLoading = {
    "Loading",     "Загрузка",   "Chargement", "Laden",  "Cargando", "Carregando",
    "جارٍ التحميل", "読み込み中", "로딩 중",    "加载中", "Đang tải",
};

// One of the board's scopes, with topTopCountry and topTopWorld as the wider ones. They are short
// single words or nearly so, and should stay similar in length and form.
const Texts AllLanguages::topTopFriend = {
    "Friends",  "Друзья",   "Amis", "Freunde", "Amigos", "Amigos",
    "الأصدقاء", "フレンド", "친구", "好友",    "Bạn bè",
};

// Almost a copy of menuCountry. Japanese differs: here it says "within the country", which suits a
// ranking, while menuCountry has the bare word for a country.
const Texts AllLanguages::topTopCountry = {
    "Country", "Страна", "Pays", "Land", "País",     "País",
    "البلد",   "国内",   "국가", "国家", "Quốc gia",
};

const Texts AllLanguages::topTopWorld = {
    "World", "Мир", "Monde", "Welt", "Mundo", "Mundo", "العالم", "世界", "세계", "全球", "Thế giới",
};

// Names a way of playing, where the three tables before it name a circle of players. It therefore
// reads differently beside them, and a translation shouldn't try to turn it into another region.
const Texts AllLanguages::topTopMultiplayer = {
    "Multiplayer",  "Мультиплеер",  "Multijoueur",      "Mehrspieler",
    "Multijugador", "Multijogador", "متعدد اللاعبين",   "マルチプレイ",
    "멀티플레이",   "多人对战",     "Nhiều người chơi",
};

// Arabic and Korean spell the network's name in their own script, while Japanese and Chinese keep
// the Latin form. menuNoteShare does the same, and so do the two halves of the login note below,
// so the spelling should be changed in all of them or in none.
const Texts AllLanguages::topLoginFacebook = {
    "Log in with Facebook",    "Войти через Facebook",        "Se connecter avec Facebook",
    "Mit Facebook anmelden",   "Iniciar sesión con Facebook", "Entrar com o Facebook",
    "تسجيل الدخول عبر فيسبوك", "Facebookでログイン",          "페이스북으로 로그인",
    "使用 Facebook 登录",      "Đăng nhập bằng Facebook",
};

// Start and end of one sentence around " 10000 ".
const Texts AllLanguages::topNoteGetStart = {
    "Log in with Facebook and get",
    "Войдите через Facebook и получите",
    "Connectez-vous avec Facebook et recevez",
    "Melde dich mit Facebook an und erhalte",
    "¡Inicia sesión con Facebook y consigue",
    "Entre com o Facebook e ganhe",
    "سجّل الدخول عبر فيسبوك واحصل على",
    "Facebookでログインすると",
    "페이스북으로 로그인하면",
    "使用 Facebook 登录即可免费获得",
    "Đăng nhập bằng Facebook để nhận miễn phí",
};

// The two halves of the note have to be edited together. Spanish opens its exclamation in
// topNoteGetStart and closes it here. Chinese and Vietnamese say "free" in the first half and have
// only the coins left, whereas Russian puts it here, in the form that follows a large round
// number: "бесплатных монет".
const Texts AllLanguages::topNoteGetEnd = {
    "free coins!",
    "бесплатных монет!",
    "pièces gratuites !",
    "Gratis-Münzen!",
    "monedas gratis!",
    "moedas grátis!",
    "عملة مجانًا!",
    "コインがもらえる！",
    "코인을 무료로 드려요!",
    "金币！",
    "xu!",
};

// ---- shop ---------------------------------------------------------------------------------

const Texts AllLanguages::shopButtonBuy = {
    "Buy",  "Купить", "Acheter", "Kaufen", "Comprar", "Comprar",
    "شراء", "購入",   "구매",    "购买",   "Mua",
};

// The words for items and upgrades come back in the first entry of otherInfoItemBonus, which tells
// what coins are good for. Each language uses the same two nouns there, for example "objets" and
// "améliorations" in French, so that the player recognises the shop's sections.
const Texts AllLanguages::shopBuyItem = {
    "Items",   "Предметы", "Objets", "Gegenstände", "Objetos",  "Itens",
    "العناصر", "アイテム", "아이템", "道具",        "Vật phẩm",
};

// Names the section as a whole. The text on a single upgrade comes from shopDetailUpgrades, which
// describes the effect and avoids this word.
const Texts AllLanguages::shopUpgrades = {
    "Upgrades", "Улучшения",      "Améliorations", "Upgrades", "Mejoras",  "Melhorias",
    "الترقيات", "アップグレード", "업그레이드",    "升级",     "Nâng cấp",
};

// Says that an item is used up, in contrast to an upgrade, which lasts. The Chinese text includes
// the word for items, so adding shopBuyItem after it would say it twice there.
const Texts AllLanguages::shopSingleUse = {
    "Single use",          "Одноразовые", "Usage unique", "Einmalig",   "Un solo uso",  "Uso único",
    "للاستخدام مرة واحدة", "使い切り",    "일회용",       "一次性道具", "Dùng một lần",
};

// Followed by the count.
const Texts AllLanguages::shopTotal = {
    "Owned:", "В наличии:", "Possédés :", "Im Besitz:", "Tienes:",  "Você tem:",
    "لديك:",  "所持数：",   "보유:",      "拥有：",     "Đang có:",
};

// The mystery box's stock line: a bought box is opened on the spot.
const Texts AllLanguages::shopUseRight = {
    "Opens right away",
    "Откроется сразу",
    "S'ouvre immédiatement",
    "Wird sofort geöffnet",
    "Se abre al instante",
    "Abre na hora",
    "يُفتح فورًا",
    "すぐに開封",
    "바로 열림",
    "立即开启",
    "Mở ngay lập tức",
};

// Copies the finished table, so heroNotEnough has to be defined earlier in this file; placed above
// it, this line would copy strings that aren't built yet. To give the shop its own wording,
// replace the copy with a table and leave the original as it is.
const Texts AllLanguages::shopNotEnough = heroNotEnough;

// The refusal for an upgrade that can't go any higher. It speaks of a level, so it doesn't fit a
// single-use item at its cap, for which there is shopMaxNumber.
const Texts AllLanguages::shopMaxLevel = {
    "Max level reached",      "Максимальный уровень",   "Niveau max atteint",
    "Höchste Stufe erreicht", "Nivel máximo alcanzado", "Nível máximo atingido",
    "تم بلوغ أقصى مستوى",     "最大レベルです",         "최대 레벨입니다",
    "已达最高等级",           "Đã đạt cấp tối đa",
};

// The refusal for a single-use item whose stock is full. It names no item, so one text serves for
// whichever of them has reached its cap.
const Texts AllLanguages::shopMaxNumber = {
    "You can't carry any more",   "Достигнут максимум",
    "Quantité maximale atteinte", "Maximale Anzahl erreicht",
    "No puedes llevar más",       "Você não pode ter mais",
    "لا يمكنك حمل المزيد",        "これ以上持てません",
    "더 이상 가질 수 없습니다",   "已达持有上限",
    "Không thể mang thêm",
};

// Depends on heroHoverboard standing further up, for the same reason as shopNotEnough. A new name
// entered there shows up here, but not in menuGetHoverboard, playUseHoverboard or
// otherNameItemBonus, which spell the board out for themselves.
const Texts AllLanguages::shopHoverboard = heroHoverboard;

// Russian and Chinese call it a chest, the others here a box or package of some kind. The noun's
// gender decides the pronoun in shopDetailChestbox: "его" for the Russian chest, "la" for the
// French "boîte", "sie" for the German "Box". A noun of another gender would need a change there
// too.
const Texts AllLanguages::shopChestBox = {
    "Mystery box",     "Сундук с сюрпризом", "Boîte mystère",  "Überraschungsbox",
    "Caja misteriosa", "Caixa misteriosa",   "الصندوق الغامض", "ミステリーボックス",
    "미스터리 박스",   "神秘宝箱",           "Hộp bí ẩn",
};

// The fourth entry of otherNameItemBonus repeats this name in capitals, with the English written
// as one word. Renaming the item means changing both tables.
const Texts AllLanguages::shopHeadStart = {
    "Head start",    "Фора",           "Départ éclair", "Vorsprung", "Arranque rápido", "Arrancada",
    "انطلاقة سريعة", "ヘッドスタート", "헤드 스타트",   "抢先起跑",  "Khởi đầu nhanh",
};

// Repeated in capitals as the last entry of otherNameItemBonus. The effect is described by
// shopDetailScoreBooster as raising the multiplier, not as doubling, which is what
// shop2xMultiplier stands for.
const Texts AllLanguages::shopScoreBooster = {
    "Score booster",         "Усилитель очков",   "Boost de score", "Punkte-Booster",
    "Potenciador de puntos", "Impulso de pontos", "معزز النقاط",    "スコアブースター",
    "점수 부스터",           "得分加成",          "Tăng điểm",
};

// This name and those of the other upgrades are set after shopDetailUpgrades, so they are plain
// nouns without an article: "Increases the duration of the" plus a blank plus "Jetpack". In
// Russian, French or Spanish the lead-in ends in a colon, which lets the name follow in its basic
// form with no case ending to match.
const Texts AllLanguages::shopJetpack = {
    "Jetpack",     "Джетпак",        "Jetpack", "Jetpack",  "Jetpack",        "Jetpack",
    "حقيبة نفاثة", "ジェットパック", "제트팩",  "喷气背包", "Ba lô phản lực",
};

const Texts AllLanguages::shopSneaker = {
    "Super sneakers",   "Супер-кроссовки", "Super baskets", "Supersneaker",
    "Súper zapatillas", "Supertênis",      "الحذاء الخارق", "スーパースニーカー",
    "슈퍼 운동화",      "超级跑鞋",        "Giày siêu tốc",
};

// The English lead-in of shopDetailUpgrades ends in "the", so the name has to read well after it,
// and "the Coin magnet" does. A name that begins with its own article would not.
const Texts AllLanguages::shopCoinMagnet = {
    "Coin magnet",     "Магнит для монет", "Aimant à pièces", "Münzmagnet",
    "Imán de monedas", "Ímã de moedas",    "مغناطيس العملات", "コインマグネット",
    "코인 자석",       "金币磁铁",         "Nam châm hút xu",
};

// The factor is part of the name. Japanese, Korean, Chinese and Vietnamese say that it is the
// score that doubles, while the others speak only of a multiplier, so the text doesn't explain
// itself equally well in each language.
const Texts AllLanguages::shop2xMultiplier = {
    "2x multiplier",    "Множитель x2",     "Multiplicateur x2", "2x-Multiplikator",
    "Multiplicador x2", "Multiplicador 2x", "مضاعف ×2",          "スコア2倍",
    "2배 점수",         "双倍得分",         "Nhân đôi điểm",
};

// The bike is mentioned by name in playUseHoverbike, in shopDetailHeadstart and in the fourth
// entry of otherInfoItemBonus. Those are separate strings, some with inflected forms such as "на
// ховербайке", so a new name has to be worked into each of them by hand.
const Texts AllLanguages::shopHoverbike = {
    "Hoverbike",       "Ховербайк",    "Hoverbike",  "Hoverbike", "Hoverbike", "Hoverbike",
    "الدراجة الطائرة", "ホバーバイク", "호버바이크", "悬浮摩托",  "Xe bay",
};

// Followed by a space and the upgrade's name.
const Texts AllLanguages::shopDetailUpgrades = {
    "Increases the duration of the",
    "Продлевает действие:",
    "Prolonge la durée :",
    "Verlängert die Wirkdauer:",
    "Aumenta la duración:",
    "Aumenta a duração:",
    "يطيل مدة التأثير:",
    "効果時間アップ：",
    "지속 시간 증가:",
    "延长持续时间：",
    "Tăng thời gian sử dụng",
};

// Two facts are fixed in the wording: the board takes one crash and is called up by a double tap.
// A rule that let it survive more, or another control, would make the text wrong in all languages.
const Texts AllLanguages::shopDetailHoverboard = {
    "Saves you from one crash. Double tap during a run to use it.",
    "Спасает от одного столкновения. Дважды коснитесь во время забега, чтобы использовать.",
    "Vous protège d'un accident. Touchez deux fois pendant la course pour l'utiliser.",
    "Schützt dich vor einem Unfall. Doppeltippe während des Laufs, um es zu nutzen.",
    "Te salva de un choque. Toca dos veces durante la carrera para usarlo.",
    "Protege você de uma batida. Toque duas vezes durante a corrida para usar.",
    "يحميك من اصطدام واحد. انقر مرتين أثناء الجري لاستخدامه.",
    "クラッシュを1回防ぎます。ラン中にダブルタップで使えます。",
    "충돌을 한 번 막아 줍니다. 달리는 중에 두 번 탭하여 사용하세요.",
    "可抵挡一次撞击。奔跑时双击屏幕即可使用。",
    "Giúp bạn thoát một lần va chạm. Chạm hai lần khi đang chạy để sử dụng.",
};

// Promises only a random reward and names none, so the contents of the box can change freely. The
// pronoun for the box depends on the noun in shopChestBox.
const Texts AllLanguages::shopDetailChestbox = {
    "Open it to win a random reward.",
    "Откройте его и получите случайную награду.",
    "Ouvrez-la pour gagner une récompense au hasard.",
    "Öffne sie für eine zufällige Belohnung.",
    "Ábrela para ganar un premio al azar.",
    "Abra para ganhar um prêmio aleatório.",
    "افتحه لتربح مكافأة عشوائية.",
    "開けるとランダムな報酬がもらえます。",
    "열면 무작위 보상을 받습니다.",
    "打开即可获得随机奖励。",
    "Mở ra để nhận phần thưởng ngẫu nhiên.",
};

// The head start works through its own button and carries the runner on the hoverbike, which links
// it to the bike's name in shopHoverbike. It is not the double tap that the hoverboard needs.
const Texts AllLanguages::shopDetailHeadstart = {
    "Tap its button during a run to jump ahead on the hoverbike.",
    "Нажмите кнопку во время забега, чтобы умчаться вперёд на ховербайке.",
    "Touchez son bouton pendant la course pour filer en hoverbike.",
    "Tippe während des Laufs auf den Knopf und düse mit dem Hoverbike davon.",
    "Toca su botón durante la carrera para adelantarte en la hoverbike.",
    "Toque no botão durante a corrida para disparar na hoverbike.",
    "اضغط زرها أثناء الجري لتنطلق إلى الأمام على الدراجة الطائرة.",
    "ラン中にボタンをタップすると、ホバーバイクで一気に進めます。",
    "달리는 중에 버튼을 탭하면 호버바이크를 타고 앞으로 질주합니다.",
    "奔跑时点击按钮，骑上悬浮摩托一路领先。",
    "Chạm nút khi đang chạy để lao lên phía trước bằng xe bay.",
};

// The step of 1 is written into each text. It adds to the multiplier and doesn't multiply it: a
// multiplier of 3 becomes 4, not 6. Changing the step means changing the figure in all eleven
// places.
const Texts AllLanguages::shopDetailScoreBooster = {
    "Tap its button during a run to raise your score multiplier by 1.",
    "Нажмите кнопку во время забега, чтобы увеличить множитель очков на 1.",
    "Touchez son bouton pendant la course pour augmenter votre multiplicateur de score de 1.",
    "Tippe während des Laufs auf den Knopf, um deinen Punktemultiplikator um 1 zu erhöhen.",
    "Toca su botón durante la carrera para subir en 1 tu multiplicador de puntos.",
    "Toque no botão durante a corrida para aumentar seu multiplicador de pontos em 1.",
    "اضغط زره أثناء الجري لرفع مضاعف نقاطك بمقدار 1.",
    "ラン中にボタンをタップすると、スコア倍率が1上がります。",
    "달리는 중에 버튼을 탭하면 점수 배율이 1 올라갑니다.",
    "奔跑时点击按钮，得分倍数加 1。",
    "Chạm nút khi đang chạy để tăng hệ số điểm thêm 1.",
};

// ---- other --------------------------------------------------------------------------------

const Texts AllLanguages::otherNewHighScore = {
    "NEW HIGH SCORE", "НОВЫЙ РЕКОРД", "NOUVEAU RECORD", "NEUER REKORD",
    "NUEVO RÉCORD",   "NOVO RECORDE", "رقم قياسي جديد", "ハイスコア更新",
    "신기록",         "新纪录",       "KỶ LỤC MỚI",
};

// Uses the same verb for tapping as menuTapToPlay, for instance "انقر" in Arabic and "터치하여" in
// Korean. otherTapOpen follows suit, so the three should be changed together.
const Texts AllLanguages::otherTapContinue = {
    "Tap to continue",        "Нажмите, чтобы продолжить",
    "Touchez pour continuer", "Tippen zum Fortfahren",
    "Toca para continuar",    "Toque para continuar",
    "انقر للمتابعة",          "タップして続ける",
    "터치하여 계속",          "点击继续",
    "Chạm để tiếp tục",
};

// Speaks of opening, not continuing, and is therefore meant for something still closed. The
// exclamation mark sets it apart from the neutral otherTapContinue.
const Texts AllLanguages::otherTapOpen = {
    "Tap to open!",          "Нажмите, чтобы открыть!",
    "Touchez pour ouvrir !", "Tippen zum Öffnen!",
    "¡Toca para abrir!",     "Toque para abrir!",
    "انقر للفتح!",           "タップして開けよう！",
    "터치하여 열기!",        "点击打开！",
    "Chạm để mở!",
};

// Shown after the amount: "500 COIN PACKAGE", "2x HOVERBOARD". Coins come in hundreds and
// keys in a few, and the counted nouns take those numbers' forms.
const TextList AllLanguages::otherNameItemBonus = {{
    {"COIN PACKAGE", "МОНЕТ", "PIÈCES", "MÜNZEN", "MONEDAS", "MOEDAS", "عملة", "コイン", "코인",
     "金币", "XU"},
    {"KEY PACKAGE", "КЛЮЧА", "CLÉS", "SCHLÜSSEL", "LLAVES", "CHAVES", "مفاتيح", "本の鍵",
     "개의 열쇠", "把钥匙", "CHÌA KHÓA"},
    {"HOVERBOARD", "ХОВЕРБОРД", "HOVERBOARD", "HOVERBOARD", "HOVERBOARD", "HOVERBOARD", "لوح طائر",
     "ホバーボード", "호버보드", "悬浮滑板", "VÁN BAY"},
    {"HEADSTART", "ФОРА", "DÉPART ÉCLAIR", "VORSPRUNG", "ARRANQUE RÁPIDO", "ARRANCADA",
     "انطلاقة سريعة", "ヘッドスタート", "헤드 스타트", "抢先起跑", "KHỞI ĐẦU NHANH"},
    {"SCOREBOOSTER", "УСИЛИТЕЛЬ ОЧКОВ", "BOOST DE SCORE", "PUNKTE-BOOSTER", "POTENCIADOR DE PUNTOS",
     "IMPULSO DE PONTOS", "معزز النقاط", "スコアブースター", "점수 부스터", "得分加成",
     "TĂNG ĐIỂM"},
}};

// Runs parallel to otherNameItemBonus: coins, keys, hoverboard, head start and score booster, in
// that order. No entry carries a key of its own, so adding, removing or moving one has to be done
// in both lists, or a name would appear with another item's description. The pronouns refer to the
// names as well, such as the Spanish "Úsalas" for the feminine "monedas".
const TextList AllLanguages::otherInfoItemBonus = {{
    {
        "You can use it to shop for items and upgrades.",
        "Тратьте их на предметы и улучшения в магазине.",
        "Dépensez-les en objets et améliorations à la boutique.",
        "Damit kaufst du Gegenstände und Upgrades im Shop.",
        "Úsalas para comprar objetos y mejoras.",
        "Use-as para comprar itens e melhorias.",
        "استخدمها لشراء العناصر والترقيات.",
        "アイテムやアップグレードの購入に使えます。",
        "아이템과 업그레이드를 구매하는 데 사용할 수 있습니다.",
        "可用于购买道具和升级。",
        "Dùng để mua vật phẩm và nâng cấp.",
    },
    {
        "Helps you revive when you crash.",
        "Помогают продолжить забег после столкновения.",
        "Vous permettent de repartir après un accident.",
        "Helfen dir, nach einem Unfall weiterzulaufen.",
        "Te ayudan a revivir cuando chocas.",
        "Ajudam você a reviver quando bater.",
        "تساعدك على النهوض من جديد عند الاصطدام.",
        "クラッシュしたときに復活できます。",
        "부딪혔을 때 부활할 수 있게 도와줍니다.",
        "撞车时可以帮你复活。",
        "Giúp bạn hồi sinh khi va chạm.",
    },
    {
        "Double-click to use when you are running.",
        "Дважды коснитесь во время бега, чтобы использовать.",
        "Touchez deux fois pendant la course pour l'utiliser.",
        "Doppeltippen während des Laufens, um es zu nutzen.",
        "Toca dos veces mientras corres para usarlo.",
        "Toque duas vezes enquanto corre para usar.",
        "انقر مرتين أثناء الجري لاستخدامه.",
        "走っている間にダブルタップで使えます。",
        "달리는 중에 두 번 탭하여 사용하세요.",
        "奔跑时双击屏幕即可使用。",
        "Chạm hai lần khi đang chạy để sử dụng.",
    },
    {
        "Lets you use HOVERBIKE at any time.",
        "Позволяет в любой момент сесть на ХОВЕРБАЙК.",
        "Le HOVERBIKE à votre disposition à tout moment.",
        "Damit kannst du jederzeit das HOVERBIKE nutzen.",
        "Te permite usar la HOVERBIKE en cualquier momento.",
        "Permite usar a HOVERBIKE a qualquer momento.",
        "يتيح لك استخدام الدراجة الطائرة في أي وقت.",
        "いつでもホバーバイクに乗れます。",
        "언제든지 호버바이크를 사용할 수 있습니다.",
        "可随时使用悬浮摩托。",
        "Cho phép dùng XE BAY bất cứ lúc nào.",
    },
    {
        "Boost your score on the go.",
        "Увеличивает очки прямо на бегу.",
        "Augmente votre score en pleine course.",
        "Steigert deine Punkte mitten im Lauf.",
        "Aumenta tu puntuación sobre la marcha.",
        "Aumente sua pontuação durante a corrida.",
        "يعزّز نقاطك أثناء الجري.",
        "走りながらスコアをアップ！",
        "달리면서 점수를 올려 줍니다.",
        "在奔跑中提升你的得分。",
        "Tăng điểm ngay khi đang chạy.",
    },
}};

// ---- notifi -------------------------------------------------------------------------------

const Texts AllLanguages::notifiTitle = AllButVietnamese(gameName, gameName);

// Addresses a player who is away from the game and asks them to come back, so it has no place on a
// screen inside the game. Its title is notifiTitle, which is simply the game's name.
const Texts AllLanguages::notifiContent = {
    "You can be the best! Hurry back and put your skills at test!",
    "Вы можете стать лучшим! Скорее возвращайтесь и проверьте свои силы!",
    "Vous pouvez être le meilleur ! Revenez vite mettre vos talents à l'épreuve !",
    "Du kannst der Beste sein! Komm schnell zurück und stell dein Können auf die Probe!",
    "¡Puedes ser el mejor! ¡Vuelve pronto y pon a prueba tus habilidades!",
    "Você pode ser o melhor! Volte logo e coloque suas habilidades à prova!",
    "يمكنك أن تكون الأفضل! عُد بسرعة واختبر مهاراتك!",
    "君ならトップになれる！今すぐ戻って腕前を試そう！",
    "당신이 최고가 될 수 있어요! 어서 돌아와 실력을 시험해 보세요!",
    "你可以成为最强者！快回来一展身手吧！",
    "Bạn có thể là người giỏi nhất! Hãy mau quay lại và thử thách kỹ năng của mình!",
};

// ---- ads: the game's own adverts (the name "TRAMBOLT" on them stays as it is) -----------------

const Texts AllLanguages::adsPromo = {
    "Three lanes. One chase.",           "Три полосы. Одна погоня.",
    "Trois voies. Une poursuite.",       "Drei Spuren. Eine Jagd.",
    "Tres carriles. Una persecución.",   "Três pistas. Uma perseguição.",
    "ثلاثة مسارات. مطاردة واحدة.",       "3つのレーン。1つの追跡。",
    "세 개의 레인. 하나의 추격.",        "三条跑道，一场追逐。",
    "Ba làn đường. Một cuộc rượt đuổi.",
};

// A question that goes with the statement in adsPromo. The two are complete sentences with their
// own punctuation, so they can be shown apart and need nothing between them but room.
const Texts AllLanguages::adsPromoMore = {
    "How far will you run today?",
    "Как далеко вы убежите сегодня?",
    "Jusqu'où courrez-vous aujourd'hui ?",
    "Wie weit läufst du heute?",
    "¿Hasta dónde correrás hoy?",
    "Até onde você vai correr hoje?",
    "إلى أي مدى ستركض اليوم؟",
    "今日はどこまで走れる？",
    "오늘은 얼마나 멀리 달릴까요?",
    "今天你能跑多远？",
    "Hôm nay bạn sẽ chạy được bao xa?",
};

// Brings the player back to running, which suits leaving an advert. It isn't the same as
// otherTapContinue, which also tells the player what to do with the finger.
const Texts AllLanguages::adsKeepRunning = {
    "KEEP RUNNING",    "ПРОДОЛЖИТЬ БЕГ",    "CONTINUER",     "WEITERLAUFEN",
    "SIGUE CORRIENDO", "CONTINUE CORRENDO", "واصل الجري",    "走り続けよう",
    "계속 달리기",     "继续奔跑",          "TIẾP TỤC CHẠY",
};

// The "?" is replaced by the seconds left.
const Texts AllLanguages::adsRewardIn = {
    "Reward in ? s",     "Награда через ? с", "Récompense dans ? s",    "Belohnung in ? s",
    "Recompensa en ? s", "Recompensa em ? s", "المكافأة بعد ? ث",       "あと?秒で報酬",
    "?초 후 보상",       "?秒后获得奖励",     "Nhận thưởng sau ? giây",
};

// Uses the same marker as adsRewardIn, but says only that the advert ends, with no word of a
// reward. The marker is the plain question mark in each language, Arabic and Japanese included,
// where the usual sign looks different; typing the local one would leave nothing to replace. With
// 5 seconds left the English text becomes "Ends in 5 s".
const Texts AllLanguages::adsEndsIn = {
    "Ends in ? s",    "Конец через ? с", "Fin dans ? s",        "Endet in ? s",
    "Termina en ? s", "Termina em ? s",  "ينتهي بعد ? ث",       "あと?秒で終了",
    "?초 후 종료",    "?秒后结束",       "Kết thúc sau ? giây",
};

// Speaks of beating one's own record, not other players, and makes no claim that depends on the
// player's score. It can therefore be shown without knowing anything about past runs.
const Texts AllLanguages::adsBanner = {
    "Beat your best run!",   "Побейте свой рекорд!",   "Battez votre record !",
    "Schlag deinen Rekord!", "¡Supera tu récord!",     "Supere seu recorde!",
    "تغلّب على أفضل جري لك!", "自己ベストを超えよう！", "최고 기록을 깨 보세요!",
    "打破你的最佳纪录！",    "Phá kỷ lục của bạn!",
};

// Marks the picture as advertising. It is a single word or an abbreviation in each language, so
// that it fits a small tag; Russian and German have the longest ones and are the ones to try when
// the tag's size changes.
const Texts AllLanguages::adsTag = {
    "AD", "РЕКЛАМА", "PUB", "ANZEIGE", "ANUNCIO", "ANÚNCIO", "إعلان", "広告", "광고", "广告", "QC",
};
