/*
 * Builds the shop screen and carries out its purchases. BuildShopPage lays out a hidden page with
 * two tabs, single-use items and upgrades, and ties buttons to components by operation name. A tap
 * reads the price back from the label on screen, checks the coins and then the limit, changes the
 * shared totals or levels in Modules, saves them and rewrites the labels. A refusal shows a
 * message for one second in place of the row's usual line or bar. Items and upgrades are numbered
 * separately, so the same code means different things in the two tabs. Upgrade rows also open and
 * close in physics steps.
 */
#include "game/ui/ShopPage.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Icons.h"
#include "game/ui/LocalisedText.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RightToLeft.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/Widgets.h"

using engine::GameObject;
using engine::Text;
using Texts = AllLanguages::Texts;

namespace {

constexpr glm::vec4 kBackground{0.08f, 0.1f, 0.18f, 1.0f};
constexpr glm::vec4 kRow{0.15f, 0.19f, 0.32f, 1.0f};
constexpr glm::vec4 kGreen{0.35f, 0.85f, 0.4f, 1.0f};
constexpr glm::vec4 kSoft{0.78f, 0.82f, 0.92f, 1.0f};
// One size per role on the page.
constexpr float kTabFont = 26.0f;
constexpr float kTitleFont = 24.0f;
constexpr float kNoteFont = 16.0f;
constexpr float kBuyFont = 22.0f;
using ui::kButton;
using ui::kDark;
using ui::kGrey;
using ui::kWhite;
using ui::Whole;

// Font A is the language's ordinary face, font B its second list; the renderer picks the face
// set from the chosen language, so only the body/title choice is passed on.
void SetFont(Text& label, bool fontB) {
  label.secondFont = (fontB ? AllLanguages::FontB(Modules::indexLanguage)
                            : AllLanguages::FontA(Modules::indexLanguage))
                         .second;
}

// Font B texts are the descriptions; the text back end wraps every text within its box.
void Write(const engine::Weak<Text>& label, bool fontB, const std::string& text, float size) {
  // Sets face, text and size together, and skips a label that is gone, so callers can pass page
  // fields without checking them.
  if (Text* l = label.get()) {
    SetFont(*l, fontB);
    l->text = text;
    l->fontSize = size;
  }
}

// Leaves the face alone, unlike Write: both ButtonClick methods choose font B once at the start of
// a tap, and the later messages rely on that.
void WriteNote(Text& note, const std::string& text) {
  note.text = text;
  note.fontSize = kNoteFont;
}

// The digits on a price label. A label that is not a plain number sells nothing: an empty or
// garbled one would otherwise read as free or as a wrapped, negative price.
bool ReadPrice(const engine::Weak<Text>& label, int& price) {
  const Text* l = label.get();
  const std::string text = l ? l->text : std::string();
  // Nine digits is the longest accepted price because 999999999 still fits an int, while ten
  // digits might not. A sign, space or decimal point also fails the test, so "-5" and "1 000" are
  // refused. On failure price is left as the caller set it.
  const bool digits =
      !text.empty() && text.size() <= 9 &&
      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) {
    engine::Log::Warning("shop: price label \"", text, "\" is not a number; nothing sold");
    return false;
  }
  price = Modules::IntParseFast(text);
  return true;
}

// Single-use items by code: the count, its cap and its store call.
int* CountOf(int codeItem) {
  // Code 3, the mystery box, is opened as soon as it is bought and so has no count; it gives null
  // like an unknown code. Codes 0 and 1 have totals that can be displayed, but ButtonBuyItem does
  // not sell them.
  switch (codeItem) {
    case 0:
      return &Modules::totalCoin;
    case 1:
      return &Modules::totalKey;
    case 2:
      return &Modules::totalSkis;
    case 4:
      return &Modules::totalHeadStart;
    case 5:
      return &Modules::totalScoreBooster;
    default:
      return nullptr;
  }
}

// The 0 for other codes is no real limit: compared with a count it would read as already full.
// ButtonBuyItem::ButtonClick therefore turns away codes without a cap before it asks.
int CapOf(int codeItem) {
  switch (codeItem) {
    case 2:
      return Modules::maxHoverboard;
    case 4:
      return Modules::maxHeadstart;
    case 5:
      return Modules::maxScorebooster;
    default:
      return 0;
  }
}

// Must cover each code that ButtonBuyItem can add to, now 2, 4 and 5; a new countable item needs
// an entry here as well as in CountOf and CapOf.
void SaveCount(int codeItem) {
  if (codeItem == 2) Modules::SaveSkis();
  if (codeItem == 4) Modules::SaveHeadStart();
  if (codeItem == 5) Modules::SaveScoreBooster();
}

// Builds the green line under an item: a "use right away" text for code 3, otherwise the
// translated word for the total and the count, with 0 for a code that has no count.
std::string StockText(int codeItem) {
  if (codeItem == 3) return AllLanguages::shopUseRight.Now();
  const int* count = CountOf(codeItem);
  return AllLanguages::shopTotal.Now() + " " + std::to_string(count ? *count : 0);
}

// Upgrades by code: jetpack, sneakers, magnet, multiplier, hoverbike, hoverboard.
int* LevelOf(int codeItem) {
  // The returned pointer leads straight to the shared level, so ButtonUpgradesItem raises the
  // level through it. Callers test for null to catch an unknown code.
  switch (codeItem) {
    case 0:
      return &Modules::levelUpgradeRocket;
    case 1:
      return &Modules::levelUpgradePower;
    case 2:
      return &Modules::levelUpgradeMagnet;
    case 3:
      return &Modules::levelUpgradeXPoint;
    case 4:
      return &Modules::levelUpgradeCable;
    case 5:
      return &Modules::levelUpgradeSkis;
    default:
      return nullptr;
  }
}

// Takes the same codes as LevelOf; the two switches have to stay in step, or an upgrade would be
// paid for and raised but not saved.
void SaveLevel(int codeItem) {
  switch (codeItem) {
    case 0:
      Modules::SaveLevelRocket();
      break;
    case 1:
      Modules::SaveLevelPower();
      break;
    case 2:
      Modules::SaveLevelMagnet();
      break;
    case 3:
      Modules::SaveLevelXPoint();
      break;
    case 4:
      Modules::SaveLevelCable();
      break;
    case 5:
      Modules::SaveLevelSkis();
      break;
    default:
      break;
  }
}

