// The missions and challenge dialogs against a fake web client that answers when the test says
// so: which answers are offered, accepting and cancelling, and the wait for a slow answer.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "game/core/Modules.h"
#include "game/progression/ChallengeController.h"
#include "game/progression/MissionsController.h"
#include "support/RecordingHttp.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// Fields are split by semicolons: the third is the kind (2), the fourth the count (10), the fifth
// the reward kind (0) and the sixth the reward amount (250).
constexpr const char* kMission = "1;Sneaker run;2;10;0;250";

class MissionDialogTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    // The client is given the address of sent_ and records through it, so a test can inspect a
    // request and finish it later by hand.
    engine::Engine::Get().SetHttpClient(std::make_unique<RecordingHttp>(&sent_));
    Modules::SetServiceAddress("http://scores.test/");
    // The sizes are what matter here: a record's kind and reward are indices that must lie within
    // these lists. With five entries each, kind 2 and reward 0 pass, while kind 5 and reward 7 are
    // refused.
    Modules::listMissions.assign(5, {});
    Modules::listIconBonus.assign(5, nullptr);
  }

  // A dialog of that kind with every part the scene gives it.
  template <class Dialog>
  Dialog* Make() {
    auto& engine = engine::Engine::Get();
    auto* dialog = engine.CreateObject("Controller")->AddComponent<Dialog>();
    GameObject* box = engine.CreateObject("Box");
    dialog->messageBox = box;
    dialog->parentContent = engine.CreateObject("Content", box);
    auto label = [&](const char* name) {
      return engine.CreateObject(name, box)->template AddComponent<engine::Text>();
    };
    dialog->textTitle = label("Title");
    dialog->textInfo = label("Info");
    dialog->textNote = label("Note");
    dialog->textNoContent = label("NoContent");
    GameObject* button = engine.CreateObject("Button", box);
    dialog->imageButApplyCancel = button->AddComponent<engine::Image>();
    dialog->textApplyCancel = engine.CreateObject("Text", button)->AddComponent<engine::Text>();
    return dialog;
  }

  // The float sum in t can round so that one frame more or less runs, so tests should leave some
  // slack instead of relying on an exact frame count.
  void Seconds(float seconds) {
    for (float t = 0; t < seconds; t += 0.02f) engine::Engine::Get().Tick(0.02f);
  }
  // Finishes the latest request, then runs frames for 0.2 s so the dialog can pick the result up.
  // A failed ASSERT leaves only this helper, not the calling test.
  void Answer(const std::string& text, const std::string& failure = "") {
    ASSERT_FALSE(sent_.empty());
    sent_.back().request->Finish(text, failure);
    Seconds(0.2f);
  }
  static std::string Button(const MissionDialog& dialog) { return dialog.textApplyCancel->text; }
  static bool NoContent(const MissionDialog& dialog) {
    return dialog.textNoContent->gameObject().activeSelf();
  }

  std::vector<RecordingHttp::Sent> sent_;
};

TEST_F(MissionDialogTest, EachDialogAsksForItsOwnTable) {
  Make<MissionsController>()->StartShowMessage(true);
  Make<ChallengeController>()->StartShowMessage(true);
  ASSERT_EQ(sent_.size(), 2u);
  EXPECT_EQ(sent_[0].url, "http://scores.test/GetMissions.php");
  EXPECT_EQ(sent_[0].fields,
            (std::vector<std::pair<std::string, std::string>>{{"table", "MissionsiRun"}}));
  EXPECT_EQ(sent_[1].url, "http://scores.test/GetChallenge.php");
  EXPECT_EQ(sent_[1].fields,
            (std::vector<std::pair<std::string, std::string>>{{"table", "ChallengeiRun"}}));
}

