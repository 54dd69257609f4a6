// The game executable: a window when there is a display, or headless for scripts and tests.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/Autoplay.h"
#include "app/Options.h"
#include "app/RacePreview.h"
#include "app/Script.h"
#include "app/WindowApp.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Log.h"
#include "engine/Rooms.h"
#include "engine/Social.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "game/ads/Adverts.h"
#include "game/core/GameContent.h"
#include "game/core/GameSettings.h"
#include "game/core/Modules.h"
#include "game/core/ModulesState.h"
#include "game/core/RunFlow.h"
#include "game/online/OnlineState.h"
#include "game/online/ViewState.h"
#include "game/runner/HeroController.h"
#include "game/runner/PowerUpParts.h"
#include "game/scenery/Scenery.h"
#include "game/services/FacebookController.h"
#include "game/services/GetCountryPlayer.h"
#include "game/services/LoadListEnemy.h"
#include "game/services/ScoreBoards.h"
#include "game/track/PickupSpawner.h"
#include "game/track/TerrainController.h"
#include "game/track/TerrainInformation.h"
#include "game/ui/CharacterPage.h"
#include "game/ui/PageAchievement.h"
#include "game/ui/PageMainGame.h"
#include "game/ui/ResultPages.h"
#include "game/ui/ShopPage.h"
#include "game/ui/SocialScreens.h"
#include "platform/BrowserCommand.h"
#include "platform/ColyseusRoomClient.h"
#include "platform/CurlHttpClient.h"
#include "platform/FontTable.h"
#include "platform/GeoClueLocation.h"
#include "platform/GraphSocial.h"
#include "platform/OpenAlAudio.h"
#include "platform/RoomClientSettings.h"
#include "platform/SqlitePreferences.h"
#include "platform/TextRasterizer.h"
#include "platform/TokenKeyring.h"
#include "platform/TurboJpegCodec.h"

namespace {

constexpr float kHeadlessFrameStep = 1.0f / 60.0f;
constexpr int kHeadlessFrameMs = 16;
constexpr int kMaxLoadingFrames = 60 * 120;

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::filesystem::path(xdg) / "trambolt";
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "trambolt";
}

std::filesystem::path DefaultContentDir() {
  if (const char* dir = std::getenv("TRAMBOLT_CONTENT_DIR"); dir && *dir) return dir;
  return TRAMBOLT_CONTENT_DIR;
}

nlohmann::json TrackState() {
  const TerrainController* track = TerrainController::Find();
  if (!track) return nullptr;
  nlohmann::json codes = nlohmann::json::array();
  for (const auto& segment : track->listShowTerrain) {
    const TerrainInformation* info = SegmentInfo(segment.get());
    codes.push_back(info ? info->codeTerrain : "");
  }
  return {{"scene", track->indexScenesNow},
          {"runCodeTerrain", track->runCodeTerrain},
          {"codes", codes},
          {"firstZ", track->listShowTerrain.empty() ? 0.0f : SegmentZ(track->Segment(0))}};
}

nlohmann::json HeroState() {
  engine::GameObject* object = Modules::mainCharacter.get();
  const HeroController* hero = object ? object->GetComponent<HeroController>() : nullptr;
  if (!hero) return nullptr;
  const glm::vec3 p = hero->transform().position();
  const engine::Animation* animation = hero->aniHero.get();
  const engine::GameObject* boardModel = hero->mySkis.get();
  const auto* board = boardModel ? boardModel->GetComponent<SkisController>() : nullptr;
  return {{"idHero", hero->idHero},
          {"position", {p.x, p.y, p.z}},
          {"lane", hero->numberLaneOld},
          {"statusHero", static_cast<int>(hero->statusHero)},
          {"typeAniRun", static_cast<int>(hero->typeAniRun)},
          {"mesAniRunNow", static_cast<int>(hero->mesAniRunNow)},
          {"clip", animation ? std::string(animation->currentClip()) : std::string()},
          {"isDown", hero->isDown},
          {"jumping", !hero->doneJumpHero},
          {"backingOff", hero->mesStartBack},
          {"typeCollider", static_cast<int>(hero->typeCollider)},
          {"balloonFlight", hero->mesFlyBalloon},
          {"balloon", static_cast<bool>(hero->myHotAirBalloon)},
          {"overBonusRoad", hero->overBonusRoad},
          {"board", board ? board->idSkis : std::string()}};
}