// Accepts null, so a field that was not set simply shows or hides nothing.
void Show(GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

void Show(const engine::Weak<Text>& label, bool shown) {
  if (Text* l = label.get()) l->gameObject().SetActive(shown);
}

std::shared_ptr<const engine::Texture> Chevron(bool pointUp);  // drawn with the layout below

void ButtonSound() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
}

}  // namespace

// ---- the page ------------------------------------------------------------------------------

void PageShopItems::Awake() {
  PageWithExits::Awake();
  // These names must match the strings given to Bind in TabStrip and BuildShopPage, since a button
  // finds its method by text and the compiler can't check the pair.
  DefineOperation("ButtonGoHomeClick", [this] { ButtonGoHomeClick(); });
  DefineOperation("ButtonRankClick", [this] { ButtonRankClick(); });
  DefineOperation("ButtonBuyItemClick", [this] { ButtonBuyItemClick(); });
  DefineOperation("ButtonUpgradesClick", [this] { ButtonUpgradesClick(); });
}

void PageShopItems::Update() {
  if (engine::input().GetKeyDown(engine::Key::Back)) ButtonGoHomeClick();
}

void PageShopItems::CallStart() {
  // The texts go first because they include each item's stock line, which may have changed while
  // the page was closed. Coins and keys can also change elsewhere, so they are read afresh.
  ChangeAllLanguage();
  UpdateCoins();
  UpdateKeys();
  if (Text* best = textHighScore.get()) best->text = "0";
  CountUpScore(textHighScore.get(), Modules::totalScore);
}

void PageShopItems::ChangeAllLanguage() {
  // Runs at build time and again from CallStart. Write sets the size as well as the text, so a
  // font size changed only in BuildShopPage is overwritten here for the labels in this table.
  ui::FollowReadingDirection(Modules::containShopItem.get());
  // Upgrade descriptions are put together from one shared sentence opening, a space and the
  // upgrade's own name, so they need no separate translation each.
  const auto& L = AllLanguages::shopDetailUpgrades;
  const struct {
    // A reference to the page's field, not a copy; the strings beside it are fetched in the
    // current language each time the table is built.
    engine::Weak<Text>& label;
    bool fontB;
    std::string text;
    float size;
  } labels[] = {
      {textBuyItemA, false, AllLanguages::shopBuyItem.Now(), kTabFont},
      {textBuyItemB, false, AllLanguages::shopBuyItem.Now(), kTabFont},
      {textUpgradeA, false, AllLanguages::shopUpgrades.Now(), kTabFont},
      {textUpgradeB, false, AllLanguages::shopUpgrades.Now(), kTabFont},
      {textSingleUse, false, AllLanguages::shopSingleUse.Now(), kTitleFont},
      {textPlay, false, AllLanguages::menuPlay.Now(), 36.0f},
      {textHoverboard, false, AllLanguages::shopHoverboard.Now(), kTitleFont},
      {textHoverboardNote, true, AllLanguages::shopDetailHoverboard.Now(), kNoteFont},
      {textChestBox, false, AllLanguages::shopChestBox.Now(), kTitleFont},
      {textChestBoxNote, true, AllLanguages::shopDetailChestbox.Now(), kNoteFont},
      {textHeadStart, false, AllLanguages::shopHeadStart.Now(), kTitleFont},
      {textHeadStartNote, true, AllLanguages::shopDetailHeadstart.Now(), kNoteFont},
      {textScoreBooster, false, AllLanguages::shopScoreBooster.Now(), kTitleFont},
      {textScoreBoosterNote, true, AllLanguages::shopDetailScoreBooster.Now(), kNoteFont},
      {textJetpack, false, AllLanguages::shopJetpack.Now(), kTitleFont},
      {textJetpackNote, true, L.Now() + " " + AllLanguages::shopJetpack.Now(), kNoteFont},
      {textSuperSneaker, false, AllLanguages::shopSneaker.Now(), kTitleFont},
      {textSuperSneakerNote, true, L.Now() + " " + AllLanguages::shopSneaker.Now(), kNoteFont},
      {textMagnet, false, AllLanguages::shopCoinMagnet.Now(), kTitleFont},
      {textMagnetNote, true, L.Now() + " " + AllLanguages::shopCoinMagnet.Now(), kNoteFont},
      {textMultiplier, false, AllLanguages::shop2xMultiplier.Now(), kTitleFont},
      {textMultiplierNote, true, L.Now() + " " + AllLanguages::shop2xMultiplier.Now(), kNoteFont},
      {textHoverbike, false, AllLanguages::shopHoverbike.Now(), kTitleFont},
      {textHoverbikeNote, true, L.Now() + " " + AllLanguages::shopHoverbike.Now(), kNoteFont},
      {textHoverboardU, false, AllLanguages::shopHoverboard.Now(), kTitleFont},
      {textHoverboardUNote, true, L.Now() + " " + AllLanguages::shopHoverboard.Now(), kNoteFont},
  };
  for (const auto& entry : labels) Write(entry.label, entry.fontB, entry.text, entry.size);
  // Holds the caption of each buy button on both tabs, in the order the rows were built.
  for (const auto& label : textBuy)
    Write(label, false, AllLanguages::shopButtonBuy.Now(), kBuyFont);
  // Stock lines contain a translated word next to the count, so they have to be rebuilt on a
  // language change too.
  for (const auto& item : listSingleItems) {
    if (GameObject* object = item.get())
      if (auto* stock = object->GetComponent<BuyItemController>()) stock->LoadDataNow();
  }
}

void PageShopItems::UpdateCoins() {
  ui::SetText(textCoin, std::to_string(Modules::totalCoin));
}

void PageShopItems::UpdateKeys() {
  ui::SetText(textKey, std::to_string(Modules::totalKey));
}

void PageShopItems::ButtonBuyItemClick() {
  ButtonSound();
  // The items panel lies over the upgrades panel, which is never hidden, so showing or hiding this
  // one panel is all it takes to switch tabs.
  Show(panelBuyItem.get(), true);
}

