/*
 * Builds the ranking page as a tree of widgets under one holder and leaves handles to the parts
 * that change in the fields of a PageAchievement component. BuildAchievementPage creates the
 * holder and the component first, because the Build functions write into that component and bind
 * their buttons to its object. Each of them then adds one region of the screen. The order inside
 * BuildBoards matters too: the lists must exist before their loading panels and the friends' row
 * can be placed in them.
 */
#include "game/ui/AchievementPageLayout.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/core/TextLoading.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/Icons.h"
#include "game/ui/LocalisedText.h"
#include "game/ui/PageAchievement.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/Widgets.h"

namespace {

using engine::GameObject;
using ui::At;
using ui::Fill;
using ui::kButton;
using ui::kDark;
using ui::kGrey;
using ui::kPanel;
using ui::kWhite;
using ui::Label;
using ui::Panel;
using ui::Widget;

constexpr glm::vec4 kClear{0.0f};
constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.35f};
constexpr glm::vec4 kSocial{0.23f, 0.35f, 0.6f, 1.0f};
constexpr glm::vec4 kRowInk{0.12f, 0.13f, 0.2f, 1.0f};

// A button calling `operation` on the page, with a caption inside a small margin.
GameObject* PageButton(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                       PageAchievement& page, const char* operation, glm::vec4 color,
                       engine::Text** caption = nullptr, float fontSize = ui::kButtonSize) {
  // The target is the page's own object and the operation travels as a string, so the compiler
  // cannot catch a misspelt or renamed operation.
  const ui::CaptionedButton made = ui::CaptionButton(parent, name, anchor, size, &page.gameObject(),
                                                     operation, color, fontSize, {10.0f, 6.0f});
  if (caption) *caption = made.caption;
  return made.button;
}

// A picture and a number side by side in a dark chip.
engine::Text* Counter(GameObject* parent, const char* name, glm::vec2 anchor,
                      const std::shared_ptr<const engine::Texture>& icon) {
  GameObject* chip = At(parent, name, anchor, {150, 52});
  Panel(chip, kShade);
  Panel(At(chip, "Icon", {0.2f, 0.5f}, {38, 38}), kWhite, icon);
  auto* count = Label(chip, "Count", {0.64f, 0.5f}, {96, 46}, "0", 28.0f, kButton);
  // Left alignment keeps the first digit in place beside the icon while the number grows.
  count->alignment = engine::Text::Align::Left;
  return count;
}

// The fallback is static because the function returns a reference, and a local null pointer would
// be gone before the caller used it. The other branch refers into listIconBonus itself, so the
// result should be used at once and not kept across a change to that list.
const std::shared_ptr<const engine::Texture>& CoinIcon() {
  static const std::shared_ptr<const engine::Texture> none;
  return Modules::listIconBonus.empty() ? none : Modules::listIconBonus[0];
}

// A loading caption with its dots, hidden until the page shows it.
GameObject* Loading(GameObject* parent, engine::Weak<engine::Text>& caption,
                    engine::Weak<engine::Text>& title) {
  GameObject* panel = Fill(parent, "PanelLoading");
  title = Label(panel, "Title", {0.5f, 0.62f}, {440, 60}, "", 34.0f, {1.0f, 1.0f, 1.0f, 0.35f});
  auto* text = Label(panel, "TextLoading", {0.5f, 0.46f}, {440, 50}, "", 28.0f);
  // The component sits on the label's own object and is pointed at that same label.
  text->gameObject().AddComponent<TextLoading>()->textLoading = text;
  caption = text;
  panel->SetActive(false);
  return panel;
}

// A hidden board panel: "Content" holding the row template "Item".
GameObject* BoardModel(GameObject* models) {
  auto model = engine::Engine::Get().templates.Find("RankingBoard");
  if (!model) {
    engine::Log::Warning("ranking page: no RankingBoard template");
    // A missing template does not stop the build: the caller stores the null as that board's model
    // and goes on with the next list.
    return nullptr;
  }
  GameObject* board = engine::Instantiate(model, models);
  board->SetActive(false);
  return board;
}

