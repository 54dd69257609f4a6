/*
 * Checks the police chaser and the follow camera by stepping the world frame by frame and
 * comparing positions, flags and clips. The chaser replays the hero's recorded steps after a
 * delay, while Modules::distanceEnemy says how close it is: 0 when it has caught the hero, 1 near,
 * 2 far. The camera waits for the menu animation if there is one, then eases towards its target
 * plus an offset. Both find the hero through Modules::mainCharacter, so the helpers set that
 * before the run or the camera starts. Frame counts in the tests are chosen around the timers, at
 * about 50 frames a second.
 */
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "HeroFixture.h"
#include "engine/Animator.h"
#include "game/runner/CameraController.h"
#include "game/runner/EnemyController.h"
#include "game/track/ItemInformation.h"

namespace {

constexpr float kNear = -7.0f;
constexpr float kFar = -30.0f;
constexpr float kSide = -2.0f;
const glm::vec3 kOffset{0.0f, 9.0f, -14.0f};  // the camera's default run offset

class ChaserTest : public HeroTest {
 protected:
  // A police character with two body parts and every clip it asks for (0.6 s each).
  EnemyController* MakeChaser() {
    engine::GameObject* object = engine::Engine::Get().CreateObject("Police");
    // Kept inactive until clips, body parts and fields are in place, so the chaser does not become
    // active half built.
    object->SetActive(false);
    auto* animation = object->AddComponent<engine::Animation>();
    animation->playAutomatically = false;
    // A default instance supplies the clip names, so the test follows along if the defaults
    // change.
    const EnemyController defaults;
    for (const std::string& name : {defaults.aniRun, defaults.aniJump, defaults.aniFall,
                                    defaults.aniStan, defaults.aniAttack, defaults.aniIdleStart})
      animation->AddClip(TestClip(name));
    engine::Engine::Get().CreateObject("Body", object);
    engine::Engine::Get().CreateObject("Cap", object);
    chaser_ = object->AddComponent<EnemyController>();
    const nlohmann::json fields = {{"pointZNear", kNear}, {"pointZFar", kFar}, {"pointX", kSide}};
    chaser_->ReadFields(engine::FieldReader(fields, object, "test"));
    object->SetActive(true);
    return chaser_;
  }

  // A hero on flat ground, chased from the start of a run.
  void StartRun() {
    // Order matters: the ground and hero exist before the chaser, and the hero restarts first
    // because the chaser takes its place relative to the hero.
    FlatGround();
    MakeHero();
    MakeChaser();
    Modules::mainCharacter = &hero_->gameObject();
    hero_->ReStart();
    chaser_->ReStart(false);
  }

  // Looks at the body parts, since hiding switches the children and not the chaser itself. Shown
  // and Hidden are not opposites: with one part on and one off both return false, so a half
  // finished switch fails either check.
  bool Shown() const {
    for (const engine::Transform* child : chaser_->transform().children())
      if (!child->gameObject().activeSelf()) return false;
    return true;
  }
  bool Hidden() const {
    for (const engine::Transform* child : chaser_->transform().children())
      if (child->gameObject().activeSelf()) return false;
    return true;
  }
  glm::vec3 ChaserPos() const { return chaser_->transform().position(); }
  std::string_view Clip() const { return chaser_->aniEnemy->currentClip(); }