void PageShopItems::ButtonUpgradesClick() {
  ButtonSound();
  Show(panelBuyItem.get(), false);
}

void PageShopItems::ButtonRankClick() {
  ButtonSound();
  // Hiding the page disables its buttons, and their OnDisable ends a refusal message that is still
  // showing.
  Show(Modules::containShopItem.get(), false);
  StartPage(Modules::containAchievement.get());
}

// Other code reaches the page through this. The child name must match the object made in
// BuildShopPage, and the result is null before that has run.
PageShopItems* PageShopItems::Find() {
  GameObject* holder = Modules::containShopItem.get();
  engine::Transform* camera = holder ? holder->transform().Find("MainCamera") : nullptr;
  return camera ? camera->gameObject().GetComponent<PageShopItems>() : nullptr;
}

nlohmann::json PageShopItems::DescribeState() const {
  const GameObject* buy = panelBuyItem.get();
  // Keyed by the name of the buy button's object, such as "BuyMagnet". Names must differ across
  // both tabs or one entry would overwrite another, which is why the two hoverboard rows are named
  // differently.
  nlohmann::json notes = nlohmann::json::object();
  // Every entry's status line as the player sees it: empty while hidden.
  std::function<void(const engine::Transform&)> visit = [&](const engine::Transform& node) {
    const GameObject& object = node.gameObject();
    std::string note;
    if (const auto* item = object.GetComponent<ButtonBuyItem>()) {
      if (const Text* l = item->textNote.get())
        note = l->gameObject().activeInHierarchy() ? l->text : "";
      notes[object.name()] = note;
    } else if (const auto* upgrade = object.GetComponent<ButtonUpgradesItem>()) {
      if (const Text* l = upgrade->textNote.get())
        note = l->gameObject().activeInHierarchy() ? l->text : "";
      notes[object.name()] = note;
    }
    for (const engine::Transform* child : node.children()) visit(*child);
  };
  // The walk starts at the page's parent because the page component sits on "MainCamera", beside
  // the panels and not above them.
  if (const engine::Transform* parent = transform().parent()) visit(*parent);
  // The tab uses activeSelf, so the chosen tab can still be told while the whole page is hidden.
  return {{"shown", Holder()->activeInHierarchy()},
          {"tab", buy && buy->activeSelf() ? "items" : "upgrades"},
          {"notes", notes}};
}

// ---- single-use items ----------------------------------------------------------------------

void BuyItemController::LoadDataNow() {
  // Codes outside 0 to 5 leave the label as it is, where StockText would have written a total of
  // 0.
  if (codeItem < 0 || codeItem > 5) return;
  Write(textTotal, true, StockText(codeItem), kNoteFont);
}

void ButtonBuyItem::Awake() {
  DefineOperation("ButtonClick", [this] { ButtonClick(); });
  DefineOperation("ReturnValueTotal", [this] { ReturnValueTotal(); });
}

void ButtonBuyItem::Start() {
  // Has to be read before a refusal recolours the note; taken later, the warning colour would
  // become the normal one.
  if (const Text* note = textNote.get()) originColorNote = note->color;
}

void ButtonBuyItem::OnDisable() {
  // A page closed during a refusal opens again with its stock line.
  if (IsInvoking("ReturnValueTotal")) {
    // The waiting call is cancelled and its work done at once, so the message does not depend on a
    // timer running while the object is off.
    CancelInvoke("ReturnValueTotal");
    ReturnValueTotal();
  }
}

// Sells one item. The tests run from price to coins to cap, and nothing is changed until they have
// passed, so a refused tap costs nothing. With 700 coins and a hoverboard at 500, the tap leaves
// 200 coins and one more hoverboard; a second tap is refused for lack of coins. Having exactly the
// price is enough.
void ButtonBuyItem::ButtonClick() {
  if (Text* note = textNote.get()) SetFont(*note, true);
  ButtonSound();
  int price = 0;
  if (!ReadPrice(textCost, price)) return;
  if (price > Modules::totalCoin) {
    Refuse(AllLanguages::shopNotEnough.Now());
    return;
  }
  // The mystery box has no count or cap: it is paid for and saved first, then the box page takes
  // over.
  if (codeItem == 3) {
    Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, -price);
    Modules::SaveCoin();
    ui::SetText(textCoin, std::to_string(Modules::totalCoin));
    Modules::nextPageOpenBox = "ShopItems";  // the box page comes back here
    Show(Modules::containShopItem.get(), false);
    StartPage(Modules::containOpenBox.get());
    return;
  }
  int* count = CountOf(codeItem);
  // Codes 0 and 1, coins and keys, do have a count but no cap or save call here, so they are
  // stopped along with unknown codes.
  if (!count || codeItem < 2) {
    engine::Log::Warning("shop: item code ", codeItem, " is not for sale");
    return;
  }
  if (*count >= CapOf(codeItem)) {
    Refuse(AllLanguages::shopMaxNumber.Now());
    return;
  }
  *count = Modules::SaturatingAdd(*count, 1);
  // ReadPrice keeps the price between 0 and 999999999, so negating it can't overflow, and the coin
  // test above keeps the total from dropping below zero.
  Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, -price);
  Modules::SaveCoin();
  ui::SetText(textCoin, std::to_string(Modules::totalCoin));
  SaveCount(codeItem);
  // The menu's own hoverboard counter, seen as soon as the player goes back.
  if (codeItem == 2)
    if (PageMainGame* main = PageMainGame::Find())
      ui::SetText(main->textTotalSkis, std::to_string(Modules::totalSkis));
  // A purchase may follow a refusal within its second, so the colour is put back here and not left
  // to the timer. The pending ReturnValueTotal then just writes the same line again.
  if (Text* note = textNote.get()) {
    note->color = originColorNote;
    WriteNote(*note, StockText(codeItem));
  }
}

void ButtonBuyItem::Refuse(const std::string& message) {
  if (Text* note = textNote.get()) {
    note->color = colorNotCoin;
    WriteNote(*note, message);
  }
  // Runs by operation name, so the string must match the one defined in Awake and tested in
  // OnDisable.
  Invoke("ReturnValueTotal", 1.0f);
}