// Which boxes and pages a player would see now.
nlohmann::json ScreenState() {
  auto shown = [](const engine::Weak<engine::GameObject>& object) {
    const engine::GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy();
  };
  nlohmann::json screen = {{"mainGame", shown(Modules::containMainGame)},
                           {"saveMe", shown(Modules::mesSaveMeBox)},
                           {"notEnoughKeys", shown(Modules::mesNotEnoughKey)},
                           {"bonusFirst", shown(Modules::bonusFirstBox)},
                           {"highScorePage", shown(Modules::containHighScore)},
                           {"boxPage", shown(Modules::containOpenBox)},
                           {"rankingPage", shown(Modules::containAchievement)},
                           {"guide", shown(Modules::panelGameGuide)},
                           {"bonusCover", shown(Modules::panelBGEffectBonus)},
                           {"bonusReward", shown(Modules::panelBonus)},
                           {"paused", engine::time().timeScale == 0.0f},
                           {"interstitials", run_flow::InterstitialsShown()},
                           {"ads", AdvertsState()},
                           {"characterPage", CharacterPageState()}};
  if (const PageMainGame* page = PageMainGame::Find()) {
    screen["pauseBox"] = shown(page->mesPauseGame);
    screen["countdown"] = shown(page->mesCountTime);
    screen["menu"] = shown(page->containUIMenu);
    screen["settings"] = shown(page->mesSetting);
  }
  if (const PageShopItems* shop = PageShopItems::Find()) screen["shop"] = shop->DescribeState();
  return screen;
}

// For the frame log: how many segments joined the track's chain since the last call.
std::function<int()> SegmentsAppendedCounter() {
  return [shown = std::vector<int>()]() mutable {
    const TerrainController* track = TerrainController::Find();
    if (!track) return 0;
    int appended = 0;
    std::vector<int> now;
    for (const auto& segment : track->listShowTerrain) {
      if (const engine::GameObject* object = segment.get()) {
        now.push_back(object->GetInstanceID());
        if (std::find(shown.begin(), shown.end(), now.back()) == shown.end()) ++appended;
      }
    }
    shown.swap(now);
    return appended;
  };
}

platform::HttpLimits HttpLimitsOf(const GameSettings& settings) {
  platform::HttpLimits limits;
  limits.connectTimeoutMs = settings.connectTimeoutMs;
  limits.totalTimeoutMs = settings.totalTimeoutMs;
  limits.maxAnswerBytes = static_cast<std::size_t>(settings.maxAnswerBytes);
  limits.maxRedirects = settings.maxRedirects;
  limits.maxPictureSide = static_cast<int>(settings.maxPictureSide);
  return limits;
}

// The score requests as a tester follows them: which posts were acknowledged, the counters
// still to travel, the lists fetched and the opponents to beat.
nlohmann::json ScoresState() {
  nlohmann::json scores = {{"serviceAddress", GameSettings::Applied().serviceAddress},
                           {"winNow", Modules::winNow},
                           {"loseNow", Modules::loseNow},
                           {"failNow", Modules::failNow},
                           {"lists", ScoreBoards::Describe()}};
  // null while the ranking page or the opponents' loader is not in the scene
  scores["statusPost"] = nullptr;
  engine::GameObject* holder = Modules::containAchievement.get();
  engine::Transform* camera = holder ? holder->transform().Find("MainCamera") : nullptr;
  scores["page"] = nullptr;
  if (const auto* page = camera ? camera->gameObject().GetComponent<PageAchievement>() : nullptr) {
    scores["statusPost"] = page->requester.statusPost;
    // The boards as built, the tab shown and the double-coins offer.
    scores["page"] = page->Describe();
  }
  scores["enemyStatusPost"] = nullptr;
  const PageMainGame* main = PageMainGame::Find();
  if (const auto* loader = main ? main->gameObject().GetComponent<LoadListEnemy>() : nullptr)
    scores["enemyStatusPost"] = loader->requester.statusPost;
  nlohmann::json enemies = nlohmann::json::array();
  for (size_t i = 0; i < Modules::fbNameEnemy.size(); ++i) {
    enemies.push_back(
        {{"name", Modules::fbNameEnemy[i]},
         {"avatar", i < Modules::fbAvatarEnemy.size() ? Modules::fbAvatarEnemy[i] : ""},
         {"score", i < Modules::fbHighScore.size() ? Modules::fbHighScore[i] : 0.0f}});
  }
  scores["enemies"] = enemies;
  // The next-rival panel of the run: who it shows and whether their picture arrived.
  scores["rivalPanel"] = nullptr;
  if (const engine::GameObject* rival = Modules::panelHighScoreNow.get()) {
    const engine::Transform* avatar = rival->transform().Find("Avatar");
    const auto* picture = avatar ? avatar->gameObject().GetComponent<engine::Image>() : nullptr;
    const engine::Transform* name = rival->transform().Find("TextHighScore");
    const auto* label = name ? name->gameObject().GetComponent<engine::Text>() : nullptr;
    scores["rivalPanel"] = {
        {"shown", rival->activeInHierarchy()},
        {"name", label ? label->text : ""},
        {"picture", picture && picture->sprite && picture->sprite != Modules::iconAvatarNull}};
  }
  return scores;
}