// Offered means three things together: the no-content label is off, the raw answer is kept in
// dataMissionsNew, and nothing is accepted yet.
TEST_F(MissionDialogTest, OnlyAWellFormedRecordNotDoneTodayIsOffered) {
  struct Case {
    const char* why;
    std::string answer;
    std::string failure;
    bool newDay;
    bool offered;
  };
  // The malformed and failed answers run with newDay true, so the done-today rule cannot be what
  // refuses them. The last two rows send the same finished record and differ only in newDay, which
  // alone turns the refusal into an offer.
  const std::vector<Case> cases = {
      {"a record", kMission, "", false, true},
      {"no record today", "null", "", true, false},
      {"empty", "", "", true, false},
      {"failed request", kMission, "connection refused", true, false},
      {"five fields", "1;a;2;10;0", "", true, false},
      {"kind outside the list", "1;a;5;10;0;250", "", true, false},
      {"reward outside the list", "1;a;2;10;7;250", "", true, false},
      {"done today", "1;Done;0;1;0;100", "", false, false},
      {"done yesterday", "1;Done;0;1;0;100", "", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // These fields are static and outlive each dialog, so every case has to set them again or it
    // would see the previous case's record.
    Modules::dataMissionsUse = Modules::dataMissionsNew = "";
    Modules::dataMissionsOld = "1;Done;0;1;0;100";
    Modules::newMissions = c.newDay;
    // With this on, the fetched record could be accepted at once, and the check for an untouched
    // dataMissionsUse would fail.
    Modules::autoGetMissions = false;
    auto* dialog = Make<MissionsController>();
    dialog->StartShowMessage(true);
    Answer(c.answer, c.failure);
    EXPECT_EQ(NoContent(*dialog), !c.offered);
    EXPECT_EQ(Modules::dataMissionsNew, c.offered ? c.answer : "");
    EXPECT_EQ(Button(*dialog), "Accept");
    EXPECT_EQ(Modules::dataMissionsUse, "") << "nothing is accepted without a tap";
  }
}

TEST_F(MissionDialogTest, AcceptAndCancelFollowTheButton) {
  Modules::newMissions = true;
  auto* dialog = Make<MissionsController>();
  dialog->StartShowMessage(true);
  Answer(kMission);
  // The first one fetched is taken at once; later ones wait for the tap.
  EXPECT_EQ(Modules::dataMissionsUse, kMission);
  EXPECT_EQ(Modules::totalItemMissions, 10);
  EXPECT_EQ(Button(*dialog), "Cancel");

  // Cancelling clears the accepted record and sends a second request. Its answer is the same
  // record, but this time it is only offered.
  dialog->ButtonApplyCancelClick();
  EXPECT_EQ(Modules::dataMissionsUse, "");
  ASSERT_EQ(sent_.size(), 2u) << "a cancel fetches again";
  Answer(kMission);
  EXPECT_EQ(Modules::dataMissionsUse, "");
  EXPECT_EQ(Button(*dialog), "Accept");
  EXPECT_FALSE(NoContent(*dialog));

  dialog->ButtonApplyCancelClick();
  EXPECT_EQ(Modules::dataMissionsUse, kMission);
  EXPECT_EQ(Button(*dialog), "Cancel");

  // Still the cancel button after the language changed under it.
  Modules::indexLanguage = 1;
  // Changing the language does not rewrite the label, so the tap must act on the dialog's state
  // and not on the text shown. Only after the tap is the label written in the new language.
  EXPECT_EQ(Button(*dialog), "Cancel");
  dialog->ButtonApplyCancelClick();
  EXPECT_EQ(Modules::dataMissionsUse, "");
  EXPECT_EQ(Button(*dialog), AllLanguages::menuApply[1]);

  // Nothing to take: the button closes the dialog.
  Answer("null");
  ASSERT_TRUE(NoContent(*dialog));
  dialog->ButtonApplyCancelClick();
  EXPECT_FALSE(dialog->messageBox->activeSelf());
  EXPECT_EQ(sent_.size(), 3u);
}

// Running past maxTime shows the no-content label but leaves the request open. The late answer is
// still used, and the count of one request proves that no retry was sent.
TEST_F(MissionDialogTest, ASlowAnswerIsAwaitedWithoutAskingAgain) {
  Modules::newChallenge = true;
  auto* dialog = Make<ChallengeController>();
  dialog->StartShowMessage(true);
  Seconds(dialog->maxTime + 5.0f);
  EXPECT_TRUE(NoContent(*dialog));
  Answer("1;Word;RUN;0;300,600");
  EXPECT_EQ(sent_.size(), 1u);
  EXPECT_EQ(Modules::dataChallengeUse, "1;Word;RUN;0;300,600");
  EXPECT_EQ(Modules::listTextRequire, (std::vector<std::string>{"R", "U", "N"}));
  EXPECT_GE(Modules::totalBonusChallenge, 300);
  // The upper end is excluded: "300,600" gives a bonus from 300 to 599.
  EXPECT_LT(Modules::totalBonusChallenge, 600);
}

}  // namespace