void ButtonBuyItem::ReturnValueTotal() {
  if (Text* note = textNote.get()) {
    note->color = originColorNote;
    WriteNote(*note, StockText(codeItem));
  }
}

// ---- upgrades ------------------------------------------------------------------------------

float UpgradesController::PriceOfLevel(int level, float maxCost) {
  // The level is the one already owned, so this is the price of the next. Each step doubles: level
  // 0 gives 500, level 1 gives 1000, level 2 gives 2000, until maxCost holds it down. The cap also
  // covers levels so high that the power grows out of range.
  return std::min(250.0f * std::pow(2.0f, static_cast<float>(level + 1)), maxCost);
}

void UpgradesController::Start() {
  LoadDataNow();
  // The note shares its place with the level bar, so it stays hidden until
  // ButtonUpgradesItem::ShowError swaps the two.
  Show(textNote, false);
}

void UpgradesController::LoadDataNow() {
  const int* level = LevelOf(codeItem);
  if (!level) {
    engine::Log::Warning("shop: upgrade code ", codeItem, " does not exist");
    return;
  }
  // This label is also what ButtonUpgradesItem reads when tapped, so it has to be rewritten after
  // each level change and must hold digits only.
  ui::SetText(textCost, Whole(PriceOfLevel(*level, maxCost)));
  if (engine::Image* bar = progressBox.get()) {
    const float fill =
        static_cast<float>(*level) / static_cast<float>(std::max(Modules::maxLevelItem, 1));
    // The limit is raised to at least 1 above to avoid dividing by zero, and the clamp keeps a
    // stored level beyond the limit from overfilling the bar. With a limit of 10, level 3 fills
    // 0.3.
    bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
  }
}

void ButtonUpgradesItem::Awake() {
  DefineOperation("ButtonClick", [this] { ButtonClick(); });
  DefineOperation("ReturnValueTotal", [this] { ReturnValueTotal(); });
}

void ButtonUpgradesItem::Start() {
  if (const Text* note = textNote.get()) originColorNote = note->color;
}

void ButtonUpgradesItem::OnDisable() {
  // Without this, a page closed during a refusal could reopen with the message in place of the
  // level bar.
  if (IsInvoking("ReturnValueTotal")) {
    CancelInvoke("ReturnValueTotal");
    ReturnValueTotal();
  }
}

// Buys one level. A jetpack at level 0 costs 500 if maxCost allows it: 1200 coins become 700, the
// level becomes 1 and the label is rewritten to 1000, so the next tap is refused. The price
// charged is the one displayed before the tap.
void ButtonUpgradesItem::ButtonClick() {
  if (Text* note = textNote.get()) SetFont(*note, true);
  ButtonSound();
  int* level = LevelOf(codeItem);
  if (!level) {
    engine::Log::Warning("shop: upgrade code ", codeItem, " does not exist");
    return;
  }
  int price = 0;
  if (!ReadPrice(textCost, price)) return;
  // Coins first: at the top level a short player hears about the coins.
  if (price > Modules::totalCoin) {
    ShowError(AllLanguages::shopNotEnough.Now());
    return;
  }
  if (*level >= Modules::maxLevelItem) {
    ShowError(AllLanguages::shopMaxLevel.Now());
    return;
  }
  *level = Modules::SaturatingAdd(*level, 1);
  Modules::totalCoin = Modules::SaturatingAdd(Modules::totalCoin, -price);
  Modules::SaveCoin();
  ui::SetText(textCoin, std::to_string(Modules::totalCoin));
  SaveLevel(codeItem);
  // Climbs from the buy button through "AllElements" to the row that carries the controller.
  // Putting another object between them in BuildShopPage would leave the old price and bar on
  // screen. The reload comes after the level is raised, so it shows the next price.
  const engine::Transform* parent = transform().parent();
  const engine::Transform* entry = parent ? parent->parent() : nullptr;
  if (auto* controller = entry ? entry->gameObject().GetComponent<UpgradesController>() : nullptr)
    controller->LoadDataNow();
}

void ButtonUpgradesItem::ShowError(const std::string& text) {
  // The bar and the note occupy the same spot in the row, so one must be hidden while the other
  // shows; ReturnValueTotal swaps them back.
  Show(progressBox.get(), false);
  if (Text* note = textNote.get()) {
    note->gameObject().SetActive(true);
    note->color = colorError;
    WriteNote(*note, text);
  }
  Invoke("ReturnValueTotal", 1.0f);
}

void ButtonUpgradesItem::ReturnValueTotal() {
  Show(progressBox.get(), true);
  if (Text* note = textNote.get()) {
    note->gameObject().SetActive(false);
    note->text.clear();
    note->color = originColorNote;
  }
}

// ---- expandable rows -----------------------------------------------------------------------

void StackRows(GameObject* list, float spacing) {
  if (!list) return;
  // Places rows from the top down by their current heights. Positions are worked out anew and not
  // added to, so calling it several times in one step is harmless. Closed rows of 88 with a gap of
  // 6 land at 0, -94 and -188.
  float y = 0.0f;
  for (const engine::Transform* child : list->transform().children()) {
    GameObject& row = child->gameObject();
    auto* rect = row.GetComponent<engine::UIRect>();
    // Asks activeSelf because BuildShopPage stacks the rows while the whole page is hidden;
    // activeInHierarchy would skip them all. A row that is itself switched off takes up no space.
    if (!rect || !row.activeSelf()) continue;
    // Pinned to the list's top edge with the pivot on the row's own top, so a growing row extends
    // downwards and its top stays put.
    rect->anchorMin.y = rect->anchorMax.y = 1.0f;
    rect->pivot.y = 1.0f;
    rect->anchoredPosition.y = -y;
    y += rect->sizeDelta.y + spacing;
  }
}

void ButtonDownItem::Awake() {
  DefineOperation("ButtonClick", [this] { ButtonClick(); });
  DefineOperation("ButtonDown", [this] { ButtonDown(); });
  DefineOperation("ButtonUp", [this] { ButtonUp(); });
}

