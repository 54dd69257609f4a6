#include "game/ui/RunScreen.h"

#include <algorithm>
#include <memory>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/runner/PowerUpParts.h"
#include "game/ui/AchievementPageLayout.h"
#include "game/ui/AllLanguages.h"
#include "game/ui/BonusPanels.h"
#include "game/ui/CharacterPage.h"
#include "game/ui/Icons.h"
#include "game/ui/ItemBoosters.h"
#include "game/ui/LocalisedText.h"
#include "game/ui/MessageSetting.h"
#include "game/ui/MissionScreens.h"
#include "game/ui/OnlineScreens.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/RaceScreens.h"
#include "game/ui/ResultPages.h"
#include "game/ui/RunMessages.h"
#include "game/ui/ScreenEffects.h"
#include "game/ui/ShopPage.h"
#include "game/ui/SocialScreens.h"
#include "game/ui/Widgets.h"

using engine::GameObject;

namespace {

using ui::At;
using ui::CloseCorner;
using ui::Fill;
using ui::kButton;
using ui::kDark;
using ui::kGrey;
using ui::kPanel;
using ui::kWhite;
using ui::Label;
using ui::Panel;
using ui::Widget;

// A button calling `operation` on `target`, with a caption.
GameObject* MakeButton(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                       const std::string& caption, GameObject* target, const char* operation,
                       glm::vec4 color = kButton, float fontSize = ui::kButtonSize) {
  // A margin inside the button, so a caption of two lines keeps clear of its edges.
  const ui::CaptionedButton made = ui::CaptionButton(parent, name, anchor, size, target, operation,
                                                     color, fontSize, {8.0f, 4.0f});
  made.caption->text = caption;
  return made.button;
}

engine::Text* CaptionOf(GameObject* button) {
  return button->transform().Find("Text")->gameObject().GetComponent<engine::Text>();
}

// A hidden box: a dimmed screen with a panel in the middle.
GameObject* Box(GameObject* canvas, const char* name, glm::vec2 size, GameObject** panel) {
  GameObject* box = Fill(canvas, name);
  Panel(box, {0.0f, 0.0f, 0.0f, 0.45f});
  *panel = At(box, "Panel", {0.5f, 0.5f}, size);
  Panel(*panel, kPanel);
  box->SetActive(false);
  return box;
}

GameObject* Canvas(const char* name, GameObject* parent, int order) {
  GameObject* object = engine::Engine::Get().CreateObject(name, parent);
  object->AddComponent<engine::Canvas>()->sortingOrder = order;
  return object;
}

// A menu counter that opens its reward dialog when tapped.
void OpenOnTap(GameObject* counter, GameObject* dialog) {
  if (!counter || !dialog) return;
  auto* button = counter->AddComponent<engine::Button>();
  button->operation = "ShowMessageBox";
  button->target = dialog;
}

void BuildMenu(PageMainGame& page, GameObject* canvas, GameObject* camera) {
  GameObject* menu = Fill(canvas, "UIMenu");
  page.containUIMenu = menu;
  // Under everything else, so the menu buttons above it win their taps.
  GameObject* tap = Fill(menu, "TapToPlay");
  Panel(tap, {0, 0, 0, 0});
  auto* button = tap->AddComponent<engine::Button>();
  button->operation = "ClickPlayGame";
  button->target = camera;
  page.textTapToPlay = Label(menu, "TextTapToPlay", {0.5f, 0.3f}, {520, 110},
                             AllLanguages::menuTapToPlay.Now(), 40.0f, kButton);
  GameObject* skis = At(menu, "Hoverboards", {0.2f, 0.95f}, {180, 60});
  Panel(skis, kPanel);
  if (!Modules::listIconItem.empty())
    At(skis, "Icon", {0.2f, 0.5f}, {48, 48})->AddComponent<engine::Image>()->sprite =
        Modules::listIconItem[0];
  page.textTotalSkis = Label(skis, "Total", {0.6f, 0.5f}, {110, 50}, "0", 30.0f);
  page.textSkis = page.textTotalSkis;
  page.parentSkis = skis;
  GameObject* keys = At(menu, "Keys", {0.55f, 0.95f}, {180, 60});
  Panel(keys, kPanel);
  At(keys, "Icon", {0.2f, 0.5f}, {48, 48})->AddComponent<engine::Image>()->sprite = KeyIcon();
  page.textTotalKeys = Label(keys, "Total", {0.6f, 0.5f}, {110, 50}, "0", 30.0f, kButton);
  page.textKey = page.textTotalKeys;
  page.parentKey = keys;
  GameObject* setting =
      MakeButton(menu, "ButtonSetting", {0.88f, 0.95f}, {80, 60}, "", camera, "ButtonSettingClick");
  Panel(At(setting, "Gear", {0.5f, 0.5f}, {46, 46}), kWhite)->sprite = GearIcon();
  page.textButTopRun =
      CaptionOf(MakeButton(menu, "ButtonTopRun", {0.2f, 0.08f}, {160, 80},
                           AllLanguages::menuTopRun.Now(), camera, "ButtonRankingClick"));
  page.textButHero = CaptionOf(MakeButton(menu, "ButtonHero", {0.5f, 0.08f}, {160, 80},
                                          AllLanguages::menuHero.Now(), camera, "ButtonHeroClick"));
  page.textButShop = CaptionOf(MakeButton(menu, "ButtonShop", {0.8f, 0.08f}, {160, 80},
                                          AllLanguages::menuShop.Now(), camera, "ButtonShopClick"));
}

// A picture on a widget of that size centred on one anchor point.
engine::Image* PictureAt(GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 size,
                         const std::shared_ptr<const engine::Texture>& sprite,
                         glm::vec4 color = kWhite) {
  return Panel(At(parent, name, anchor, size), color, sprite);
}

const std::shared_ptr<const engine::Texture>& CoinIcon() {
  static const std::shared_ptr<const engine::Texture> none;
  return Modules::listIconBonus.empty() ? none : Modules::listIconBonus[0];
}

// The next rival: a picture, who it is, the points still to go and a bar of the way there.
void BuildRivalPanel(GameObject* play) {
  GameObject* rival = At(play, "PanelHighScoreNow", {0.26f, 0.865f}, {250, 66});
  Panel(rival, kPanel);
  rival->SetActive(false);
  At(rival, "Avatar", {0.13f, 0.5f}, {50, 50})->AddComponent<engine::Image>();
  Label(rival, "TextHighScore", {0.6f, 0.75f}, {176, 26}, "", 17.0f);
  Modules::textHighScore = Label(rival, "Gap", {0.6f, 0.42f}, {176, 30}, "", 26.0f, kButton);
  Panel(At(rival, "ProgressBack", {0.6f, 0.13f}, {160, 7}), {0.0f, 0.0f, 0.0f, 0.5f});
  Panel(At(rival, "Progress", {0.6f, 0.13f}, {160, 7}), kButton)
      ->gameObject()
      .AddComponent<RivalProgress>();
  rival->AddComponent<MirrorInRightToLeft>();
  Modules::panelHighScoreNow = rival;
}

// The first-run guide over the whole screen: the instruction, its arrow in the middle, and
// the pointer beside the head-start button (the foot of the booster stack).
void BuildGuide(GameObject* play) {
  GameObject* guide = Fill(play, "PanelGameGuide");
  guide->SetActive(false);
  // A dark band, so the gold words read against a bright sky.
  Panel(Widget(guide, "Band", {0.0f, 0.64f}, {1.0f, 0.64f}, {0, 0}, {0, 130}),
        {0.05f, 0.04f, 0.12f, 0.45f});
  Label(guide, "TextGuide", {0.5f, 0.64f}, {520, 120}, "Swipe left", 32.0f, kButton);
  auto* arrow = PictureAt(guide, "ArrowGuide", {0.5f, 0.53f}, {120, 120}, ArrowIcon(0));
  arrow->gameObject().AddComponent<GuideArrow>();
  auto* pointer = PictureAt(guide, "IconItemBuy", {0.345f, 0.12f}, {80, 80}, ArrowIcon(0));
  pointer->gameObject().AddComponent<GuideArrow>()->nudge = 10.0f;
  pointer->setEnabled(false);
  Modules::panelGameGuide = guide;
}

void BuildPlay(PageMainGame& page, GameObject* canvas, GameObject* camera) {
  GameObject* play = Fill(canvas, "UIPlay");
  play->SetActive(false);
  page.containUIPlay = play;
  // Top right: the score, the run's coins under it; the multiplier between them and the pause.
  Modules::textScorePlay = Label(play, "TextScore", {0.75f, 0.95f}, {240, 60}, "0", 44.0f);
  Modules::textScorePlay->alignment = engine::Text::Align::Right;
  PictureAt(play, "IconCoin", {0.945f, 0.885f}, {34, 34}, CoinIcon());
  Modules::textCoinPlay = Label(play, "TextCoin", {0.722f, 0.885f}, {200, 50}, "0", 34.0f, kButton);
  Modules::textCoinPlay->alignment = engine::Text::Align::Right;
  Modules::textXPointPlay = Label(play, "TextXPoint", {0.5f, 0.95f}, {100, 50}, "x1", 34.0f);
  page.buttonPause = MakeButton(play, "ButtonPause", {0.1f, 0.95f}, {70, 70}, "II", camera,
                                "ButtonPauseGameClick");
  BuildRivalPanel(play);
  BuildViewEnemyPanel(page, play);
  // Timer panels in the band between the top row and the horizon, where no obstacle shows.
  GameObject* items = Widget(play, "ContainMesItems", {0, 0}, {1, 0}, {0, 680}, {-20, 120});
  items->GetComponent<engine::UIRect>()->pivot = {0.5f, 0.0f};
  Modules::containMesItems = items;
  // The booster buttons stand in the bottom-left corner, clear of the hero's lanes.
  GameObject* boosters = Widget(play, "ContainButtonBuy", {0, 0}, {0, 0}, {20, 60}, {110, 240});
  boosters->GetComponent<engine::UIRect>()->pivot = {0.0f, 0.0f};
  Modules::containButtonBuy = boosters;
  BuildGuide(play);
  GameObject* crack = Fill(play, "PanelCrackGlass");
  Panel(crack, {1.0f, 1.0f, 1.0f, 0.18f});
  crack->SetActive(false);
  Modules::panelCrackGlass = crack;
}

// A key and a count side by side, centred on anchor.
engine::Text* KeyCount(GameObject* parent, const char* name, glm::vec2 anchor, float size,
                       glm::vec4 color = kWhite) {
  GameObject* chip = At(parent, name, anchor, {size * 4.0f, size * 1.4f});
  PictureAt(chip, "Key", {0.22f, 0.5f}, glm::vec2(size * 1.3f), KeyIcon());
  auto* count = Label(chip, "Count", {0.72f, 0.5f}, {size * 2.4f, size * 1.4f}, "", size, color);
  count->alignment = engine::Text::Align::Left;
  return count;
}

void BuildBoxes(PageMainGame& page, GameObject* canvas) {
  GameObject* panel = nullptr;
  // Revive offer: the countdown runs round the key; the gold button pays, the cross or a tap
  // outside the panel turns it down.
  GameObject* saveMe = Box(canvas, "MesSaveMe", {440, 400}, &panel);
  auto* outside = saveMe->AddComponent<engine::Button>();
  outside->operation = "PanelOutsideClick";
  auto* offer = saveMe->AddComponent<MessageSaveMe>();
  offer->textSaveMe = Label(panel, "Title", {0.5f, 0.87f}, {300, 60}, "", 38.0f, kButton);
  offer->totalTextKey = KeyCount(panel, "TotalKeys", {0.15f, 0.9f}, 24.0f);
  CloseCorner(panel, saveMe, "PanelOutsideClick");
  PictureAt(panel, "CooldownBack", {0.5f, 0.54f}, {170, 170}, RingIcon(), {1, 1, 1, 0.15f});
  auto* ring = PictureAt(panel, "Cooldown", {0.5f, 0.54f}, {170, 170}, RingIcon(), kButton);
  ring->fillMethod = engine::Image::Fill::Radial;
  offer->iconCooldown = ring;
  PictureAt(panel, "Key", {0.5f, 0.54f}, {96, 96}, KeyIcon());
  GameObject* accept =
      MakeButton(panel, "ButtonSaveMe", {0.5f, 0.15f}, {240, 76}, "", saveMe, "ButtonSaveMeClick");
  // The price: a key and how many this revive costs.
  PictureAt(accept, "Key", {0.36f, 0.5f}, {50, 50}, KeyIcon());
  engine::Text* price = CaptionOf(accept);
  price->fontSize = 40.0f;
  price->alignment = engine::Text::Align::Left;
  price->gameObject().GetComponent<engine::UIRect>()->anchorMin = {0.5f, 0.0f};
  offer->textKey = price;
  panel->AddComponent<MirrorInRightToLeft>();
  Modules::mesSaveMeBox = saveMe;

  // Not enough keys: what was needed and what there is; only Cancel while Accept cannot work.
  GameObject* noKeys = Box(canvas, "MesNotEnoughKey", {440, 320}, &panel);
  auto* buy = noKeys->AddComponent<MessageBuyKeys>();
  page.textNeedKeys = Label(panel, "NeedKeys", {0.5f, 0.8f}, {400, 72}, "", 30.0f, kButton);
  page.textTotalKeySave = KeyCount(panel, "TotalKeys", {0.5f, 0.52f}, 34.0f);
  GameObject* apply = MakeButton(panel, "ButtonApply", {0.28f, 0.16f}, {170, 64},
                                 AllLanguages::menuApply.Now(), noKeys, "ButtonApply");
  page.textButApply = CaptionOf(apply);
  GameObject* cancel = MakeButton(panel, "ButtonCancel", {0.72f, 0.16f}, {170, 64},
                                  AllLanguages::menuCancel.Now(), noKeys, "ButtonCancel", kGrey);
  page.textButCancel = CaptionOf(cancel);
  buy->buttonApply = apply;
  buy->buttonCancel = cancel;
  panel->AddComponent<MirrorInRightToLeft>();
  Modules::mesNotEnoughKey = noKeys;

  GameObject* bonus = Box(canvas, "BonusFirstBox", {440, 380}, &panel);
  bonus->AddComponent<MessageBonusFirst>();
  page.textTitleBonusFirst = Label(panel, "Title", {0.5f, 0.85f}, {420, 60},
                                   AllLanguages::playBonusTitle.Now(), 30.0f, kButton);
  page.textTitleBonusFirst->secondFont = true;
  page.textContentBonusFirst = Label(panel, "Content", {0.5f, 0.5f}, {400, 160},
                                     AllLanguages::playBonusContent.Now(), 26.0f);
  page.textContentBonusFirst->secondFont = true;
  page.textButtonBonusFirst =
      CaptionOf(MakeButton(panel, "ButtonClose", {0.5f, 0.13f}, {220, 64},
                           AllLanguages::playBonusButton.Now(), bonus, "ButtonCloseBox"));
  Modules::bonusFirstBox = bonus;

  GameObject* count = Fill(canvas, "MesCountTime");
  count->SetActive(false);
  auto* timer = count->AddComponent<MessageTimeCount>();
  timer->textStartIn = Label(count, "TextStartIn", {0.5f, 0.62f}, {400, 60}, "", 40.0f);
  timer->pointShow = glm::vec3(0.0f, -35.0f, 0.0f);
  timer->effectTimeShow = engine::Engine::Get().templates.Find("CountdownNumber");
  page.mesCountTime = count;

  GameObject* pauseBox = Box(canvas, "MesPauseGame", {400, 320}, &panel);
  auto* pause = pauseBox->AddComponent<MessagePauseGame>();
  pause->countTimeResume = count;
  pause->textGoHome = MakeButton(panel, "ButtonHome", {0.5f, 0.25f}, {240, 70}, "", pauseBox,
                                 "ButtonHomeClick", kGrey)
                          ->transform()
                          .Find("Text")
                          ->gameObject()
                          .GetComponent<engine::Text>();
  pause->textSetting = Label(panel, "Title", {0.5f, 0.85f}, {360, 60}, "", 40.0f, kButton);
  MakeButton(panel, "ButtonResume", {0.5f, 0.55f}, {240, 70}, ">", pauseBox, "ButtonCloseClick");
  page.mesPauseGame = pauseBox;
}

// A page holder with its own canvas and the page on its "MainCamera" child.
template <class Page>
Page* Holder(const char* name, SceneObject& published, GameObject** canvasOut,
             glm::vec4 background = kPanel) {
  GameObject* holder = Canvas(name, nullptr, 5);
  Panel(Fill(holder, "Background"), background);
  GameObject* camera = engine::Engine::Get().CreateObject("MainCamera", holder);
  auto* page = camera->AddComponent<Page>();
  holder->SetActive(false);
  published = holder;
  *canvasOut = holder;
  return page;
}

// A tap anywhere on the page calls operation on the page.
void FullScreenTap(GameObject* canvas, GameObject* page, const char* operation) {
  GameObject* tap = Fill(canvas, "TapScreen");
  Panel(tap, {0, 0, 0, 0});
  auto* button = tap->AddComponent<engine::Button>();
  button->operation = operation;
  button->target = page;
}

// A hidden copy of a content template under parent (a made-up stand-in when it is missing).
GameObject* FromTemplate(const char* name, GameObject* parent) {
  if (auto model = engine::Engine::Get().templates.Find(name))
    return engine::Instantiate(model, parent);
  engine::Log::Warning("run screen: no template ", name, "; using a plain stand-in");
  GameObject* object = At(parent, name, {0.5f, 0.55f}, {200, 200});
  object->AddComponent<engine::Animator>();
  return object;
}

void BuildPages() {
  BuildAchievementPage();

  GameObject* canvas = nullptr;
  // Clear, so the page's own stage (its camera, backdrop and stand) shows under the texts.
  auto* best = Holder<PageHighScore>("ContainHighScore", Modules::containHighScore, &canvas,
                                     {0.0f, 0.0f, 0.0f, 0.0f});
  FullScreenTap(canvas, &best->gameObject(), "TapToContinue");
  // A ribbon under the title and light behind the score; the character runs in below them.
  Panel(Widget(canvas, "Ribbon", {0.0f, 0.8f}, {1.0f, 0.8f}, {0, 0}, {0, 96}),
        {0.28f, 0.12f, 0.46f, 0.85f});
  Panel(At(canvas, "Glow", {0.5f, 0.66f}, {360, 360}), {1.0f, 1.0f, 1.0f, 0.6f})->sprite =
      GlowIcon();
  best->textTitleHighScore = Label(canvas, "Title", {0.5f, 0.8f}, {500, 70}, "", 48.0f, kButton);
  best->textHighScore = Label(canvas, "Score", {0.5f, 0.66f}, {400, 90}, "0", 80.0f);
  best->textHighScore->gameObject().AddComponent<EffectUpScore>();
  best->textTapToContinue = Label(canvas, "Hint", {0.5f, 0.06f}, {500, 50}, "", 30.0f);
  // In the stage camera's view: in from the left, to the stand in the middle.
  best->pointBeginHero = {-3.0f, 0.0f, 2.0f};
  best->pointShowHero = {0.0f, 0.0f, 2.0f};
  best->angleBeginHero = {0.0f, 150.0f, 0.0f};

  BuildMysteryBoxPage();
  BuildCharacterPage();
  BuildShopPage();
}

}  // namespace