// The two dialogs as the player sees them and the run's progress beyond the hub's scalars: the
// word's letters and those collected, and the mission and challenge panels.
nlohmann::json MissionsState() {
  const auto shown = [](const SceneObject& object) {
    const engine::GameObject* o = object.get();
    return o != nullptr && o->activeInHierarchy();
  };
  nlohmann::json missions = {{"letters", Modules::listTextRequire},
                             {"collected", Modules::listTextColect},
                             {"panelMissions", shown(Modules::panelMissions)},
                             {"panelChallenge", shown(Modules::panelChallenge)},
                             {"missionKinds", Modules::listMissions.size()},
                             {"letterModels", Modules::listChallenge.size()}};
  const PageMainGame* page = PageMainGame::Find();
  const MissionDialog* mission = page ? page->MissionsDialog() : nullptr;
  const MissionDialog* challenge = page ? page->ChallengeDialog() : nullptr;
  missions["missionsBox"] = mission ? mission->DescribeState() : nlohmann::json();
  missions["challengeBox"] = challenge ? challenge->DescribeState() : nlohmann::json();
  return missions;
}

// The country lookup as a tester follows it: the saved code and how far the lookup went.
nlohmann::json CountryState() {
  nlohmann::json country = {{"savedCode", GetCountryPlayer::LoadCountryCode()},
                            {"geocodeAddress", GameSettings::Applied().geocodeAddress},
                            {"lookup", "not started"},
                            {"link", ""}};
  engine::GameObject* holder = engine::Engine::Get().Find("GetCountryPlayer");
  if (const auto* lookup = holder ? holder->GetComponent<GetCountryPlayer>() : nullptr) {
    country["lookup"] = lookup->DescribeLookup();
    country["link"] = lookup->link;
  }
  return country;
}

// The room client as a tester follows it: where it points and where it stands.
nlohmann::json RoomServiceState() {
  const engine::RoomClient& client = engine::rooms();
  return {{"address", GameSettings::Applied().roomsAddress},
          {"connected", client.connected()},
          {"inRoom", client.inRoom()},
          {"playerCount", client.playerCount()},
          {"pingMs", client.pingMs()}};
}

// The social network's back end as a tester follows it: where it points, who is logged in and
// which logins or dialogs wait for the browser.
nlohmann::json SocialNetworkState(const platform::GraphSocial* network) {
  // Only while it is still the game's network (a test may have set another).
  if (!network || &engine::social() != network) return nullptr;
  return network->Describe();
}

// The game's social network: the graph protocol on its addresses, on a web client of its own.
// Headless, the browser is $BROWSER when set; a window keeps the desktop's.
platform::GraphSocial* UseSocialNetwork(const GameSettings& settings, const Options& options) {
  platform::GraphSocialSettings social;
  social.graphAddress = settings.socialGraphAddress;
  social.dialogAddress = settings.socialDialogAddress;
  social.appId = settings.socialAppId;
  social.testUser = options.socialUser.value_or("");
  auto network = std::make_unique<platform::GraphSocial>(
      social, std::make_unique<platform::CurlHttpClient>(HttpLimitsOf(settings)),
      [](const std::string& address) { return engine::Engine::Get().device.OpenAddress(address); });
  // Only a player's window keeps the login in the desktop's keyring: headless runs, replays for
  // a picture or a frame log, and test users' runs never reach it.
  const bool player = options.windowed() && options.screenshot.empty() && options.frameLog.empty();
  if (player && !options.socialUser) network->KeepLoginsIn(platform::CreateSecretServiceKeyring());
  platform::GraphSocial* backEnd = network.get();
  engine::SetSocialNetwork(std::move(network));
  if (options.socialUser)
    engine::Log::Info("social: test user ", *options.socialUser, " approves every login");
  return backEnd;
}