void ButtonDownItem::Start() {
  // Remembered because ButtonDown sets both to zero while a row opens, and FixedUpdate puts these
  // values back at the end.
  if (const engine::ScrollView* scroll = myScrollrect.get()) {
    originElas = scroll->elasticity;
    originDeceler = scroll->decelerationRate;
  }
  // Height change per physics step. From 88 to 150 in 10 steps this is 6.2; a timeRun of 0 counts
  // as 1 here to avoid dividing by zero.
  stepRun = (maxHeightItem - minHeightItem) / static_cast<float>(std::max(timeRun, 1));
  // The row is two levels up, above "AllElements"; its height is what the animation changes.
  const engine::Transform* parent = transform().parent();
  const engine::Transform* row = parent ? parent->parent() : nullptr;
  if (row) layoutEdit = row->gameObject().GetComponent<engine::UIRect>();
}

void ButtonDownItem::ButtonClick() {
  // The state flips only when a movement ends, and ButtonUp and ButtonDown both return while one
  // is running, so taps during the animation do nothing.
  if (statusOpen) {
    ButtonUp();
  } else {
    ButtonDown();
  }
}

void ButtonDownItem::ButtonUp() {
  if (mesRun) return;
  runTime = 0;
  typeRun = -1;
  mesRun = true;
  // The details go before the row shrinks, and come back only once it is fully open, so their text
  // does not hang over the row below.
  Show(detailItem.get(), false);
}

void ButtonDownItem::ButtonDown() {
  if (mesRun) return;
  runTime = 0;
  typeRun = 1;
  mesRun = true;
  // Stops the list from gliding or springing while its rows change height. Closing leaves the
  // scroll settings alone, so only the opening branch in FixedUpdate restores them.
  if (engine::ScrollView* scroll = myScrollrect.get()) {
    scroll->elasticity = 0.0f;
    scroll->decelerationRate = 0.0f;
  }
  // The touch's height from the bottom, in the 800-unit reference height.
  const auto& input = engine::input();
  // Touch positions count down from the top, hence the subtraction. A touch at 1200 in a window
  // 1600 high is 400 from the bottom, which scales to 200. With no touch, or a window of no
  // height, it stays 0.
  float height = 0.0f;
  if (!input.touches().empty() && input.windowSize().y > 0.0f)
    height =
        (input.windowSize().y - input.touches().back().position.y) * 800.0f / input.windowSize().y;
  pullUp = height < pointWorld;
  GameObject* list = listItems.get();
  if (!list) return;
  // Closes the row that was open, so the list does not outgrow its space. The path must match the
  // object names in BuildShopPage. A row that is still moving is left to finish.
  for (const engine::Transform* row : list->transform().children()) {
    const engine::Transform* button = row->Find("AllElements/ButDown");
    auto* other = button ? button->gameObject().GetComponent<ButtonDownItem>() : nullptr;
    if (other && other != this && other->statusOpen && !other->mesRun) other->ButtonUp();
  }
}

void ButtonDownItem::FixedUpdate() {
  // Each row drives its own movement, so one can open while another closes; idle rows leave here
  // at once.
  if (!mesRun) return;
  engine::UIRect* rect = layoutEdit.get();
  if (runTime < timeRun) {
    ++runTime;
    if (rect) rect->sizeDelta.y += static_cast<float>(typeRun) * stepRun;
    GameObject* parentObject = objParent.get();
    if (engine::UIRect* moved =
            parentObject ? parentObject->GetComponent<engine::UIRect>() : nullptr;
        moved && typeRun == 1 && pullUp)
      moved->anchoredPosition = {0.0f, moved->anchoredPosition.y + stepRun};
  }
  // Tested separately from the step above, so the last step also finishes the movement in the same
  // call. A timeRun of 0 skips the stepping and snaps the row to its end height.
  if (runTime >= timeRun) {
    if (typeRun == 1) {
      // Set outright, because repeated additions of a fractional step may not land exactly on the
      // end height.
      if (rect) rect->sizeDelta.y = maxHeightItem;
      statusOpen = true;
      if (engine::ScrollView* scroll = myScrollrect.get()) {
        scroll->elasticity = originElas;
        scroll->decelerationRate = originDeceler;
      }
      Show(detailItem.get(), true);
    } else {
      if (rect) rect->sizeDelta.y = minHeightItem;
      statusOpen = false;
    }
    // The arrow points the way the next tap moves the row.
    if (engine::Image* arrow = arrowItem.get()) arrow->sprite = Chevron(statusOpen);
    mesRun = false;
    pullUp = false;
  }
  // Needed on each moving step, the last included, so that the rows underneath follow the changing
  // height.
  StackRows(listItems.get(), spacingItem);
}

// ---- the page as the scene lays it out ----------------------------------------------------

namespace {

// A widget placed from its parent's top-left corner: x right, y down, in reference pixels.
GameObject* TopLeft(GameObject* parent, const char* name, float x, float y, glm::vec2 size) {
  // Anchored positions count upwards, so y changes sign: 37 down from the top is stored as -37.
  // The pivot is moved to the same corner, which makes the position that of the widget's top-left
  // and not of its middle.
  GameObject* object = ui::Widget(parent, name, {0, 1}, {0, 1}, {x, -y}, size);
  object->GetComponent<engine::UIRect>()->pivot = {0, 1};
  return object;
}

using ui::Bind;
using ui::Fill;
using ui::Panel;

Text* AddLabel(GameObject* object, float size, glm::vec4 color,
               Text::Align align = Text::Align::Left) {
  auto* label = object->AddComponent<Text>();
  label->fontSize = size;
  label->color = color;
  label->alignment = align;
  return label;
}

// A coloured button with a centred caption child "Text".
Text* CaptionButton(GameObject* object, glm::vec4 color, GameObject* target, const char* operation,
                    float size) {
  Panel(object, color);
  Bind(object, target, operation);
  // Stretched over the button but 8 narrower and 6 lower, which leaves a small margin around the
  // caption.
  GameObject* caption = ui::Widget(object, "Text", {0, 0}, {1, 1}, {0, 0}, {-8, -6});
  // Returns the caption and not the button, so callers can store it for translation. Dark text
  // goes on the kButton colour and white on others, which works by exact comparison because
  // callers pass the constant itself.
  return AddLabel(caption, size, color == kButton ? kDark : kWhite, Text::Align::Center);
}

// Ten level slots with gaps, drawn once: the level bar's track (tinted dark) and its fill.
std::shared_ptr<const engine::Texture> LevelSegments() {
  // Built on first use and then shared by all rows, so the pixels must not be changed for a single
  // row.
  static const std::shared_ptr<const engine::Texture> picture = [] {
    auto texture = std::make_shared<engine::Texture>();
    texture->name = "shop_level_segments";
    texture->width = 200;
    texture->height = 16;
    texture->pixels.assign(200 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 200; ++x) {
        // Each slot is 20 pixels wide with ink on 1 to 18, so neighbours are parted by two clear
        // pixels, 19 and the next 0. Three tenths of the width is 60 pixels, which falls exactly
        // between two slots.
        const int inSlot = x % 20;
        const bool ink = inSlot >= 1 && inSlot <= 18 && y >= 1 && y <= 14;
        std::uint8_t* out = &texture->pixels[static_cast<size_t>((y * 200 + x) * 4)];
        // Clear pixels are white as well, so smoothing at the edges brings in no dark fringe, and
        // the image's tint decides the colour.
        out[0] = out[1] = out[2] = 255;
        out[3] = ink ? 255 : 0;
      }
    }
    return texture;
  }();
  return picture;
}