PageOpenMysteryBox* BuildMysteryBoxPage() {
  GameObject* canvas = nullptr;
  // Opaque: the frozen crash is not the box's backdrop.
  auto* boxes = Holder<PageOpenMysteryBox>("ContainOpenBox", Modules::containOpenBox, &canvas,
                                           {kPanel.r, kPanel.g, kPanel.b, 1.0f});
  FullScreenTap(canvas, &boxes->gameObject(), "TapScene");
  // The wallet, and how many boxes are still shut.
  auto counter = [&](const char* name, glm::vec2 at,
                     const std::shared_ptr<const engine::Texture>& icon) {
    ui::Panel(ui::At(canvas, "Counter", at, {150, 56}), {0.0f, 0.0f, 0.0f, 0.35f});
    ui::Panel(ui::At(canvas, "Icon", at - glm::vec2(0.09f, 0.0f), {44, 44}), kWhite)->sprite = icon;
    auto* label =
        ui::Label(canvas, name, at + glm::vec2(0.06f, 0.0f), {100, 50}, "0", 32.0f, kButton);
    label->alignment = engine::Text::Align::Left;
    return label;
  };
  boxes->textKey = counter("Keys", {0.27f, 0.93f}, KeyIcon());
  boxes->textCoin = counter("Coins", {0.73f, 0.93f}, CoinIcon());
  ui::Localise(ui::Label(canvas, "Title", {0.5f, 0.84f}, {500, 60}, "", 44.0f, kWhite),
               AllLanguages::shopChestBox)
      ->secondFont = true;
  boxes->textBox = counter("Boxes", {0.5f, 0.77f}, GiftBoxIcon());
  boxes->textStatus = ui::Label(canvas, "Status", {0.5f, 0.12f}, {460, 50}, "", 30.0f, kButton);
  boxes->textTitleItem =
      ui::Label(canvas, "TitleItem", {0.5f, 0.3f}, {500, 60}, "", 32.0f, kButton);
  boxes->textNoteItem = ui::Label(canvas, "NoteItem", {0.5f, 0.22f}, {500, 70}, "", 24.0f);
  boxes->containItemBonus = FromTemplate("MysteryBoxReward", canvas);
  boxes->containItemBonus->SetActive(true);
  // Hidden models the page copies for every box.
  GameObject* models = ui::Fill(canvas, "Models");
  models->SetActive(false);
  GameObject* aura = FromTemplate("MysteryBoxAura", models);
  if (auto* glow = aura->GetComponent<engine::Image>()) glow->sprite = GlowIcon();
  boxes->effectAura = aura;
  GameObject* box = FromTemplate("MysteryBoxClosed", models);
  if (auto* picture = box->GetComponent<engine::Image>()) picture->sprite = GiftBoxIcon();
  boxes->mysteryBox = box;
  // Coins, keys, hoverboards, head starts, score boosters: amount ranges and colours.
  const struct {
    glm::vec2 range;
    glm::vec4 color;
  } kRewards[] = {{{100.0f, 1000.0f}, kButton},
                  {{1.0f, 3.0f}, {0.3f, 0.7f, 1.0f, 1.0f}},
                  {{1.0f, 3.0f}, {0.3f, 0.9f, 0.4f, 1.0f}},
                  {{1.0f, 2.0f}, {1.0f, 0.45f, 0.2f, 1.0f}},
                  {{1.0f, 2.0f}, {0.9f, 0.3f, 0.6f, 1.0f}}};
  for (int kind = 0; kind < 5; ++kind) {
    GameObject* item = ui::At(models, "ItemBonus", {0.5f, 0.5f}, {160, 160});
    auto* image = ui::Panel(item, kRewards[kind].color);
    // Without its icon the reward shows as a coloured panel.
    if (static_cast<size_t>(kind) < Modules::listIconBonus.size() &&
        Modules::listIconBonus[static_cast<size_t>(kind)]) {
      image->sprite = Modules::listIconBonus[static_cast<size_t>(kind)];
      image->color = kWhite;
    }
    auto* info = item->AddComponent<ItemBonusInformation>();
    info->codeItem = kind;
    info->indexInfo = kind;
    info->valueItem = kRewards[kind].range;
    boxes->listItemBonus.push_back(item);
  }
  return boxes;
}