  EnemyController* chaser_ = nullptr;
};

TEST_F(ChaserTest, ReplaysTheHeroPathAndActionsLate) {
  StartRun();
  EXPECT_EQ(ChaserPos(), glm::vec3(kSide, Pos().y, kNear));
  // Hero minus chaser at the start: (0, y, 0) - (-2, y, -7) = (2, 0, 7).
  EXPECT_EQ(chaser_->detalPoint, glm::vec3(-kSide, 0.0f, -kNear));
  EXPECT_EQ(Clip(), chaser_->aniRun);
  const int delay = chaser_->timeDelayFollow;
  const auto heroX = [](int step) { return 0.1f * static_cast<float>(step); };
  for (int step = 1; step <= 3 * delay; ++step) {
    // One physics step a frame: the hero is recorded where it stands now.
    hero_->transform().setPosition({heroX(step), Pos().y, 0.0f});
    if (step == 2 * delay) hero_->statusHero = StatusHero::jump;
    Frames(1);
    SCOPED_TRACE(step);
    // At most delay - 1 steps stay queued after a frame, because the delay-th record releases the
    // oldest one.
    ASSERT_LT(chaser_->stepHero.size(), static_cast<size_t>(delay));
    // With a delay of 10, the chaser's target stays at x = -2 through step 9. Step 10 replays the
    // hero's step 1, so the target becomes 0.1 - 2 = -1.9.
    const float expected = step < delay ? kSide : heroX(step - delay + 1) + kSide;
    ASSERT_NEAR(chaser_->pointNewEnemy.x, expected, 1e-4f);
    EXPECT_EQ(chaser_->pointNewEnemy.z, ChaserPos().z);
    // The jump is recorded at step 2 * delay and replayed delay - 1 steps later. With a delay of
    // 10 that is set at 20 and seen at 29.
    const bool jumped = step >= 3 * delay - 1;
    EXPECT_EQ(chaser_->mesRunAniNow, jumped ? StatusHero::jump : StatusHero::run);
    EXPECT_EQ(Clip(), jumped ? chaser_->aniJump : chaser_->aniRun);
  }
  Frames(30);  // the replay catches up with a hero standing still
  EXPECT_NEAR(ChaserPos().x, Pos().x + kSide, 1e-3f);

  // Nothing is recorded while the game is paused.
  Modules::statusGame = StatusGame::pause;
  const glm::vec3 held = ChaserPos();
  hero_->transform().setPosition({-5.0f, Pos().y, 0.0f});
  // Longer than the replay delay, so a step recorded during the pause would have had time to move
  // the chaser.
  Frames(3 * delay);
  EXPECT_EQ(ChaserPos(), held);
}

TEST_F(ChaserTest, FallsBackAndHidesThenComesNearOnAStumble) {
  // Set before the run starts so that the first fall-back already uses the short wait.
  Modules::timeFarEnemy = 1;
  StartRun();
  EXPECT_EQ(Modules::distanceEnemy, 1);
  EXPECT_TRUE(Shown());
  Frames(52);  // the hero lets it fall back after 1 s
  EXPECT_EQ(Modules::distanceEnemy, 2);
  EXPECT_TRUE(chaser_->mesMoveNearFar);
  // The whole way takes 23 / 11.7 = 1.97 s, or about 98 frames. After 40 the chaser is between
  // both ends, and the 70 that follow carry it past the finish, where it must stop exactly at the
  // far point.
  Frames(40);  // 23 units at 15 x 0.78 per second take about 2 s
  EXPECT_LT(ChaserPos().z, kNear - 1.0f);
  EXPECT_GT(ChaserPos().z, kFar + 1.0f);
  EXPECT_TRUE(Shown());  // seen running away
  Frames(70);
  EXPECT_FLOAT_EQ(ChaserPos().z, kFar);
  EXPECT_FALSE(chaser_->mesMoveNearFar);
  EXPECT_TRUE(Hidden());

  Modules::timeFarEnemy = 5;  // time enough to arrive before falling back again
  hero_->ColliderObjectSlowSpeed();
  EXPECT_EQ(Modules::distanceEnemy, 1);
  // The distance changes in the stumble call itself, but the parts are checked only after a frame
  // has run.
  Frames(1);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(chaser_->mesMoveNearFar);
  Frames(110);
  EXPECT_FLOAT_EQ(ChaserPos().z, kNear);
  EXPECT_FALSE(chaser_->mesMoveNearFar);
  EXPECT_TRUE(Shown());

  // On the bonus road it stays out of sight.
  Modules::useBonus = true;
  chaser_->HideMesh();
  // An explicit request to show must have no effect while the bonus flag is set.
  chaser_->ShowMesh();
  EXPECT_TRUE(Hidden());
}

TEST_F(ChaserTest, CatchJumpsInAndEndsAtTheHeroLaneWithTheAttack) {
  Modules::timeFarEnemy = 1;
  StartRun();
  hero_->MoveRight(false);
  Frames(60);  // on the right lane and far behind
  ASSERT_EQ(hero_->GetOldPoint().x, 5.0f);
  ASSERT_EQ(Modules::distanceEnemy, 2);
  Frames(120);
  ASSERT_TRUE(Hidden());

  hero_->ColliderObjectSlowSpeed();
  Frames(15);  // coming near, still on the way
  const float ownX = ChaserPos().x;
  ASSERT_LT(ChaserPos().z, kNear - 1.0f);
  // What counts is that the distance is still 1. A stumble at distance 2 only calls the chaser
  // near, while a second one at distance 1 ends the run.
  hero_->ColliderObjectSlowSpeed();  // before it fell back again: caught
  EXPECT_EQ(Modules::distanceEnemy, 0);
  EXPECT_EQ(Modules::statusGame, StatusGame::over);
  EXPECT_FLOAT_EQ(ChaserPos().z, kNear);
  // The catch moves the chaser forward at once but keeps its x, and the frames below slide it
  // sideways.
  EXPECT_FLOAT_EQ(ChaserPos().x, ownX);
  EXPECT_TRUE(Shown());
  Frames(30);
  // It ends on the hero's lane at x = 5, without the side offset that would put it at 5 - 2 = 3.
  EXPECT_NEAR(ChaserPos().x, hero_->GetOldPoint().x, 1e-3f);
  EXPECT_FLOAT_EQ(ChaserPos().z, kNear);
  EXPECT_TRUE(chaser_->overGame);
  EXPECT_EQ(Clip(), chaser_->aniAttack);
  EXPECT_TRUE(chaser_->aniEnemy->IsPlaying());
  // The clip lasts 0.6 s, about 30 frames. It is still running after the first 30 and must have
  // ended after these, so a restart would show up as playing.
  Frames(30);  // played once, not again
  EXPECT_EQ(Clip(), chaser_->aniAttack);
  EXPECT_FALSE(chaser_->aniEnemy->IsPlaying());
}

TEST_F(ChaserTest, EndClipFollowsTheCrashKindAndTheReviveStartsItFar) {
  StartRun();
  struct Case {
    TypeFalling crash;
    const char* clip;
  };
  const EnemyController& c = *chaser_;
  // Both crashes into something end with the stun clip, and only the police catch ends with the
  // attack. The name pointers stay valid because the chaser outlives the loop.
  for (const Case& crash : {Case{TypeFalling::front, c.aniStan.c_str()},
                            Case{TypeFalling::backScene, c.aniStan.c_str()},
                            Case{TypeFalling::policeCatch, c.aniAttack.c_str()}}) {
    SCOPED_TRACE(static_cast<int>(crash.crash));
    hero_->ColliderWithBarrier(crash.crash);
    Frames(2);
    EXPECT_TRUE(chaser_->overGame);
    EXPECT_EQ(Clip(), crash.clip);

    // The revive: far and hidden, running again.
    Modules::statusGame = StatusGame::play;
    // ReStart picks the starting place from this distance: 2 gives the far point with the parts
    // hidden, where the run start above it gave the near one.
    Modules::distanceEnemy = 2;
    hero_->statusHero = StatusHero::run;
    chaser_->ReStart(false);
    EXPECT_FALSE(chaser_->overGame);
    EXPECT_FLOAT_EQ(ChaserPos().z, kFar);
    EXPECT_FLOAT_EQ(ChaserPos().x, kSide);
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(Clip(), chaser_->aniRun);
  }
  // The menu clip reports its playing time at that speed.
  EXPECT_FLOAT_EQ(chaser_->CallAniMenu(chaser_->aniIdleStart, 2.0f), 0.3f);
  EXPECT_EQ(chaser_->CallAniMenu("no such clip", 1.0f), 0.0f);
  EXPECT_EQ(chaser_->CallAniMenu(chaser_->aniRun, 0.0f), 0.0f);
}

class CameraTest : public HeroTest {
 protected:
  CameraController* MakeCamera(engine::GameObject* follow) {
    // Set before the component is added, because the camera takes its target from here when it
    // starts following on its own.
    Modules::mainCharacter = follow;
    engine::GameObject* object = engine::Engine::Get().CreateObject("Main Camera");
    camera_ = object->AddComponent<CameraController>();
    return camera_;
  }
  engine::GameObject* Target(glm::vec3 at) {
    engine::GameObject* target = engine::Engine::Get().CreateObject("Target");
    // The target has no parent, so its local position is also its world position.
    target->transform().localPosition = at;
    return target;
  }
  glm::vec3 CameraPos() const { return camera_->transform().position(); }

