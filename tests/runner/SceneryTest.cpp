/*
 * Checks the scenery components: the drifting bend of the world, the turning sky, the fog during a
 * flight, the ground shadow, and one-shot and pooled effects. The tests set the game state in
 * Modules, then either tick the engine or call FixedUpdate directly when exact steps matter.
 * Results are read from the engine's render settings, from materials or from the scene objects.
 * Components are configured before they first run, since several read their settings or the game
 * state at the start.
 */
#include <memory>

#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"
#include "engine/Template.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"
#include "game/scenery/ChangeHeightFog.h"
#include "game/scenery/CurvedController.h"
#include "game/scenery/DestroyParticle.h"
#include "game/scenery/PlayParticle.h"
#include "game/scenery/RotateSkyBox.h"
#include "game/scenery/ShadowFixed.h"
#include "game/track/HighItemsController.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// Helpers for building small scenes by hand; each test creates just the objects its component
// needs.
class SceneryTest : public TestWorld {
 protected:
  static GameObject* Make(const char* name, GameObject* parent = nullptr) {
    return engine::Engine::Get().CreateObject(name, parent);
  }
  // A larger step covers more game time in fewer ticks, which the sky and one-shot tests use.
  static void Frames(int count, float step = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) engine::Engine::Get().Tick(step);
  }
  // Returns the live settings by reference, so a test can also write a bend value and let the
  // drift go on from it.
  static engine::RenderSettings& Render() { return engine::Engine::Get().render; }

  // Gives the four drifting values their bounds and the ranges from which their speeds are drawn.
  // The vertical bend and the horizontal bias have an upper bound of 0, so they lean one way only.
  static CurvedController* Drift(GameObject* object) {
    auto* drift = object->AddComponent<CurvedController>();
    drift->minXBend = -0.001f, drift->maxXBend = 0.001f;
    drift->minYBend = -0.002f, drift->maxYBend = 0.0f;
    drift->minXBias = -20.0f, drift->maxXBias = 0.0f;
    drift->minYBias = -10.0f, drift->maxYBias = 5.0f;
    drift->speedXBend = {-0.0004f, 0.0004f};
    drift->speedYBend = {-0.0007f, 0.0007f};
    drift->speedXBias = {-3.0f, 3.0f};
    drift->speedYBias = {-4.0f, 4.0f};
    return drift;
  }
};

TEST_F(SceneryTest, CurvedWorldOffAtStartHidesTheDriftAndBendsNothing) {
  // Set before the object exists, because the drift looks at the switch when it starts.
  Modules::curvedWorld = 0;
  Modules::statusGame = StatusGame::play;
  GameObject* curved = Make("CurvedWorld");
  Drift(curved);
  Frames(120);
  EXPECT_FALSE(curved->activeSelf());
  const auto& r = Render();
  EXPECT_EQ(glm::vec4(r.bendX, r.bendY, r.biasX, r.biasY), glm::vec4(0.0f));
}