// The position the country lookup may use: the one given, else GeoClue's in a window.
std::unique_ptr<engine::LocationService> LocationFor(const Options& options) {
  if (options.location)
    return std::make_unique<engine::FixedLocationService>(
        *engine::ParseLocation(*options.location));
  if (options.windowed()) return platform::CreateGeoClueLocation();
  return std::make_unique<engine::NoLocationService>();
}

// SDL would otherwise fall back to drivers that draw nowhere and run forever unseen.
bool HasDisplay() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    if (const char* value = std::getenv(variable); value && *value) return true;
  }
  return false;
}

// Holds frames to the wall clock while asked to, one frame step each; a game that fell far
// behind (a stall, a debugger) starts counting afresh instead of racing to catch up.
class WallClockPacer {
 public:
  void Step(bool paced) {
    const auto now = std::chrono::steady_clock::now();
    if (!paced || now > due_ + kGiveUpBehind) {
      due_ = now;
      return;
    }
    due_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(kFrame);
    if (due_ > now) std::this_thread::sleep_until(due_);
  }

 private:
  static constexpr std::chrono::duration<double> kFrame{kHeadlessFrameStep};
  static constexpr std::chrono::milliseconds kGiveUpBehind{250};
  std::chrono::steady_clock::time_point due_ = std::chrono::steady_clock::now();
};

// The loading screen runs its course into the game scene, then the asked-for seconds, at a
// fixed frame step as fast as the machine allows.
// A script's times count from the start of the game; a run lasts until its last command has
// played, and at least the asked-for seconds after loading.
// A bot, when asked for, plays alongside the script.
void RunHeadless(double seconds, ScriptPlayer* script, Autoplay* bot) {
  auto& engine = engine::Engine::Get();
  // An imaginary portrait phone, so touches and swipes have a screen to be measured on.
  engine.input.SetWindowSize({540.0f, 960.0f});
  WallClockPacer pacer;
  auto tick = [&] {
    if (script) script->Feed();
    if (bot) bot->Step();
    // While an answer is awaited the run keeps to the clock, as a player's game would.
    engine.http().WaitForAnswers(kHeadlessFrameMs);
    engine.http().Poll();
    engine::social().WaitForAnswers(kHeadlessFrameMs);
    engine::social().Poll();
    engine.Tick(kHeadlessFrameStep);
    // A race against another game is only fair at the speed of a player's game.
    pacer.Step(OnlineNeedsWallClock());
  };
  // A content fault met on the way (a template first built now) stops the run like one at start.
  auto going = [&] { return !engine.app.quitRequested && !engine::ContentFaults::Any(); };
  for (int frame = 0; frame < kMaxLoadingFrames && engine.activeScene() != "MainGame" && going();
       ++frame) {
    tick();
  }
  if (!going()) return;
  if (engine.activeScene() != "MainGame") engine::Log::Error("loading did not reach the game");
  const auto frames = static_cast<long long>(std::ceil(seconds / kHeadlessFrameStep));
  for (long long frame = 0; frame < frames && going(); ++frame) tick();
  while (script && !script->finished() && going()) tick();
}

// The game's own data is wrong: playing on defaults would only hide it (an invisible hero, runs
// that end at once), so the game says where in one line and does not start.
bool RefuseFaultyContent() {
  if (!engine::ContentFaults::Any()) return false;
  const int more = engine::ContentFaults::Count() - 1;
  engine::Log::Error("damaged content, the game does not start: ", engine::ContentFaults::First(),
                     more > 0 ? " (and " + std::to_string(more) + " more)" : std::string());
  return true;
}

// A hand edit keeps the kind of entry it changes: a whole number stays a number.
void SetByHand(engine::PreferenceStore& store, const std::string& key, const std::string& value) {
  const auto& entries = store.entries();
  const auto existing = entries.find(key);
  int number = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  const bool isNumber = ec == std::errc() && end == value.data() + value.size();
  if (existing != entries.end() && std::holds_alternative<int>(existing->second) && isNumber) {
    store.SetInt(key, number);
  } else {
    store.SetString(key, value);
  }
}