void BuildResult(PageAchievement& page, GameObject* canvas) {
  GameObject* card = At(canvas, "Result", {0.69f, 0.785f}, {300, 250});
  Panel(card, kPanel);
  page.textScore = Label(card, "Caption", {0.5f, 0.9f}, {280, 36}, "", 24.0f);
  page.textHighScore = Label(card, "Score", {0.5f, 0.7f}, {290, 70}, "0", 56.0f, kButton);
  page.textHighScore->gameObject().AddComponent<EffectUpScore>();
  Panel(At(card, "Coin", {0.3f, 0.45f}, {40, 40}), kWhite, CoinIcon());
  page.textHighCoin = Label(card, "Coins", {0.6f, 0.45f}, {150, 50}, "0", 34.0f);
  page.textHighCoin->alignment = engine::Text::Align::Left;
  page.textHighCoin->gameObject().AddComponent<EffectUpScore>();
  // PageButton writes through a raw pointer while the page keeps weak handles, so the caption
  // passes through a local before it is stored.
  engine::Text* caption = nullptr;
  GameObject* offer = PageButton(card, "DoubleCoin", {0.5f, 0.15f}, {270, 58}, page, "DoubleCoins",
                                 kWhite, &caption, 22.0f);
  page.doubleCoin = offer;
  page.textDoubleCoin = caption;
}

// One row of the tab table. The two references are bound to fields of the page, so assigning
// through a row changes the page itself, and a const row still allows it because only the binding
// is const.
struct TabSpec {
  const char* name;
  const char* operation;
  float x;
  engine::Weak<engine::Text>& caption;
  engine::Weak<GameObject>& button;
};

void BuildTabs(PageAchievement& page, GameObject* canvas) {
  // The x values start at 0.125 and step by 0.25, which centres each of the four tabs in its own
  // quarter of the canvas width.
  const TabSpec tabs[] = {
      {"TabFriend", "ButtonTopFacebookClick", 0.125f, page.textTopFriendA, page.tabFriend},
      {"TabCountry", "ButtonTopCountryClick", 0.375f, page.textTopCountryA, page.tabCountry},
      {"TabWorld", "ButtonTopWorldClick", 0.625f, page.textTopWorldA, page.tabWorld},
      {"TabMultiplayer", "ButtonTopMultiplayerClick", 0.875f, page.textTopMultiplayerA,
       page.tabMultiplayer},
  };
  for (const TabSpec& tab : tabs) {
    engine::Text* caption = nullptr;
    tab.button = PageButton(canvas, tab.name, {tab.x, 0.612f}, {128, 58}, page, tab.operation,
                            kGrey, &caption, 17.0f);
    tab.caption = caption;
  }
}

// The player's own line on the friends' board, and the prompt to log in under it.
void BuildFriends(PageAchievement& page, GameObject* list) {
  GameObject* own =
      Widget(list, "OwnRow", {0, 1}, {1, 1}, {0, -6}, {0, 56});  // as wide as the board
  // With the pivot at the top middle the row hangs from the upper edge of the list: an offset of
  // -6 and a height of 56 make it cover the strip from 6 to 62 units below that edge.
  own->GetComponent<engine::UIRect>()->pivot = {0.5f, 1.0f};
  Panel(own, kWhite);
  page.fbIndex = Label(own, "Index", {0.07f, 0.5f}, {50, 44}, "-", 24.0f, kRowInk);
  auto* avatar = Panel(At(own, "Avatar", {0.18f, 0.5f}, {44, 44}), kWhite);
  avatar->sprite = Modules::iconAvatarNull;
  page.fbAvatar = avatar;
  page.textNoName = Label(own, "Name", {0.48f, 0.5f}, {240, 44}, "", 22.0f, kRowInk);
  page.textNoName->alignment = engine::Text::Align::Left;
  // Both fields refer to one label, so a text written through either replaces what the other
  // wrote.
  page.fbName = page.textNoName;
  page.fbScore = Label(own, "Score", {0.85f, 0.5f}, {130, 44}, "0", 24.0f, kRowInk);
  page.fbScore->alignment = engine::Text::Align::Right;

  // Being 68 shorter than the list and shifted down by 34, the prompt reaches the bottom edge and
  // leaves the top 68 units free. The own row ends at 62, so a gap of 6 remains.
  GameObject* login = Widget(list, "PanelFBLogin", {0, 0}, {1, 1}, {0, -34}, {0, -68});
  page.textNoteBonus = Label(login, "Note", {0.5f, 0.6f}, {440, 110}, "", 26.0f);
  engine::Text* caption = nullptr;
  PageButton(login, "ButtonLogin", {0.5f, 0.3f}, {340, 64}, page, "ButtonLoginFacebook", kSocial,
             &caption);
  page.textLoginFB = caption;
  page.panelFBLogin = login;
  // Added after the row and the prompt, so the loading texts are drawn over them.
  page.panelLoadingA = Loading(list, page.textLoadingA, page.textTopFriendB);
  // The friends' board goes where the login prompt is, under the own row.
  page.pointListFriend = {0.0f, -34.0f, 0.0f};
}