TEST_F(SceneryTest, DriftStaysWithinItsBoundsAndDrawsAnewAtABound) {
  Modules::statusGame = StatusGame::play;
  CurvedController* drift = Drift(Make("CurvedWorld"));
  auto& r = Render();
  // The fastest horizontal draw, 0.0004 a step, crosses the whole range of 0.002 in five steps at
  // game speed 1, so 600 steps give ample chance to run into the bounds.
  for (int step = 0; step < 600; ++step) {
    drift->FixedUpdate();
    ASSERT_GE(r.bendX, drift->minXBend);
    ASSERT_LE(r.bendX, drift->maxXBend);
    ASSERT_GE(r.bendY, drift->minYBend);
    ASSERT_LE(r.bendY, drift->maxYBend);
    ASSERT_GE(r.biasX, drift->minXBias);
    ASSERT_LE(r.biasX, drift->maxXBias);
    ASSERT_GE(r.biasY, drift->minYBias);
    ASSERT_LE(r.biasY, drift->maxYBias);
  }

  // A fixed step, doubled by the game speed: 0, 0.4, 0.8, then the bound, then a new draw.
  r.bendX = 0.0f;
  // Clearing the flag makes the next step draw a new speed. With both ends of the speed range
  // equal the draw is certain: 0.2 times game speed 2 gives 0.4.
  drift->mesRunXBend = false;
  drift->minXBend = -1.0f, drift->maxXBend = 1.0f;
  drift->speedXBend = {0.2f, 0.2f};
  Modules::speedGame = 2.0f;
  drift->FixedUpdate();
  EXPECT_FLOAT_EQ(drift->valueXBend, 0.4f);
  EXPECT_EQ(r.bendX, 0.0f);  // the drawing step moves nothing
  drift->FixedUpdate();
  drift->FixedUpdate();
  EXPECT_FLOAT_EQ(r.bendX, 0.8f);
  // 0.8 plus 0.4 would be 1.2, so the value is held at the bound of 1 and the flag is cleared,
  // which asks for a new draw on the following step.
  drift->FixedUpdate();
  EXPECT_EQ(r.bendX, 1.0f);
  EXPECT_FALSE(drift->mesRunXBend);
  drift->speedXBend = {-0.1f, -0.1f};
  drift->FixedUpdate();
  EXPECT_TRUE(drift->mesRunXBend);
  EXPECT_FLOAT_EQ(drift->valueXBend, -0.2f);

  // Outside a run the bend holds still.
  Modules::statusGame = StatusGame::menu;
  // A run would have moved the bend by -0.2 in each of these two steps, down to 0.6.
  drift->FixedUpdate();
  drift->FixedUpdate();
  EXPECT_EQ(r.bendX, 1.0f);
}

TEST_F(SceneryTest, SkyStandsStillAtLowEffectsAndTurnsAtMediumAndHigh) {
  const struct {
    int reducedEffect;
    bool turns;
  } cases[] = {{0, true}, {1, true}, {2, false}};
  for (const auto& c : cases) {
    // A fresh world for each level also starts the clock again, which the expected angle is
    // computed from: 30 frames of 0.1 s at speed 3 give about 9.
    Restart();
    Modules::reducedEffect = c.reducedEffect;
    auto* sky = Make("Sky")->AddComponent<RotateSkyBox>();
    sky->speed = 3.0f;
    Frames(30, 0.1f);
    const float turned = Render().skybox->GetFloat("_Rotation");
    const auto expected = static_cast<float>(engine::time().gameTime * 3.0);
    EXPECT_FLOAT_EQ(turned, c.turns ? expected : 0.0f) << "level " << c.reducedEffect;
  }
  // Turning the effects down stops the sky where it stands.
  Modules::reducedEffect = 0;
  // This continues with the sky of the last case, which stood at 0 under the lowest effects, so a
  // positive angle shows that it reacts to the setting while running.
  Frames(5, 0.1f);
  const float before = Render().skybox->GetFloat("_Rotation");
  EXPECT_GT(before, 0.0f);
  Modules::reducedEffect = 2;
  Frames(20, 0.1f);
  EXPECT_EQ(Render().skybox->GetFloat("_Rotation"), before);
}

