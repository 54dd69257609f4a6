// A board of the ranking page built from the service's answers, on a small board template.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Template.h"
#include "game/core/GameContent.h"
#include "game/core/Modules.h"
#include "game/services/ScoreBoardPanel.h"
#include "support/BoardTemplate.h"
#include "support/TestWorld.h"

namespace {

class ScoreBoardPanelTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    RegisterGameComponents();
    auto& engine = engine::Engine::Get();
    model_ = engine::Instantiate(BoardTemplate(), nullptr);
    parent_ = engine.CreateObject("ListCountry");
    loading_ = engine.CreateObject("PanelLoadingC", parent_.get());
    loading_->SetActive(true);
  }

  engine::GameObject* Build(const std::string& answer) {
    ScoreBoardParts parts{model_, parent_, point_, panel_, loading_, pictures_};
    return BuildScoreBoard(parts, answer, nullptr);
  }
  nlohmann::json Shown() const {
    return DescribeScoreBoard(panel_.get(), loading_.get(), pictures_);
  }
  static void Settle() { engine::Engine::Get().Tick(0.02f); }

  engine::Weak<engine::GameObject> model_, parent_, panel_, loading_;
  glm::vec3 point_{0.0f};
  std::vector<std::shared_ptr<const engine::Texture>> pictures_;
};

TEST_F(ScoreBoardPanelTest, RowsTakeTheirRankFromTheAnswerAndOddOnesTheGrey) {
  ASSERT_NE(Build("Ann;Null;900\n\nBo;Null;50\nCy;Null;7\n"), nullptr);
  EXPECT_EQ(panel_->transform().parent(), &parent_->transform());
  EXPECT_EQ(Shown(), nlohmann::json::parse(R"({"built": true, "loading": false, "rows": [
      {"rank": 1, "name": "Ann", "score": "900", "grey": false, "picture": false},
      {"rank": 3, "name": "Bo", "score": "50", "grey": false, "picture": false},
      {"rank": 4, "name": "Cy", "score": "7", "grey": true, "picture": false}]})"));
  EXPECT_EQ(pictures_.size(), 3u);
}

// What a later answer does to a board already built.
TEST_F(ScoreBoardPanelTest, ALaterAnswerReplacesTheBoardOrLeavesIt) {
  struct Case {
    const char* answer;
    bool built;    // a panel shows on the tab afterwards
    bool loading;  // the loading text shows
    size_t rows;
  };
  for (const Case& c : {Case{"Dee;Null;1\n", true, false, 1},
                        Case{"null", true, true, 2},  // the old board stays, loading again
                        Case{"", true, true, 2},
                        // A short row stops the building: the old board is gone, no new one.
                        Case{"Dee;Null;1\nbroken;row\nEd;Null;0\n", false, false, 0}}) {
    SCOPED_TRACE(c.answer);
    if (engine::GameObject* old = panel_.get()) engine::Destroy(old);
    panel_ = nullptr;
    Settle();
    loading_->SetActive(true);
    ASSERT_NE(Build("Ann;Null;900\nBo;Null;50\n"), nullptr);
    Build(c.answer);
    Settle();
    const nlohmann::json shown = Shown();
    EXPECT_EQ(shown["built"], c.built);
    EXPECT_EQ(shown["loading"], c.loading);
    EXPECT_EQ(shown["rows"].size(), c.rows);
    EXPECT_EQ(parent_->transform().children().size(), c.built ? 2u : 1u);  // loading + board
  }
}

}  // namespace
