/*
 * Checks how a MagnetController picks coins and how the MoveToMagnet part it adds brings them in.
 * A scan takes a coin off its row, disables its collider and sends it to the target; on arrival it
 * is counted in Modules::coinPlayer, reset and put back hidden in its row. Most tests use a bare
 * object as the hero and wait with RunUntil until a pull has begun, then change something or let
 * it finish. Ending a pull early must put things back without counting the coin.
 */
#include <string>

#include "HeroFixture.h"
#include "engine/Text.h"
#include "game/runner/MagnetController.h"
#include "game/track/ItemInformation.h"

namespace {

class MagnetTest : public HeroTest {
 protected:
  // The base SetUp has to come first, since it prepares the world in which the segment and row are
  // created.
  void SetUp() override {
    HeroTest::SetUp();
    segment_ = engine::Engine::Get().CreateObject("Segment");
    row_ = engine::Engine::Get().CreateObject("Row", segment_);
  }

  // A pickup of the row, as the segments lay them out: a trigger with its model as first child.
  ItemInformation* Coin(glm::vec3 local, TypeItems kind = TypeItems::coin) {
    engine::GameObject* coin = engine::Engine::Get().CreateObject("Coin", row_);
    coin->transform().localPosition = local;
    auto* trigger = coin->AddComponent<engine::BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = glm::vec3(1.2f);
    // Has to be the first child: the tests hide child 0 to mark a coin as already taken.
    engine::Engine::Get().CreateObject("Model", coin);
    auto* item = coin->AddComponent<ItemInformation>();
    item->typeItem = kind;
    return item;
  }

  // A stand-in for the hero when only its position matters.
  engine::GameObject* Runner(glm::vec3 at) {
    engine::GameObject* hero = engine::Engine::Get().CreateObject("Runner");
    hero->transform().localPosition = at;
    // Registered here so that code looking up the hero through Modules finds this object. The test
    // with a real hero does the same by hand.
    Modules::mainCharacter = hero;
    return hero;
  }

  // The model is a child of the holder, so the source moves along with the hero. The fields are
  // set before the first frame, so the first scan already uses them.
  MagnetController* Source(TypeMagnet type, engine::GameObject* holder, glm::vec3 local,
                           float radius = 10.0f, float speed = 0.5f) {
    engine::GameObject* model = engine::Engine::Get().CreateObject("Model", holder);
    model->transform().localPosition = local;
    auto* source = model->AddComponent<MagnetController>();
    source->typeMagnet = type;
    source->radiusMagnet = radius;
    source->speedMove = speed;
    return source;
  }

  // Having this part is the sign that a coin is in flight. It is null before the pull and again
  // once it has ended.
  static MoveToMagnet* PullOf(const ItemInformation* coin) {
    return coin->gameObject().GetComponent<MoveToMagnet>();
  }

  // The condition is tested before each frame, so nothing runs if it already holds. After
  // maxFrames it is tested once more, and a timeout comes back as false for the caller to assert
  // on.
  template <class Done>
  bool RunUntil(Done done, int maxFrames = 200) {
    for (int i = 0; i < maxFrames && !done(); ++i) Frames(1);
    return done();
  }