  CameraController* camera_ = nullptr;
};

TEST_F(CameraTest, LowCeilingBringsTheCameraDown) {
  struct Case {
    const char* name;
    float y;
    bool allowHoverbike;
    bool* powerUp;
    StatusGame status;
    float drop;
  };
  // The drop is the height lowered from the normal offset. For the tunnel the camera ends at 3 + 9
  // - 1.6 = 10.4, for the lower ground at -10 + 9 - 4.28 = -5.28. The middle rows repeat the
  // tunnel's height with one condition changed, so each shows that this condition alone cancels
  // the drop.
  const Case cases[] = {
      {"tunnel", 3.0f, false, nullptr, StatusGame::play, 1.6f},  // (3 + 1) / 2.5
      {"open sky", 3.0f, true, nullptr, StatusGame::play, 0.0f},
      {"jetpack", 3.0f, false, &Modules::useRocket, StatusGame::play, 0.0f},
      {"trampoline", 3.0f, false, &Modules::useJumper, StatusGame::play, 0.0f},
      {"hoverbike", 3.0f, false, &Modules::useCable, StatusGame::play, 0.0f},
      {"balloon", 3.0f, false, nullptr, StatusGame::flyScene, 0.0f},
      {"high above", 14.5f, false, nullptr, StatusGame::play, 0.0f},
      {"lower ground", -10.0f, false, nullptr, StatusGame::play, 4.28f},  // (-10 + 20.7) / 2.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modules::statusGame = c.status;
    Modules::allowUseHoverbike = c.allowHoverbike;
    if (c.powerUp) *c.powerUp = true;
    engine::GameObject* target = Target({5.0f, c.y, 0.0f});
    MakeCamera(target);
    Frames(200);
    EXPECT_TRUE(camera_->mesStartFollow);  // no animator: the run camera starts on its own
    EXPECT_NEAR(CameraPos().x, 5.0f, 1e-3f);
    EXPECT_NEAR(CameraPos().y, c.y + kOffset.y - c.drop, 1e-3f);
    EXPECT_NEAR(CameraPos().z, kOffset.z, 1e-3f);
    EXPECT_EQ(camera_->deltaPoint, kOffset);  // the drop is never kept
    // The loop sets power-up flags but does not clear them, so each case relies on a fresh world.
    // The last SetUp leaves one for the fixture's own TearDown.
    TearDown();
    SetUp();
  }
}

TEST_F(CameraTest, SmoothingClosesMostOfTheGapInTheFollowTimeWithoutOvershoot) {
  for (const float timeFollow : {0.25f, 1.0f}) {
    SCOPED_TRACE(timeFollow);
    engine::GameObject* target = Target({0.0f, 0.0f, 0.0f});
    MakeCamera(target);
    camera_->timeFollow = timeFollow;
    camera_->StartRunFollow(target);
    // Lets the camera settle first, so that the movement measured below comes only from the
    // target's jump to x = 10.
    Frames(300);
    target->transform().localPosition = {10.0f, 0.0f, 0.0f};
    const int followFrames = static_cast<int>(std::lround(timeFollow / kStep));
    float last = CameraPos().x;
    for (int i = 0; i < 4 * followFrames; ++i) {
      Frames(1);
      ASSERT_GE(CameraPos().x, last);
      ASSERT_LE(CameraPos().x, 10.0f);
      last = CameraPos().x;
      if (i + 1 == followFrames) {
        // After one follow time the camera has covered between 5 and 9 of the 10 units. After four
        // it must be within 0.05.
        EXPECT_GT(last, 5.0f);
        EXPECT_LT(last, 9.0f);
      }
    }
    EXPECT_NEAR(last, 10.0f, 0.05f);
    const glm::quat pose = glm::quat(glm::radians(camera_->originAngle));
    // A quaternion and its negative describe the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(camera_->transform().rotation(), pose)), 1.0f, 1e-5f);
    TearDown();
    SetUp();
  }
}

TEST_F(CameraTest, RunCameraWaitsForTheMenuAnimationAndCallStartGoesBack) {
  engine::GameObject* target = Target({0.0f, 2.0f, 0.0f});
  Modules::mainCharacter = target;
  engine::GameObject* object = engine::Engine::Get().CreateObject("Main Camera");
  auto* animator = object->AddComponent<engine::Animator>();
  // The trigger is the only way out of the menu state, so the test decides when the run pose is
  // reached.
  animator->SetController(std::make_shared<engine::AnimatorController>(
      engine::AnimatorController::FromJson(nlohmann::json::parse(R"({
        "states": [{"name": "Menu"}, {"name": "CameraMenuRun"}],
        "transitions": [{"from": "Menu", "to": "CameraMenuRun", "trigger": "TriPlay"}]})"))));
  camera_ = object->AddComponent<CameraController>();
  EXPECT_EQ(CameraPos(), camera_->originPoint);
  Frames(30);
  EXPECT_FALSE(camera_->mesStartFollow);
  EXPECT_TRUE(animator->enabled());

  animator->SetTrigger("TriPlay");
  Frames(7);
  EXPECT_TRUE(camera_->mesStartFollow);
  EXPECT_FALSE(animator->enabled());
  // No call handed the target over, so it can only have come from Modules::mainCharacter.
  EXPECT_EQ(camera_->objectFollow.get(), target);
  EXPECT_EQ(camera_->deltaPoint, camera_->originPoint);
  EXPECT_EQ(camera_->originDeltaPoint, camera_->originPoint);
  EXPECT_EQ(camera_->deltaAngle, camera_->originAngle);
  Frames(100);
  EXPECT_NEAR(CameraPos().y, 2.0f + kOffset.y, 1e-3f);

  // Back to the menu: the pose holds while the animation has not reached its run pose again.
  camera_->timeFollow = 1.0f;
  animator->setEnabled(true);
  camera_->CallStart();
  EXPECT_FALSE(camera_->mesStartFollow);
  EXPECT_EQ(CameraPos(), camera_->originPoint);
  EXPECT_EQ(camera_->deltaPoint, glm::vec3(0.0f));
  EXPECT_EQ(camera_->timeFollow, camera_->originTimeFollow);
  Frames(30);
  EXPECT_EQ(CameraPos(), camera_->originPoint);
  EXPECT_FALSE(camera_->mesStartFollow);
}

TEST_F(CameraTest, FixedShotHoldsThenFollowsAgain) {
  engine::GameObject* target = Target({0.0f, 0.0f, 0.0f});
  MakeCamera(target);
  Frames(50);
  ASSERT_TRUE(camera_->mesStartFollow);
  const glm::vec3 shot{0.0f, 19.5f, -5.5f};
  camera_->SetPointAngle(shot, {25.0f, 0.0f, 0.0f}, 1.0f, 0.5f);
  // Moved during the hold: a camera that still followed would leave the shot.
  target->transform().localPosition = {5.0f, 0.0f, 0.0f};
  // About 0.9 s, just inside the 1 s hold. The next 10 frames pass its end, and the follow time
  // given in the call then takes effect.
  Frames(45);
  EXPECT_FALSE(camera_->allowFollow);
  EXPECT_EQ(CameraPos(), shot);
  Frames(10);
  EXPECT_TRUE(camera_->allowFollow);
  EXPECT_EQ(camera_->timeFollow, 0.5f);
  Frames(150);
  EXPECT_NEAR(glm::distance(CameraPos(), glm::vec3(5.0f, 0.0f, 0.0f) + kOffset), 0.0f, 1e-3f);
}

TEST_F(CameraTest, GateShotWatchesTheGateThenTheHero) {
  FlatGround();
  MakeHero();
  MakeCamera(&hero_->gameObject());
  CameraController::ConnectHero(*hero_);
  Frames(100);
  ASSERT_TRUE(camera_->mesStartFollow);

  engine::GameObject* gate = Box("Gate", "Default", {0, 1, 20}, {1, 1, 1});
  gate->GetComponent<engine::BoxCollider>()->isTrigger = true;
  auto* item = gate->AddComponent<ItemInformation>();
  item->typeItem = TypeItems::nextGate;
  engine::GameObject* view = engine::Engine::Get().CreateObject("View");
  view->transform().localPosition = {-8.0f, 6.0f, 30.0f};
  item->pointFllow = view;
  // The trigger is called directly, so the hero need not run the 20 units to the gate. Type and
  // view point must be set on the item before this.
  hero_->OnTriggerEnter(*gate->GetComponent<engine::BoxCollider>());
  EXPECT_EQ(camera_->objectFollow.get(), view);
  EXPECT_EQ(camera_->timeFollow, 0.5f);
  // About 1.9 s, just before the gate shot ends. With a follow time of 0.5 s that is nearly four
  // follow times, enough to come within 0.5 of (-8, 15, 16).
  Frames(95);
  EXPECT_LT(glm::distance(CameraPos(), view->transform().position() + kOffset), 0.5f);
  Frames(10);  // 2 s later: back on the hero at the normal follow time
  EXPECT_EQ(camera_->objectFollow.get(), &hero_->gameObject());
  EXPECT_EQ(camera_->timeFollow, camera_->originTimeFollow);
  Frames(100);
  EXPECT_NEAR(glm::distance(CameraPos(), Pos() + kOffset), 0.0f, 0.01f);
}

}  // namespace