TEST_F(SceneryTest, BalloonFogComesInToItsMinimumAndTheBackdropFadesOut) {
  GameObject* hero = Make("Hero");
  hero->SetActive(false);  // only its height matters here
  hero->AddComponent<HeroController>();
  Modules::mainCharacter = hero;
  auto* fog = Make("Main Camera")->AddComponent<ChangeHeightFog>();
  fog->matBGFakeCity = engine::Engine::Get().material("BGFakeCity");
  // ResetValue copies this colour into the material, so it has to be set first.
  fog->colorOrigin = {0.4f, 0.5f, 0.6f, 1.0f};
  fog->ResetValue();
  ASSERT_EQ(ChangeHeightFog::Find(), fog);

  // At height 30 a flight would pull the fog start in to 28, so an unchanged 70 shows that the
  // height is ignored outside a flight.
  hero->transform().setPosition({0.0f, 30.0f, 0.0f});
  Modules::statusGame = StatusGame::play;  // not a flight: nothing changes
  fog->FixedUpdate();
  EXPECT_EQ(Render().fogStartDistance, 70.0f);

  // The rows follow the factor 1 - height / 50, held at 0 from 50 upwards. Height 25 halves
  // everything: 70 to 35, 130 to 65, alpha to 0.5. The fog end does not go below 30, while the
  // start and the alpha reach 0.
  const struct {
    float height, start, end, alpha;
  } cases[] = {{0.0f, 70.0f, 130.0f, 1.0f},
               {25.0f, 35.0f, 65.0f, 0.5f},
               {50.0f, 0.0f, 30.0f, 0.0f},
               {80.0f, 0.0f, 30.0f, 0.0f}};
  Modules::statusGame = StatusGame::flyScene;
  for (const auto& c : cases) {
    hero->transform().setPosition({0.0f, c.height, 0.0f});
    fog->FixedUpdate();
    EXPECT_FLOAT_EQ(Render().fogStartDistance, c.start) << c.height;
    EXPECT_FLOAT_EQ(Render().fogEndDistance, c.end) << c.height;
    EXPECT_FLOAT_EQ(fog->matBGFakeCity->color.a, c.alpha) << c.height;
    EXPECT_EQ(glm::vec3(fog->matBGFakeCity->color), glm::vec3(0.4f, 0.5f, 0.6f));
  }
  // The reset must restore the starting values even though the state is still a flight and the
  // hero is still at height 80.
  fog->ResetValue();
  EXPECT_EQ(Render().fogStartDistance, 70.0f);
  EXPECT_EQ(Render().fogEndDistance, 130.0f);
  EXPECT_EQ(fog->matBGFakeCity->color, fog->colorOrigin);
}

TEST_F(SceneryTest, ShadowFollowsTheGroundUnderTheCharacterAndHidesWithoutIt) {
  constexpr int kGround = 9;
  GameObject* holder = Make("ContainMainGame");
  Modules::containMainGame = holder;
  GameObject* ground = Make("Ground");
  ground->setLayer(kGround);
  // The box is 1 high and centred at -0.5, so its top lies at height 0. The shadow is expected 0.1
  // above that.
  ground->transform().setPosition({0.0f, -0.5f, 0.0f});
  ground->AddComponent<engine::BoxCollider>()->size = {20.0f, 1.0f, 20.0f};
  GameObject* roof = Make("Roof");  // on a layer the shadow ignores
  // The roof spans 0.9 to 1.1, between the probe at height 2 and the ground. If the layer mask
  // were not applied, the shadow would land on the roof.
  roof->transform().setPosition({0.0f, 1.0f, 0.0f});
  roof->AddComponent<engine::BoxCollider>()->size = {20.0f, 0.2f, 20.0f};

  GameObject* character = Make("Character", holder);
  GameObject* probe = Make("Hips", character);
  probe->transform().localPosition = {0.0f, 2.0f, 0.0f};
  auto* shadow = character->AddComponent<ShadowFixed>();
  auto blob = std::make_shared<engine::Template>();
  blob->name = "Blob";
  shadow->fakeShadow = blob;
  shadow->pointRaycast = probe;
  // The field is a bit mask of layers, not a layer number, hence the conversion.
  shadow->colliderAllow = static_cast<int>(engine::Layers::Mask(kGround));

  character->transform().setPosition({2.0f, 0.0f, 3.0f});
  Frames(1);
  ASSERT_TRUE(shadow->shadowShow);
  GameObject* copy = shadow->shadowShow.get();
  // The copy hangs under the main game holder and not under the character, so it does not inherit
  // the character's movement and has to be placed anew.
  EXPECT_EQ(copy->transform().parent(), &holder->transform());
  EXPECT_EQ(copy->transform().position(), glm::vec3(2.0f, 0.1f, 3.0f));

  character->transform().setPosition({-4.0f, 0.0f, 5.0f});
  Frames(1);
  EXPECT_EQ(shadow->shadowShow.get(), copy);  // the same copy, moved
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(copy->transform().position(), glm::vec3(-4.0f, 0.1f, 5.0f));

  // The ground reaches 10 units from its centre, so nothing lies below the probe here. The copy is
  // hidden rather than destroyed and comes back with the ground.
  character->transform().setPosition({40.0f, 0.0f, 0.0f});  // past the edge
  Frames(1);
  EXPECT_FALSE(copy->activeSelf());
  character->transform().setPosition({0.0f, 0.0f, 0.0f});
  Frames(1);
  EXPECT_TRUE(copy->activeSelf());

  Modules::statusGame = StatusGame::bonusEffect;
  Frames(1);
  EXPECT_FALSE(copy->activeSelf());

  shadow->RemoveShadow();
  Frames(1);
  EXPECT_FALSE(shadow->shadowShow);
  EXPECT_EQ(engine::Engine::Get().Find("Blob"), nullptr);
}

