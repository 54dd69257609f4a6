/*
 * Plays out the race against rivals' scores, and a trapdoor that gives way under the hero, frame
 * by frame. In the rival tests the track turns running time into points and compares them with
 * Modules::totalScoreNow. Passing a rival creates an effect from the EffectAvatar template and, if
 * another rival is left, moves the panel on to that one, so the panel and the fb lists have to be
 * filled before Frames runs. The trapdoor test places colliders by hand and follows the piece's
 * height and status.
 */
#include <filesystem>
#include <fstream>

#include "TrackFixture.h"
#include "engine/Animation.h"
#include "engine/BoxCollider.h"
#include "engine/Image.h"
#include "engine/Rigidbody.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "game/core/Modules.h"
#include "game/track/BonusRoadDown.h"

namespace {

using engine::GameObject;

// Answers every download with the same picture.
class PictureServer : public engine::HttpClient {
 public:
  // Keeps the URLs in the order of the requests, so a test can prove which pictures were fetched.
  std::vector<std::string> asked;
  std::shared_ptr<engine::HttpRequest> Get(std::string_view url) override {
    asked.emplace_back(url);
    auto picture = std::make_shared<engine::Texture>();
    // The picture isn't square, so the 128 by 128 sprite checked later shows that it was reshaped.
    // Four bytes for each pixel make 120,000 bytes.
    picture->width = 200;
    picture->height = 150;
    picture->pixels.assign(200 * 150 * 4, 7);
    return std::make_shared<engine::FinishedRequest>("", "", picture);
  }
  std::shared_ptr<engine::HttpRequest> PostForm(
      std::string_view, const std::vector<std::pair<std::string, std::string>>&) override {
    return std::make_shared<engine::FinishedRequest>("unused", "", nullptr);
  }
};

class RivalTest : public TrackTest {};

TEST_F(RivalTest, PassingARivalShowsAnEffectAndMovesToTheNextOne) {
  auto server = std::make_unique<PictureServer>();
  // The engine takes ownership in the move below, so the raw pointer is taken first; it is valid
  // while the engine keeps this client.
  PictureServer* downloads = server.get();
  engine::Engine::Get().SetHttpClient(std::move(server));
  for (const char* code : {"A", "B", "C", "D"}) AddTemplate(Segment(code, 50));
  BuildPool({{"A", "B", "C", "D"}});
  auto effect =
      std::make_shared<const engine::Template>(engine::Template::FromJson(nlohmann::json::parse(R"({
      "name": "EffectAvatar",
      "children": [{"name": "Avatar", "components": [{"type": "Image"}]},
                   {"name": "TextHighScore", "components": [{"type": "Text"}]}]})")));
  engine::Engine::Get().templates.Add("EffectAvatar", effect);
  GameObject* effects = engine::Engine::Get().CreateObject("Effects");
  MakeTrack(
      {{"numEditSpeed", 100.0}, {"effectAvatar", "EffectAvatar"}, {"containEffectAvatar", "."}});
  // Replaces the "." given above with an object outside the track, whose children the test can
  // count.
  track_->containEffectAvatar = effects;
  track_->ResetTerrain();

  GameObject* panel = engine::Engine::Get().CreateObject("PanelHighScoreNow");
  engine::Engine::Get().CreateObject("Avatar", panel)->AddComponent<engine::Image>();
  auto* name =
      engine::Engine::Get().CreateObject("TextHighScore", panel)->AddComponent<engine::Text>();
  name->text = "ANN";
  Modules::panelHighScoreNow = panel;
  Modules::textHighScore = engine::Engine::Get().CreateObject("Gap")->AddComponent<engine::Text>();
  // The three lists share their indexes and are used from the back: Ann with 200 is first, then
  // Bob with 300. totalScoreNow therefore starts at Ann's score.
  Modules::fbHighScore = {300, 200};
  Modules::fbNameEnemy = {"Bob", "Ann"};
  Modules::fbAvatarEnemy = {"http://pics/bob", "http://pics/ann"};
  Modules::totalScoreNow = 200;
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1.0f;

  // Points grow by 100 a second, so 60 frames leave 200 - 100 to go. Another 90 frames make 250,
  // past Ann but short of Bob's 300.
  Frames(60);  // 100 points
  EXPECT_EQ(Modules::textHighScore->text, "100 TO GO");  // the gap, not a best score
  Frames(90);  // past 200
  // Ann was passed near frame 120, so at frame 150 her effect is about half a second old and still
  // there.
  ASSERT_EQ(effects->transform().childCount(), 1);
  EXPECT_EQ(effects->transform()
                .GetChild(0)
                ->Find("TextHighScore")
                ->gameObject()
                .GetComponent<engine::Text>()
                ->text,
            "ANN");
  EXPECT_EQ(name->text, "BOB");
  EXPECT_EQ(Modules::totalScoreNow, 300);
  EXPECT_EQ(Modules::fbHighScore, std::vector<float>{300});
  // Bob's picture is fetched when he becomes the next rival; Ann's is not requested at all.
  ASSERT_EQ(downloads->asked, std::vector<std::string>{"http://pics/bob"});
  const auto& sprite =
      panel->transform().Find("Avatar")->gameObject().GetComponent<engine::Image>()->sprite;
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width, 128);
  EXPECT_EQ(sprite->height, 128);

  Frames(120);  // past Bob too: the last rival hides the panel
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(Modules::fbHighScore.empty());
  Frames(90);
  EXPECT_EQ(effects->transform().childCount(), 0);  // effects go after a second
}

TEST_F(RivalTest, TheGamesOwnEffectPopsUpBesideTheMarkerWithoutAContainerOfItsOwn) {
  const std::filesystem::path content = TRAMBOLT_CONTENT_DIR;
  // The clips and the template are read from the content folder, so renaming TextHighScore or
  // Avatar in effect_avatar.json breaks this test. A missing template file makes json::parse
  // throw.
  engine::LoadClipFolder(content / "animations");
  auto effect = std::make_shared<const engine::Template>(engine::Template::FromJson(
      nlohmann::json::parse(std::ifstream(content / "ui" / "effect_avatar.json"))));
  engine::Engine::Get().templates.Add("EffectAvatar", effect);
  for (const char* code : {"A", "B"}) AddTemplate(Segment(code, 50));
  BuildPool({{"A", "B"}});
  // No containEffectAvatar is given, so the effect is expected under UIPlay, the parent of the
  // panel.
  MakeTrack({{"numEditSpeed", 100.0}, {"effectAvatar", "EffectAvatar"}});
  track_->ResetTerrain();
  GameObject* screen = engine::Engine::Get().CreateObject("UIPlay");
  GameObject* panel = engine::Engine::Get().CreateObject("PanelHighScoreNow", screen);
  engine::Engine::Get().CreateObject("Avatar", panel)->AddComponent<engine::Image>();
  engine::Engine::Get().CreateObject("TextHighScore", panel)->AddComponent<engine::Text>()->text =
      "ANN";
  Modules::panelHighScoreNow = panel;
  Modules::fbHighScore = {200};
  Modules::fbNameEnemy = {"Ann"};
  Modules::fbAvatarEnemy = {"Null"};
  // This value is the target, not the 200 in fbHighScore: 50 points take about 30 frames, so at
  // frame 60 the effect is still within its one second.
  Modules::totalScoreNow = 50;
  Modules::statusGame = StatusGame::play;
  Modules::speedGame = 1.0f;

  Frames(60);  // 100 points: Ann is passed
  GameObject* shown = nullptr;
  // UIPlay holds the panel too, so the effect is looked up by name and not by index.
  for (engine::Transform* child : screen->transform().children()) {
    if (child->gameObject().name() == "EffectAvatar") shown = &child->gameObject();
  }
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(
      shown->transform().Find("TextHighScore")->gameObject().GetComponent<engine::Text>()->text,
      "ANN");
  ASSERT_TRUE(shown->transform().Find("Avatar")->gameObject().GetComponent<engine::Image>());
  const auto* pop = shown->GetComponent<engine::Animation>();
  ASSERT_NE(pop, nullptr);
  EXPECT_TRUE(pop->IsPlaying());
}

class TrapdoorTest : public TrackTest {};

TEST_F(TrapdoorTest, HeroLandingOnItMakesItDipRiseAndFallAway) {
  engine::layers().SetName(8, "Hero");
  GameObject* piece = engine::Engine::Get().CreateObject("Trapdoor");
  piece->AddComponent<engine::BoxCollider>()->size = {4, 1, 10};
  auto* trap = piece->AddComponent<BonusRoadDown>();
  // Both values are equal, so the timing is the same whichever one is used.
  trap->timeFall = {0.1f, 0.1f};

  GameObject* crate = engine::Engine::Get().CreateObject("Crate");  // not the hero
  crate->AddComponent<engine::BoxCollider>();
  crate->AddComponent<engine::Rigidbody>()->isKinematic = true;
  crate->transform().localPosition = {0, 0.9f, 0};
  Frames(6);
  EXPECT_FALSE(trap->statusRun);
  // Taken away so that a later contact can come from the hero alone.
  crate->SetActive(false);

  GameObject* hero = engine::Engine::Get().CreateObject("Hero");
  hero->setLayer(8);
  hero->AddComponent<engine::BoxCollider>()->size = {1.6f, 4, 1.6f};
  hero->AddComponent<engine::Rigidbody>()->isKinematic = true;
  // Half of the hero's height of 4 puts its underside at 0.4, while the trapdoor's top is at 0.5,
  // so the boxes overlap by 0.1.
  hero->transform().localPosition = {0, 2.4f, 0};
  Frames(3);
  EXPECT_TRUE(trap->statusRun);
  float lowest = 0.0f;
  // GetStatusTrap turns true once the piece has dipped and come back near 0, so the lowest point
  // has to be caught on the way. The limit of 60 frames ends the loop if that never happens.
  for (int i = 0; i < 60 && !trap->GetStatusTrap(); ++i) {
    Frames(1);
    lowest = std::min(lowest, piece->transform().localPosition.y);
  }
  EXPECT_NEAR(lowest, -3.2f, 0.5f);
  EXPECT_TRUE(trap->GetStatusTrap());
  EXPECT_NEAR(piece->transform().localPosition.y, 0.0f, 0.5f);
  // The real fall follows the dip, and the status is false again by the time the piece is about
  // 140 down.
  Frames(150);
  EXPECT_FALSE(trap->GetStatusTrap());
  EXPECT_NEAR(piece->transform().localPosition.y, -140.0f, 3.0f);

  // The same offset of 2.4 makes the boxes overlap again at the new height, so a missing contact
  // can't be why statusRun stays false.
  hero->transform().localPosition = {0, piece->transform().localPosition.y + 2.4f, 0};
  Frames(10);  // finished: no second fall until it is enabled again
  EXPECT_FALSE(trap->statusRun);
}

}  // namespace