void PrintEntries(const engine::PreferenceStore& store) {
  for (const auto& [key, value] : store.entries()) {
    std::cout << key << '=';
    std::visit([](const auto& v) { std::cout << v; }, value);
    std::cout << '\n';
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  const auto parsed = ParseOptions(argc, argv, error);
  if (!parsed) {
    std::cerr << "trambolt: " << error << "\n\n" << Usage();
    return 2;
  }
  const Options& options = *parsed;
  if (options.help) {
    std::cout << Usage();
    return 0;
  }

  const auto dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    std::cerr << "trambolt: cannot create the data folder " << dataDir << ": " << ec.message()
              << '\n';
    return 1;
  }
  engine::Log::OpenFile(dataDir / "trambolt.log");

  engine::Engine::Reset();
  auto& engine = engine::Engine::Get();
  engine.random.Seed(options.seed ? *options.seed : std::random_device{}());
  engine.device.UseDataFolder(dataDir);
  if (options.systemLanguage) engine.device.OverrideSystemLanguage(options.systemLanguage);
  if (options.today) engine.device.clock.PinDate(ParseDay(*options.today));
  // Saving under a stand-in identifier would write over progress guarded by the real one.
  std::unique_ptr<platform::SqlitePreferences> saveFile;
  if (!engine.device.identifierUnreadable())
    saveFile = platform::SqlitePreferences::Open(dataDir / "prefs.sqlite3");
  engine.SetPreferenceStore(std::make_unique<engine::PreferenceStore>(std::move(saveFile)));

  // A store that could not be opened is kept in memory: a support edit would be lost, and a
  // listing would show an empty save instead of the player's.
  const bool supportTool =
      !options.prefsSet.empty() || !options.grants.empty() || options.prefsList;
  if (supportTool && !engine.prefs().persistent()) {
    std::cerr << "trambolt: the save store cannot be used now (see the log); nothing done\n";
    return 1;
  }
  for (const auto& [key, value] : options.prefsSet) SetByHand(engine.prefs(), key, value);
  // A support edit is done only once it is on disk.
  engine.prefs().Flush();
  if (!engine.prefs().WaitForWrites()) return 1;

  if (options.windowed() && !HasDisplay()) {
    std::cerr << "trambolt: no display to open a window on; use --headless (or xvfb-run)\n";
    return 3;
  }

  int result = 0;
  platform::GraphSocial* socialNetwork = nullptr;  // owned by engine::social()
  std::optional<Autoplay> bot;
  if (options.autoplay) bot.emplace();
  if (options.runsGame()) {
    const auto contentDir = options.contentDir.empty() ? DefaultContentDir() : options.contentDir;
    engine::ContentFaults::Clear();
    GameSettings settings = GameSettings::Load(contentDir / "settings.json");
    // Each service's address for this run: the flag first, then the environment.
    const auto takeAddress = [&settings](
                                 const std::optional<std::string>& flag, const char* flagName,
                                 const char* variable,
                                 void (GameSettings::*take)(const std::string&, const char*)) {
      if (flag) {
        (settings.*take)(*flag, flagName);
      } else if (const char* address = std::getenv(variable); address && *address) {
        (settings.*take)(address, variable);
      }
    };
    takeAddress(options.serviceAddress, "--service-address", "TRAMBOLT_SERVICE_ADDRESS",
                &GameSettings::OverrideServiceAddress);
    takeAddress(options.geocodeAddress, "--geocode-address", "TRAMBOLT_GEOCODE_ADDRESS",
                &GameSettings::OverrideGeocodeAddress);
    takeAddress(options.roomsAddress, "--rooms-address", "TRAMBOLT_ROOMS_ADDRESS",
                &GameSettings::OverrideRoomsAddress);
    takeAddress(options.socialAddress, "--social-address", "TRAMBOLT_SOCIAL_ADDRESS",
                &GameSettings::OverrideSocialAddress);
    engine.SetLocationService(LocationFor(options));
    settings.Apply();
    // Headless games race too, through the same client a window uses.
    platform::RoomClientSettings rooms;
    rooms.address = settings.roomsAddress;
    engine::SetRoomClient(std::make_unique<platform::ColyseusRoomClient>(rooms));
    engine.SetHttpClient(std::make_unique<platform::CurlHttpClient>(HttpLimitsOf(settings)));
    socialNetwork = UseSocialNetwork(settings, options);
    if (!options.windowed()) {
      if (const char* browser = std::getenv("BROWSER"); browser && *browser)
        engine.device.SetAddressOpener(platform::BrowserCommandOpener(browser));
    }
    engine::SetImageCodec(platform::CreateTurboJpegCodec());
    GameContent::Load(contentDir);
    if (RefuseFaultyContent()) return 1;
    RegisterGameScenes();
    if (options.windowed()) engine::SetAudioBackend(platform::CreateOpenAlBackend());
    engine.LoadScene("Loading");
    engine.Tick(0.0f);

    for (const auto& [field, value] : options.grants) {
      if (!modules_state::Grant(field, value, error)) {
        std::cerr << "trambolt: --grant " << field << ": " << error << '\n';
        return 2;
      }
      engine::Log::Info("support grant: ", field, " = ", value);
    }

    std::optional<ScriptPlayer> script;
    // "spawn <kind> [units ahead]", "spawn challenge <units ahead> <letter's position>"
    ScriptPlayer::onSpawn = [](const std::string& argument) {
      std::istringstream words(argument);
      std::string kind;
      float ahead = 45.0f;
      words >> kind;
      if (!(words >> ahead)) ahead = 45.0f;
      std::size_t position = 0;
      if (kind == "challenge" && words >> position) {
        SpawnLetterAhead(position, ahead);
        return;
      }
      SpawnPickupAhead(kind, ahead);
    };
    if (!options.script.empty()) {
      auto commands = ReadScriptFile(options.script, error);
      if (!commands) {
        std::cerr << "trambolt: --script: " << error << '\n';
        return 2;
      }
      script.emplace(std::move(*commands));
    }
    if (!options.windowed()) {
      RunHeadless(options.seconds, script ? &*script : nullptr, bot ? &*bot : nullptr);
    } else {
      auto text =
          platform::CreateTextRasterizer(platform::FontTable::Load(contentDir / "fonts.json"));
      WindowOptions window;
      window.screenshot = options.screenshot;
      window.frames = options.frames;
      window.frameLog = options.frameLog;
      if (!options.frameLog.empty()) window.segmentsAppended = SegmentsAppendedCounter();
      window.text = text.get();
      window.language = [] { return Modules::indexLanguage; };
      window.beforeTick = [&script, &bot, preview = RacePreview::FromEnvironment()]() mutable {
        if (engine::ContentFaults::Any()) engine::Engine::Get().app.Quit();
        if (script) script->Feed();
        if (bot) bot->Step();
        if (preview) preview->Step();
      };
      // An interruption pauses the run as the pause button does, so it never costs a run.
      // Back from the background, the social network hears the game is active again.
      window.onFocusGained = [] {
        if (FacebookController* social = FacebookController::Find())
          social->OnApplicationPause(false);
      };
      window.onFocusLost = [] {
        if (PageMainGame* page = PageMainGame::Find()) page->ButtonPauseGameClick();
      };
      result = RunWindowed(window);
    }
  }

  engine.ApplicationQuit();
  // The last saves reach the disk before the game says it is done.
  engine.prefs().WaitForWrites();
  if (RefuseFaultyContent()) result = 1;
  // The bot's line goes to stdout unless the JSON carries its figures.
  if (bot) (options.dumpState ? std::cerr : std::cout) << bot->Summary() << '\n';
  if (options.dumpState && result == 0) {
    nlohmann::json state = modules_state::Dump();
    state["hero"] = HeroState();
    state["screen"] = ScreenState();
    state["track"] = TrackState();
    state["scenery"] = SceneryState();
    state["scores"] = ScoresState();
    state["missions"] = MissionsState();
    state["country"] = CountryState();
    state["roomService"] = RoomServiceState();
    state["social"] = SocialState();
    state["socialNetwork"] = SocialNetworkState(socialNetwork);
    state["device"]["openedAddresses"] = engine.device.openedAddresses();
    state["online"] = DescribeOnline();
    state["view"] = DescribeViewState();
    if (bot) {
      const Autoplay::Totals& totals = bot->totals();
      state["autoplay"] = {{"score", std::llround(totals.score)},
                           {"coins", totals.coins},
                           {"distance", std::lround(totals.metres())},
                           {"crashes", totals.crashes},
                           {"runs", totals.runs}};
    }
    std::cout << state.dump(2) << '\n';
  }
  if (options.prefsList) PrintEntries(engine.prefs());

  engine::Engine::Reset();
  engine::SetRoomClient(nullptr);     // ends the room connections and their thread
  engine::SetSocialNetwork(nullptr);  // closes its listener
  engine::SetAudioBackend(nullptr);   // closes the sound device
  engine::Log::CloseFile();
  return result;
}