TEST_F(SceneryTest, OneShotEffectGoesAfterItsParticlesAndTheExtraTime) {
  const struct {
    float timeMore;
    // The lifetime is the particle duration, if there are particles, plus timeMore: 0.5 + 0.25
    // gives 0.75, and without particles 0.25 is left. A negative timeMore keeps the effect for
    // good.
    bool particles;
    float life;  // < 0: stays
  } cases[] = {{0.25f, true, 0.75f}, {0.25f, false, 0.25f}, {0.0f, true, 0.5f}, {-1.0f, true, -1}};
  for (const auto& c : cases) {
    Restart();
    GameObject* effect = Make("Effect");
    // Kept inactive while it is put together, so the component starts with its duration and extra
    // time already set.
    effect->SetActive(false);
    if (c.particles) effect->AddComponent<engine::ParticleSystem>()->duration = 0.5f;
    effect->AddComponent<DestroyParticle>()->timeMore = c.timeMore;
    effect->SetActive(true);
    // The raw pointer may dangle once the effect removes itself, so its survival is checked
    // through the weak handle.
    engine::Weak<GameObject> handle(effect);
    Frames(1, 0.05f);  // starts at 0.05 s
    if (c.particles) {
      EXPECT_TRUE(effect->GetComponent<engine::ParticleSystem>()->isPlaying());
    }
    // For a life of 0.75 the end is 0.8. The loop stops at 0.75, a frame early, where the effect
    // must still exist; three more frames reach 0.9. Subtracting 0.06 and not 0.05 keeps the
    // comparison away from an exact multiple of the step, where rounding could decide.
    const float end = c.life < 0.0f ? 5.0f : 0.05f + c.life;
    while (engine::time().gameTime < end - 0.06) Frames(1, 0.05f);
    EXPECT_TRUE(handle) << c.timeMore << " " << c.particles;
    Frames(3, 0.05f);
    EXPECT_EQ(static_cast<bool>(handle), c.life < 0.0f) << c.timeMore << " " << c.particles;
  }
}

TEST_F(SceneryTest, PooledEffectIsLentOnlyWhenStoppedAndLowEffectsLeaveOutItsParticles) {
  GameObject* pool = Make("PoolOthers");
  Modules::poolOthers = pool;
  auto* high = pool->AddComponent<HighItemsController>();
  GameObject* effect = Make("Effect", pool);
  GameObject* sparks = Make("Sparks", effect);
  auto* particles = sparks->AddComponent<engine::ParticleSystem>();
  particles->duration = 0.5f;
  auto* play = effect->AddComponent<PlayParticle>();
  // With a single effect in the list, a request that arrives while it plays finds no other to use
  // and is dropped.
  high->listParEatItems.emplace_back(effect);

  high->PlayEffectEatItems({1.0f, 0.0f, 2.0f});
  EXPECT_TRUE(play->IsPlay());
  high->PlayEffectEatItems({5.0f, 0.0f, 2.0f});  // busy: stays where it plays
  EXPECT_EQ(effect->transform().position(), glm::vec3(1.0f, 0.0f, 2.0f));
  // 40 frames are about 0.67 s, longer than the 0.5 s of the particles, so the effect is free
  // again.
  Frames(40);
  EXPECT_FALSE(play->IsPlay());

  Modules::reducedEffect = 2;
  high->PlayEffectEatItems({5.0f, 0.0f, 2.0f});
  // At the lowest effect level the effect is still lent and moved; just its particles stay off.
  EXPECT_EQ(effect->transform().position(), glm::vec3(5.0f, 0.0f, 2.0f));
  EXPECT_FALSE(particles->isPlaying());
}

}  // namespace