// A small chevron: down while the row can open, up while it can close.
std::shared_ptr<const engine::Texture> DrawChevron(bool pointUp) {
  auto texture = std::make_shared<engine::Texture>();
  texture->name = pointUp ? "shop_chevron_up" : "shop_chevron";
  texture->width = 32;
  texture->height = 16;
  texture->pixels.assign(32 * 16 * 4, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      // Rows are stored bottom first: the point is at the bottom unless it points up.
      const float height = pointUp ? 15.5f - y : y + 0.5f;
      // Measures how far the pixel's centre is from two 45 degree lines meeting at the point. In
      // the bottom row of a downward chevron the height is 0.5, which matches columns 15 and 16,
      // the tip. The factor 0.7071 turns the sideways distance into the distance square to the
      // line.
      const float d = std::abs(std::abs(x + 0.5f - 16.0f) - height) * 0.7071f;
      // Solid up to 1.6 pixels from the line, then fading to nothing at 2.6, which smooths the
      // slanted edges.
      const float cover = std::clamp(2.6f - d, 0.0f, 1.0f);
      std::uint8_t* out = &texture->pixels[static_cast<size_t>((y * 32 + x) * 4)];
      out[0] = out[1] = out[2] = 255;
      out[3] = static_cast<std::uint8_t>(cover * 255.0f);
    }
  }
  return texture;
}

std::shared_ptr<const engine::Texture> Chevron(bool pointUp) {
  // Both pictures are kept for the life of the program, so turning an arrow only swaps a pointer.
  static const std::shared_ptr<const engine::Texture> down = DrawChevron(false);
  static const std::shared_ptr<const engine::Texture> up = DrawChevron(true);
  return pointUp ? up : down;
}

// The price of a single-use item from content/shop.json, or the built-in one.
int PriceFromContent(const char* key, int fallback) {
  const nlohmann::json& shop = GameContent::Current().shop;
  const auto prices = shop.is_object() ? shop.find("prices") : shop.end();
  // The object test comes first, so the iterator is looked at only when it belongs to a real
  // object. A missing price quietly uses the built-in one; a present but unusable price also logs
  // a warning.
  if (!shop.is_object() || prices == shop.end() || !prices->is_object() || !prices->contains(key))
    return fallback;
  const nlohmann::json& value = (*prices)[key];
  // The upper limit has nine digits, the longest text ReadPrice accepts, so a price that passes
  // here can also be bought at.
  if (!value.is_number_integer() || value.get<long long>() < 0 ||
      value.get<long long>() > 999999999) {
    engine::Log::Warning("content: shop.json: price of ", key, " must be a whole number from 0 to ",
                         "999999999; using ", fallback);
    return fallback;
  }
  return value.get<int>();
}

Text* Counter(GameObject* canvas, const char* name, float x,
              std::shared_ptr<const engine::Texture> icon, glm::vec4 color) {
  GameObject* box = ui::Widget(canvas, name, {x, 1}, {x, 1}, {0, -36}, {168, 54});
  Panel(box, {0.0f, 0.0f, 0.0f, 0.35f});
  Panel(TopLeft(box, "Icon", 8, 7, {40, 40}), kWhite, std::move(icon));
  return AddLabel(TopLeft(box, "Total", 54, 4, {108, 46}), 28.0f, color);
}

void TabStrip(PageShopItems& page, GameObject* panel, bool itemsOnTop, engine::Weak<Text>& items,
              engine::Weak<Text>& upgrades) {
  // Called once for each panel, so both have their own strip with the right tab already lit.
  // Switching panels then needs no recolouring; the two strips have to stay in the same place.
  GameObject* self = &page.gameObject();
  GameObject* left = ui::Widget(panel, "TabBuyItem", {0.27f, 1}, {0.27f, 1}, {0, -110}, {250, 58});
  items = CaptionButton(left, itemsOnTop ? kButton : kGrey, self, "ButtonBuyItemClick", 26.0f);
  GameObject* right =
      ui::Widget(panel, "TabUpgrades", {0.73f, 1}, {0.73f, 1}, {0, -110}, {250, 58});
  upgrades = CaptionButton(right, itemsOnTop ? kGrey : kButton, self, "ButtonUpgradesClick", 26.0f);
  // The selected tab runs into the page under it.
  GameObject* under = ui::Widget(panel, "TabLine", {0, 1}, {1, 1}, {0, -140}, {-30, 4});
  Panel(under, kButton);
}

// Title and note point at the page's own fields, which the row loop fills in and ChangeAllLanguage
// later writes to. The price is fixed when the page is built.
struct SingleEntry {
  int codeItem;
  const char* name;
  std::shared_ptr<const engine::Texture> icon;
  int price;
  engine::Weak<Text>* title;
  engine::Weak<Text>* note;
};