void BuildBoards(PageAchievement& page, GameObject* canvas) {
  GameObject* area = At(canvas, "Boards", {0.5f, 0.3635f}, {516, 406});
  Panel(area, kPanel);
  GameObject* models = Fill(canvas, "Models");
  // Switched off before the loop fills it, so the board models are created under an inactive
  // parent.
  models->SetActive(false);
  struct BoardSpec {
    const char* name;
    engine::Weak<GameObject>& parent;
    engine::Weak<GameObject>& model;
  } boards[] = {{"ListFriend", page.parentListFriend, page.listTempFriend},
                {"ListCountry", page.parentListCountry, page.listTempCountry},
                {"ListWorld", page.parentListWorld, page.listTempWorld},
                {"ListMultiplayer", page.parentListMultiplayer, page.listTempMultiplayer}};
  for (const BoardSpec& board : boards) {
    // The negative size insets the list by 4 units on each side: an area of 516 by 406 gives a
    // list of 508 by 398.
    GameObject* list = Widget(area, board.name, {0, 0}, {1, 1}, {0, 0}, {-8, -8});
    // All four lists start hidden, since no tab is chosen while building.
    list->SetActive(false);
    board.parent = list;
    board.model = BoardModel(models);
  }
  // The parent fields are filled by the loop above; before it, get() would give null here and in
  // the calls below.
  BuildFriends(page, page.parentListFriend.get());
  // The letters do not follow the order of the tabs: friends are A, country is C, world is B and
  // multiplayer is D.
  page.panelLoadingC =
      Loading(page.parentListCountry.get(), page.textLoadingC, page.textTopCountryB);
  page.panelLoadingB = Loading(page.parentListWorld.get(), page.textLoadingB, page.textTopWorldB);
  page.panelLoadingD =
      Loading(page.parentListMultiplayer.get(), page.textLoadingD, page.textTopMultiplayerB);
}

void BuildExits(PageAchievement& page, GameObject* canvas) {
  // One pointer serves all three buttons. Each PageButton call overwrites it, so a caption has to
  // be used before the next button is made.
  engine::Text* caption = nullptr;
  PageButton(canvas, "ButtonHome", {0.14f, 0.09f}, {120, 72}, page, "ButtonGoHomeClick", kGrey,
             &caption, 36.0f);
  // A plain sign that reads the same in each language, so it needs no entry in the text tables.
  caption->text = "<";
  PageButton(canvas, "ButtonPlay", {0.5f, 0.09f}, {230, 80}, page, "ButtonPlayClick", kButton,
             &caption, 34.0f);
  // Also kept in step with a language change while the page is up.
  page.textPlay = ui::Localise(caption, AllLanguages::menuPlay);
  PageButton(canvas, "ButtonShop", {0.86f, 0.09f}, {120, 72}, page, "ButtonShopClick", kGrey,
             &caption, 22.0f);
  ui::Localise(caption, AllLanguages::menuShop);
}

}  // namespace

PageAchievement* BuildAchievementPage() {
  // The local shares its name with the namespace. A name before :: is looked up only among
  // namespaces, types and templates, so engine::Canvas below still compiles.
  auto& engine = engine::Engine::Get();
  GameObject* holder = engine.CreateObject("ContainAchievement");
  holder->AddComponent<engine::Canvas>()->sortingOrder = 5;
  // Clear: the page's stage (its camera and backdrop) shows the hero under the texts.
  ui::Panel(ui::Fill(holder, "Background"), kClear);
  GameObject* camera = engine.CreateObject("MainCamera", holder);
  // The component lives on the camera object, not on the holder, so this is the object that the
  // page's buttons call.
  auto* page = camera->AddComponent<PageAchievement>();
  // Switched off before the widgets are added, so the rest of the page is assembled out of sight.
  holder->SetActive(false);
  Modules::containAchievement = holder;

  // Half of the height of 72 is 36, so the offset of -36 sets the bar flush with the top edge.
  ui::Panel(ui::Widget(holder, "TopBar", {0, 1}, {1, 1}, {0, -36}, {0, 72}), kShade);
  page->textKey = Counter(holder, "Keys", {0.155f, 0.9625f}, KeyIcon());
  page->textCoin = Counter(holder, "Wallet", {0.845f, 0.9625f}, CoinIcon());
  ui::Localise(ui::Label(holder, "Title", {0.5f, 0.9625f}, {200, 64}, "", 28.0f, kButton),
               AllLanguages::menuTopRun);
  BuildResult(*page, holder);
  BuildTabs(*page, holder);
  BuildBoards(*page, holder);
  BuildExits(*page, holder);
  return page;
}