void BuildRunScreen(PageMainGame& page, GameObject* containMainGame) {
  GameObject* camera = &page.gameObject();
  GameObject* canvas = Canvas("CanvasMain", containMainGame, 1);
  BuildMenu(page, canvas, camera);
  BuildPlay(page, canvas, camera);
  BuildBoxes(page, canvas);
  BuildMissionScreens(page, canvas);
  BuildOnlineScreens(page, page.containUIMenu.get(), canvas);
  BuildSocialScreens(page, canvas);
  page.mesSetting = BuildSettingsBox(canvas);
  if (auto* setting = page.mesSetting->GetComponent<MessageSetting>()) {
    page.listLanguageBox = setting->listLanguages;
    if (auto* list = setting->listLanguages->GetComponent<MessageListLanguage>())
      list->pauseBox = page.mesPauseGame;
  }
  BuildPages();

  // Timer panels, booster buttons and the free-reward dialogs, opened from the menu counters.
  ItemWidgets items = BuildItemPanels(canvas);
  engine::Weak<GameObject> buttonModel(items.panelShowBuyItems);
  page.onCreateButtonItemBuys = [buttonModel] { CreateButtonItemBuys(buttonModel.get()); };
  if (items.cooldownKey) {
    page.getKeysBox = &items.cooldownKey->gameObject();
    items.cooldownKey->textNumMenu = page.textTotalKeys;
    OpenOnTap(page.parentKey.get(), &items.cooldownKey->gameObject());
  }
  if (items.cooldownSkis) {
    page.getSkisBox = &items.cooldownSkis->gameObject();
    items.cooldownSkis->textNumMenu = page.textTotalSkis;
    OpenOnTap(page.parentSkis.get(), &items.cooldownSkis->gameObject());
  }
  // The "+N" that rises over a counter; copies are made from this hidden one.
  if (auto effect = engine::Engine::Get().templates.Find("EffectAddPoint")) {
    GameObject* model = engine::Instantiate(effect, canvas);
    model->SetActive(false);
    Modules::panelEffectAddPoint = model;
    // One waits for the "+n" of the run's first multiplier pickup, so that builds nothing.
    engine::Engine::Get().Keep(engine::Instantiate(effect, Modules::containEffectAddPoint.get()));
  }
  GameObject* models = engine::Engine::Get().CreateObject("PowerUpModels");
  models->SetActive(false);
  PublishItemModels(models);
  page.powerUpModels = models;
  BuildRaceResult(page, canvas);
  BuildBonusPanels(canvas);  // last: its transition covers everything else

  // The burst of a revive and of a hoverboard breaking, placed on the hero as they play.
  auto burst = [containMainGame](const char* name, float duration) {
    GameObject* object = engine::Engine::Get().CreateObject(name, containMainGame);
    object->AddComponent<engine::ParticleSystem>()->duration = duration;
    return object;
  };
  Modules::parReborn = burst("ParReborn", 1.0f);
  Modules::parSkisCollider = burst("ParSkisCollider", 0.8f);
}