  // A coin whose pull is over: back in its row where it was, reset, hidden, takeable again.
  void ExpectPutBack(const ItemInformation* coin, glm::vec3 local) {
    const engine::GameObject& object = coin->gameObject();
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(object.transform().parent(), &row_->transform());
    // Compared in the row's own space, so the check also holds after the segment has moved.
    EXPECT_NEAR(glm::distance(object.transform().localPosition, local), 0.0f, 1e-5f);
    EXPECT_FALSE(coin->pulledByMagnet);
    EXPECT_FALSE(coin->startNow);
    EXPECT_TRUE(object.GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(PullOf(coin), nullptr);
  }

  // Starts the next case afresh with a new segment and row. Pointers to objects of the previous
  // case must not be used afterwards.
  void Reset() {
    TearDown();
    SetUp();
  }

  engine::GameObject* segment_ = nullptr;
  engine::GameObject* row_ = nullptr;
};

TEST_F(MagnetTest, MagnetPullsEveryCoinInRangeAndCountsEachOnce) {
  // A fast pull must land too, not swing round the magnet.
  for (const float speed : {0.5f, 5.0f}) {
    SCOPED_TRACE(speed);
    engine::GameObject* labelObject = engine::Engine::Get().CreateObject("TextCoin");
    Modules::textCoinPlay = labelObject->AddComponent<engine::Text>();
    engine::GameObject* hero = Runner({0, 0, 0});
    MagnetController* magnet = Source(TypeMagnet::magnet, hero, {0, 2, 0}, 10.0f, speed);
    // Measured from the magnet at (0, 2, 0) with radius 10: side is 9.06 away and ahead 6.08, both
    // in range, while far is 14.04 away. The taken coin and the key are only 3.16 away and must be
    // left for other reasons.
    const glm::vec3 side{9, 1, 0}, ahead{0, 1, 6}, far{0, 1, 14}, taken{0, 1, 3}, key{3, 1, 0};
    ItemInformation* sideCoin = Coin(side);
    ItemInformation* aheadCoin = Coin(ahead);
    ItemInformation* farCoin = Coin(far);
    ItemInformation* takenCoin = Coin(taken);
    takenCoin->transform().GetChild(0)->gameObject().SetActive(false);
    ItemInformation* keyItem = Coin(key, TypeItems::key);
    // Set by hand so that finding startNow false in ExpectPutBack proves a reset.
    for (ItemInformation* item : {sideCoin, aheadCoin, farCoin, takenCoin, keyItem})
      item->startNow = true;

    ASSERT_TRUE(RunUntil([&] { return PullOf(sideCoin) != nullptr; }));
    // In flight: off the track, out of the hero's reach, heading for the magnet.
    EXPECT_EQ(sideCoin->transform().parent(), nullptr);
    EXPECT_TRUE(sideCoin->pulledByMagnet);
    EXPECT_FALSE(sideCoin->gameObject().GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(PullOf(sideCoin)->myMagnet.get(), &magnet->gameObject());
    EXPECT_EQ(PullOf(sideCoin)->speedMove, speed);
    EXPECT_NE(PullOf(aheadCoin), nullptr);

    Frames(100);
    // Only the side and ahead coins count, once each, and the label shows the same number.
    EXPECT_EQ(Modules::coinPlayer, 2);
    EXPECT_EQ(Modules::textCoinPlay->text, "2");
    ExpectPutBack(sideCoin, side);
    ExpectPutBack(aheadCoin, ahead);
    for (ItemInformation* left : {farCoin, takenCoin, keyItem}) {
      EXPECT_TRUE(left->gameObject().activeSelf());
      EXPECT_EQ(left->transform().parent(), &row_->transform());
      EXPECT_FALSE(left->pulledByMagnet);
      EXPECT_EQ(PullOf(left), nullptr);
    }
    Reset();
  }
}

TEST_F(MagnetTest, CoinCatchesUpWithAMagnetOnTheMove) {
  // The hero rises faster than the reach at which a coin counts.
  engine::GameObject* hero = Runner({0, 0, 0});
  Source(TypeMagnet::magnet, hero, {0, 2, 0});
  Coin({0, 1, 3});
  // The magnet climbs 0.3 per frame, three times the default radiusEnd of 0.1, for 12 units in
  // all.
  for (int i = 0; i < 40; ++i) {
    hero->transform().localPosition.y += 0.3f;
    Frames(1);
  }
  EXPECT_EQ(Modules::coinPlayer, 1);
}

TEST_F(MagnetTest, ScanRunsAtMostEveryTenthOfASecond) {
  MagnetController* magnet = Source(TypeMagnet::magnet, Runner({0, 0, 0}), {0, 2, 0});
  ASSERT_TRUE(RunUntil([&] { return magnet->oldTime > 0.0f; }));
  const float lastScan = magnet->oldTime;
  // Created just after a scan, so only the next scan can find it.
  ItemInformation* coin = Coin({0, 1, 5});
  // Four frames stay under the 0.1 s interval and the fifth reaches it. An unchanged oldTime shows
  // that no scan ran in between.
  Frames(4);  // 0.08 s
  EXPECT_EQ(PullOf(coin), nullptr);
  EXPECT_EQ(magnet->oldTime, lastScan);
  Frames(1);
  EXPECT_NE(PullOf(coin), nullptr);
  EXPECT_NEAR(magnet->oldTime, lastScan + 0.1f, 1e-4f);
}

TEST_F(MagnetTest, ShoesAndBoardOnlyCatchCoinsUnderAndBehindInTheirLane) {
  struct Case {
    const char* name;
    TypeMagnet type;
    glm::vec3 hero;
    glm::vec3 coin;
    bool magnetOn;
    bool sneakersOn;
    bool pulled;
  };
  const glm::vec3 jumping{0, 6, 0};
  // The last three values are magnetOn, sneakersOn and pulled. Refused coins are still within the
  // radius of 8: the one ahead is 5.39 away and the one in the next lane 7.14, so it is their
  // place that rules them out, not the distance. The magnet overrides sneakers and board, and the
  // sneakers override the board.
  const Case cases[] = {
      {"sneakers, coin under and behind", TypeMagnet::sneaker, jumping, {0, 1, -1}, 0, 0, 1},
      {"sneakers, coin at the lane's edge", TypeMagnet::sneaker, jumping, {0.5f, 1, -1}, 0, 0, 1},
      {"sneakers, coin ahead", TypeMagnet::sneaker, jumping, {0, 1, 2}, 0, 0, 0},
      {"sneakers, coin in the next lane", TypeMagnet::sneaker, jumping, {5, 1, -1}, 0, 0, 0},
      {"sneakers, hero on the ground", TypeMagnet::sneaker, {0, 0, 0}, {0, 1, -1}, 0, 0, 0},
      {"sneakers while the magnet is on", TypeMagnet::sneaker, jumping, {0, 1, -1}, 1, 0, 0},
      {"board, coin under and behind", TypeMagnet::hoverboard, jumping, {0, 1, -1}, 0, 0, 1},
      {"board while the sneakers are on", TypeMagnet::hoverboard, jumping, {0, 1, -1}, 0, 1, 0},
      {"board while the magnet is on", TypeMagnet::hoverboard, jumping, {0, 1, -1}, 1, 0, 0},
      {"magnet takes a coin ahead", TypeMagnet::magnet, jumping, {0, 1, 2}, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Modules::useMagnet = c.magnetOn;
    Modules::usePower = c.sneakersOn;
    engine::GameObject* hero = Runner(c.hero);
    MagnetController* source = Source(c.type, hero, {0, 0, 0}, 8.0f);
    ItemInformation* coin = Coin(c.coin);
    // 0.12 s, enough for a scan at the 0.1 s interval.
    Frames(6);
    // An assertion that stops the test, because the target check below reads through PullOf.
    ASSERT_EQ(PullOf(coin) != nullptr, c.pulled);
    if (c.pulled) {
      // The weak sources pull to the hero itself, the magnet to its own model.
      engine::GameObject* target = c.type == TypeMagnet::magnet ? &source->gameObject() : hero;
      EXPECT_EQ(PullOf(coin)->myMagnet.get(), target);
    }
    Reset();
  }
}

TEST_F(MagnetTest, PulledCoinPassingThroughTheHeroIsCountedOnce) {
  FlatGround();
  MakeHero();
  Modules::mainCharacter = &hero_->gameObject();
  int takenByHero = 0;
  // The comparison adds 1 for a coin and 0 for other kinds, so this counts coins the hero picks up
  // by touch.
  hero_->onRunFunctionItem = [&](TypeItems kind, float) { takenByHero += kind == TypeItems::coin; };
  Source(TypeMagnet::magnet, &hero_->gameObject(), {0, 2, 0}, 10.0f, 0.3f);
  const glm::vec3 start{0, 1, 20};
  ItemInformation* coin = Coin(start);
  // The track carries the coin at the hero until the magnet takes it off.
  for (int i = 0; i < 120; ++i) {
    // The coin starts 20 ahead, outside the radius of 10, and comes 0.4 closer per frame. The full
    // 48 units would carry it well past the hero.
    segment_->transform().localPosition.z -= 0.4f;
    Frames(1);
  }
  EXPECT_EQ(takenByHero, 0);
  EXPECT_EQ(Modules::coinPlayer, 1);
  // The segment has moved on, yet the coin returns to its old place within the row and so travels
  // with it.
  ExpectPutBack(coin, start);
}

TEST_F(MagnetTest, CoinInFlightIsDroppedUncountedWhenItsRunOrPickupEnds) {
  using End = void (*)(ItemInformation*, MagnetController*);
  struct Case {
    const char* name;
    End end;
    // False when the ItemInformation itself is destroyed. The coin pointer is then dead and only
    // its game object can be checked.
    bool pickupLives;
  };
  const Case cases[] = {
      {"run over",
       [](ItemInformation*, MagnetController*) { Modules::statusGame = StatusGame::over; }, true},
      {"magnet taken off the hero",
       [](ItemInformation*, MagnetController* m) { engine::Destroy(&m->gameObject()); }, true},
      {"hidden by the track",
       [](ItemInformation* c, MagnetController*) { c->gameObject().SetActive(false); }, true},
      {"laid out again by its segment",
       [](ItemInformation* c, MagnetController*) {
         c->transform().GetChild(0)->gameObject().SetActive(false);
       },
       true},
      {"pickup part removed", [](ItemInformation* c, MagnetController*) { engine::Destroy(c); },
       false},
  };
  const glm::vec3 start{0, 1, 8};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A slow pull, a tenth of the helper's usual speed, keeps the coin in flight for the few
    // frames around the ending.
    MagnetController* magnet =
        Source(TypeMagnet::magnet, Runner({0, 0, 0}), {0, 2, 0}, 10.0f, 0.05f);
    ItemInformation* coin = Coin(start);
    // Taken before the ending runs, since one case destroys the part that coin points to.
    engine::GameObject& object = coin->gameObject();
    ASSERT_TRUE(RunUntil([&] { return PullOf(coin) != nullptr; }));
    Frames(2);
    c.end(coin, magnet);
    Frames(3);
    EXPECT_EQ(Modules::coinPlayer, 0);
    if (c.pickupLives) {
      ExpectPutBack(coin, start);
    } else {
      // Even without its pickup part the object must go back to its row, hidden and with the pull
      // removed.
      EXPECT_FALSE(object.activeSelf());
      EXPECT_EQ(object.transform().parent(), &row_->transform());
      EXPECT_EQ(object.GetComponent<MoveToMagnet>(), nullptr);
    }
    Reset();
  }
}

TEST_F(MagnetTest, DestroyingTheCoinOrItsSegmentInFlightIsSafe) {
  for (const bool coinDestroyed : {false, true}) {
    SCOPED_TRACE(coinDestroyed ? "coin destroyed in flight" : "segment destroyed in flight");
    Source(TypeMagnet::magnet, Runner({0, 0, 0}), {0, 2, 0});
    ItemInformation* coin = Coin({0, 1, 8});
    // A weak handle turns null when the object is destroyed, where a raw pointer would dangle.
    const engine::Weak<engine::GameObject> object(&coin->gameObject());
    ASSERT_TRUE(RunUntil([&] { return PullOf(coin) != nullptr; }));
    // A coin in flight hangs outside the segment, so destroying the segment does not stop the
    // pull: the coin still lands and counts, then goes away as its row no longer exists. A coin
    // destroyed in flight counts nothing.
    engine::Destroy(coinDestroyed ? object.get() : segment_);
    Frames(40);
    EXPECT_EQ(object.get(), nullptr);
    EXPECT_EQ(Modules::coinPlayer, coinDestroyed ? 0 : 1);
    Reset();
  }
}

TEST_F(MagnetTest, SecondSourceLeavesACoinAlreadyInFlight) {
  engine::GameObject* hero = Runner({0, 0, 0});
  MagnetController* first = Source(TypeMagnet::magnet, hero, {0, 2, 0});
  // The coin is equally far from both sources, about 5.2, so distance gives the second one no
  // reason to hold back.
  Source(TypeMagnet::magnet, hero, {2, 2, 0});
  ItemInformation* coin = Coin({1, 1, 5});
  ASSERT_TRUE(RunUntil([&] { return PullOf(coin) != nullptr; }));
  // Longer than the 0.1 s scan interval. The coin must keep its first target and later be counted
  // once, not twice.
  Frames(6);  // the second source has scanned since
  ASSERT_NE(PullOf(coin), nullptr);
  EXPECT_EQ(PullOf(coin)->myMagnet.get(), &first->gameObject());
  Frames(60);
  EXPECT_EQ(Modules::coinPlayer, 1);
}

TEST_F(MagnetTest, SceneValuesOutOfRangeKeepTheirDefaults) {
  struct Case {
    const char* fields;
    TypeMagnet type;
    float radius;
    float speed;
    float end;
  };
  // The type may be given by name or number, and an unknown name or number gives magnet. A speed
  // of 0 or less and a negative radius are refused, but a radiusEnd of 0 is accepted. Fields left
  // out keep 10, 0.1 and 0.1.
  const Case cases[] = {
      {R"({"typeMagnet": "hoverboard", "radiusMagnet": 4, "radiusEnd": 0})", TypeMagnet::hoverboard,
       4.0f, 0.1f, 0.0f},
      {R"({"typeMagnet": 1, "speedMove": 0.6})", TypeMagnet::sneaker, 10.0f, 0.6f, 0.1f},
      {R"({"typeMagnet": "lamp", "speedMove": 0, "radiusEnd": -1, "radiusMagnet": -3})",
       TypeMagnet::magnet, 10.0f, 0.1f, 0.1f},
      {R"({"typeMagnet": 7, "speedMove": -2})", TypeMagnet::magnet, 10.0f, 0.1f, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    engine::GameObject* model = engine::Engine::Get().CreateObject("Model");
    auto* source = model->AddComponent<MagnetController>();
    source->ReadFields(engine::FieldReader(nlohmann::json::parse(c.fields), model, "test"));
    EXPECT_EQ(source->typeMagnet, c.type);
    EXPECT_EQ(source->radiusMagnet, c.radius);
    EXPECT_EQ(source->speedMove, c.speed);
    EXPECT_EQ(source->radiusEnd, c.end);
  }
}

}  // namespace