// Carries no price, since UpgradesController works it out from the current level.
struct UpgradeEntry {
  int codeItem;
  const char* name;
  std::shared_ptr<const engine::Texture> icon;
  engine::Weak<Text>* title;
  engine::Weak<Text>* note;
};

}  // namespace

// Creates the whole page in code and returns it hidden. The order matters: the holder is hidden
// before components are added, the page exists before widgets are stored in it, and the coin
// counter exists before the buy buttons copy it.
PageShopItems* BuildShopPage() {
  auto& engine = engine::Engine::Get();
  GameObject* holder = engine.CreateObject("ContainShopItem");
  // Hidden from the start, so every part wakes when the page first opens, fields in place.
  holder->SetActive(false);
  holder->AddComponent<engine::Canvas>()->sortingOrder = 5;
  // Has to be set before the call to ChangeAllLanguage at the end, which looks the page up through
  // this field.
  Modules::containShopItem = holder;
  Panel(Fill(holder, "Background"), kBackground);
  GameObject* camera = engine.CreateObject("MainCamera", holder);
  auto* page = camera->AddComponent<PageShopItems>();

  const auto icon = [](const std::vector<std::shared_ptr<const engine::Texture>>& list, size_t i) {
    // A list with too few pictures gives null instead of a read past its end.
    return i < list.size() ? list[i] : nullptr;
  };
  const auto coinIcon = icon(Modules::listIconBonus, 0);

  page->textCoin = Counter(holder, "Coins", 0.18f, coinIcon, kButton);
  page->textKey = Counter(holder, "Keys", 0.5f, KeyIcon(), kWhite);
  {
    GameObject* box = ui::Widget(holder, "Best", {0.82f, 1}, {0.82f, 1}, {0, -36}, {168, 54});
    Panel(box, {0.0f, 0.0f, 0.0f, 0.35f});
    Text* caption =
        AddLabel(TopLeft(box, "Caption", 6, 2, {156, 18}), 14.0f, kSoft, Text::Align::Center);
    ui::Localise(caption, AllLanguages::playHighScore);
    Text* best =
        AddLabel(TopLeft(box, "Score", 6, 18, {156, 34}), 26.0f, kWhite, Text::Align::Center);
    best->text = "0";
    // CountUpScore needs this component on the label to count upwards; without it the score is
    // written at once.
    best->gameObject().AddComponent<EffectUpScore>();
    page->textHighScore = best;
  }

  // The upgrades tab, always there; the items tab lies over it while chosen.
  GameObject* upgrades = Fill(holder, "PanelUpgrades");
  page->panelUpgrades = upgrades;
  TabStrip(*page, upgrades, false, page->textBuyItemB, page->textUpgradeB);
  GameObject* list = ui::Widget(upgrades, "ListUpgrades", {0, 1}, {1, 1}, {0, -150}, {0, 640});
  list->GetComponent<engine::UIRect>()->pivot = {0.5f, 1};
  // The first number is the code used by LevelOf and SaveLevel; the number passed to icon is a
  // separate order. The jetpack, for example, is code 0 with picture 3.
  const std::vector<UpgradeEntry> upgradeEntries = {
      {0, "Jetpack", icon(Modules::listIconItem, 3), &page->textJetpack, &page->textJetpackNote},
      {1, "SuperSneaker", icon(Modules::listIconItem, 1), &page->textSuperSneaker,
       &page->textSuperSneakerNote},
      {2, "Magnet", icon(Modules::listIconItem, 2), &page->textMagnet, &page->textMagnetNote},
      {3, "Multiplier", icon(Modules::listIconItem, 4), &page->textMultiplier,
       &page->textMultiplierNote},
      {4, "Hoverbike", icon(Modules::listIconItem, 5), &page->textHoverbike,
       &page->textHoverbikeNote},
      {5, "HoverboardU", icon(Modules::listIconItem, 0), &page->textHoverboardU,
       &page->textHoverboardUNote},
  };
  // Six closed rows and five gaps of 6 take 558, and 620 with one row open, which fits the list's
  // height of 640.
  constexpr float kClosed = 88.0f, kOpen = 150.0f;
  for (const UpgradeEntry& entry : upgradeEntries) {
    const std::string rowName = std::string("Upgrade") + entry.name;
    GameObject* row =
        ui::Widget(list, rowName.c_str(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {510, kClosed});
    Panel(row, kRow);
    auto* controller = row->AddComponent<UpgradesController>();
    controller->codeItem = entry.codeItem;
    GameObject* all = Fill(row, "AllElements");
    // Under the rest, so the buy button keeps its own taps.
    GameObject* down = Fill(all, "ButDown");
    auto* opener = down->AddComponent<ButtonDownItem>();
    Bind(down, down, "ButtonClick");
    opener->listItems = list;
    opener->minHeightItem = kClosed;
    opener->maxHeightItem = kOpen;
    Panel(TopLeft(all, "Icon", 12, 12, {64, 64}), kWhite, entry.icon);
    *entry.title = AddLabel(TopLeft(all, "Title", 88, 4, {306, 36}), kTitleFont, kWhite);
    opener->arrowItem = Panel(TopLeft(all, "More", 243, 76, {24, 10}), kSoft, Chevron(false));
    GameObject* bar = TopLeft(all, "ProgressBox", 88, 50, {200, 20});
    Panel(bar, {1.0f, 1.0f, 1.0f, 0.16f}, LevelSegments());
    // The same picture as the track underneath, so the filled slots cover the empty ones exactly.
    auto* fill = Panel(Fill(bar, "Fill"), kGreen, LevelSegments());
    fill->fillAmount = 0.0f;
    controller->progressBox = fill;
    Text* note = AddLabel(TopLeft(all, "Note", 88, 44, {200, 32}), kNoteFont, kWhite);
    note->gameObject().SetActive(false);
    controller->textNote = note;
    Panel(TopLeft(all, "Coin", 294, 47, {26, 26}), kWhite, coinIcon);
    // One label with two users: the controller writes the next price into it, and the buy button
    // reads it when tapped.
    Text* cost = AddLabel(TopLeft(all, "Cost", 322, 43, {76, 34}), kBuyFont, kButton);
    controller->textCost = cost;
    const std::string buyName = std::string("Buy") + entry.name;
    GameObject* buy = TopLeft(all, buyName.c_str(), 400, 18, {102, 52});
    auto* buyer = buy->AddComponent<ButtonUpgradesItem>();
    page->textBuy.push_back(CaptionButton(buy, kButton, buy, "ButtonClick", kBuyFont));
    buyer->codeItem = entry.codeItem;
    // The whole bar, track included, so that a refusal can hide it; the controller holds only the
    // fill, whose amount it sets.
    buyer->progressBox = bar;
    buyer->textCost = cost;
    buyer->textNote = note;
    buyer->textCoin = page->textCoin;
    // Starts at 90, just below a closed row's 88, and ends at 144, inside an open row's 150.
    GameObject* details = TopLeft(all, "Details", 88, 90, {410, 54});
    details->SetActive(false);
    opener->detailItem = details;
    *entry.note = AddLabel(Fill(details, "Note"), kNoteFont, kSoft);
  }
  // The rows were all created at the top of the list and would overlap without this first pass.
  // Later passes take their gap from spacingItem, so a different value there would shift the list
  // on the first tap.
  StackRows(list, 6.0f);

  // The items tab: opaque, and it keeps the taps meant for what lies under it.
  GameObject* items = Fill(holder, "PanelBuyItem");
  page->panelBuyItem = items;
  GameObject* cover = ui::Widget(items, "Cover", {0, 0}, {1, 1}, {0, 10}, {0, -160});
  Panel(cover, kBackground);
  Bind(cover, cover, "");
  TabStrip(*page, items, true, page->textBuyItemA, page->textUpgradeA);
  page->textSingleUse =
      AddLabel(ui::Widget(items, "SingleUse", {0.5f, 1}, {0.5f, 1}, {0, -168}, {500, 34}), 24.0f,
               kSoft, Text::Align::Center);
  // The codes are those of CountOf, with 3 for the box that is opened at once. The number beside
  // each price key is used when the content gives no usable price.
  const std::vector<SingleEntry> singles = {
      {2, "Hoverboard", icon(Modules::listIconItem, 0), PriceFromContent("hoverboard", 500),
       &page->textHoverboard, &page->textHoverboardNote},
      {3, "MysteryBox", GiftBoxIcon(), PriceFromContent("mysteryBox", 1500), &page->textChestBox,
       &page->textChestBoxNote},
      {4, "HeadStart", Modules::iconHeadStart, PriceFromContent("headStart", 2000),
       &page->textHeadStart, &page->textHeadStartNote},
      {5, "ScoreBooster", Modules::iconScoreBooster, PriceFromContent("scoreBooster", 3000),
       &page->textScoreBooster, &page->textScoreBoosterNote},
  };
  // Row tops fall at 190, 346, 502 and 658: each row is 150 high with a gap of 6.
  float y = 190.0f;
  for (const SingleEntry& entry : singles) {
    const std::string rowName = std::string("Item") + entry.name;
    GameObject* row = ui::Widget(items, rowName.c_str(), {0.5f, 1}, {0.5f, 1}, {0, -y}, {510, 150});
    row->GetComponent<engine::UIRect>()->pivot = {0.5f, 1};
    y += 156.0f;
    Panel(row, kRow);
    Panel(TopLeft(row, "Icon", 12, 37, {76, 76}), kWhite, entry.icon);
    *entry.title = AddLabel(TopLeft(row, "Title", 98, 6, {282, 34}), kTitleFont, kWhite);
    // Room for four lines of description in every language.
    *entry.note = AddLabel(TopLeft(row, "Note", 98, 38, {278, 90}), kNoteFont, kSoft);
    // Serves both as the stock line and as the place for refusals, which is why ButtonBuyItem
    // rewrites the stock text after a message.
    Text* stock = AddLabel(TopLeft(row, "Total", 98, 126, {278, 22}), kNoteFont, kGreen);
    auto* controller = row->AddComponent<BuyItemController>();
    controller->codeItem = entry.codeItem;
    controller->textTotal = stock;
    page->listSingleItems.push_back(row);
    Panel(TopLeft(row, "Coin", 384, 26, {30, 30}), kWhite, coinIcon);
    Text* cost = AddLabel(TopLeft(row, "Cost", 418, 22, {88, 38}), kTitleFont, kButton);
    // Written only here, as it doesn't depend on language or level; ReadPrice takes the amount
    // from this text at each tap.
    cost->text = std::to_string(entry.price);
    const std::string buyName = std::string("Buy") + entry.name;
    GameObject* buy = TopLeft(row, buyName.c_str(), 380, 76, {118, 54});
    auto* buyer = buy->AddComponent<ButtonBuyItem>();
    page->textBuy.push_back(CaptionButton(buy, kButton, buy, "ButtonClick", kBuyFont));
    buyer->codeItem = entry.codeItem;
    buyer->textCost = cost;
    buyer->textNote = stock;
    buyer->textCoin = page->textCoin;
    // Stored already at build time, so the normal colour is known even before Start has run.
    buyer->originColorNote = stock->color;
  }

  // The way out: home, play, the ranking.
  page->textPlay =
      CaptionButton(ui::Widget(holder, "ButtonPlay", {0.5f, 0}, {0.5f, 0}, {0, 84}, {230, 84}),
                    kButton, camera, "ButtonPlayClick", 36.0f);
  CaptionButton(ui::Widget(holder, "ButtonHome", {0.13f, 0}, {0.13f, 0}, {0, 84}, {110, 68}), kGrey,
                camera, "ButtonGoHomeClick", 34.0f)
      ->text = "<";
  // The ranking button shows a cup, as the character page's does: no caption to outgrow it.
  GameObject* rank = ui::Widget(holder, "ButtonRank", {0.87f, 0}, {0.87f, 0}, {0, 84}, {110, 68});
  Panel(rank, kGrey);
  Bind(rank, camera, "ButtonRankClick");
  Panel(ui::Widget(rank, "Cup", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {44, 44}), kWhite,
        TrophyIcon());
  // Comes last because it fills only the labels and rows that are already registered with the
  // page.
  page->ChangeAllLanguage();
  return page;
}
