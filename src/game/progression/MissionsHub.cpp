// The hub's side of missions and challenges: the active record read into the run's progress,
// and the two in-run panels that show it.
#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/Text.h"
#include "engine/Transform.h"
#include "engine/UI.h"
#include "game/core/Modules.h"
#include "game/progression/MissionRecords.h"

namespace {

constexpr glm::vec4 kLetterCollected{1.0f, 0.92f, 0.016f, 1.0f};
constexpr glm::vec4 kLetterToCollect{0.0f, 40.0f / 255.0f, 70.0f / 255.0f, 1.0f};

// A missing root, path or component all give null, so one test is enough for the caller and a
// panel without that child is simply left alone.
template <class C>
C* ComponentAt(engine::GameObject* root, std::string_view path) {
  engine::Transform* node = root ? root->transform().Find(path) : nullptr;
  return node ? node->gameObject().GetComponent<C>() : nullptr;
}

}  // namespace

// Loads the run's mission counters from the active record and sets the progress back to 0. With no
// active record the counters keep their values. The missions dialog calls this through its kind's
// reset, after writing dataMissionsUse.
void Modules::ResetMissions() {
  if (dataMissionsUse.empty()) return;
  const auto record = ParseMissionRecord(dataMissionsUse);
  if (!record) {
    // Kept from a game whose lists were longer, or damaged: it could never be completed.
    engine::Log::Warning("missions: the active record \"", dataMissionsUse,
                         "\" is not one this game reads; dropped");
    dataMissionsUse = "";
    // Saved at once, so that the dropped record does not come back from the saved data.
    SaveDataMissions();
    return;
  }
  indexItemMissions = record->kind;
  totalItemMissions = record->count;
  indexBonusMissions = record->rewardKind;
  totalBonusMissions = record->rewardAmount;
  runItemMissions = 0;
}

// Takes the word's letters as those to collect and forgets the ones collected so far. The bonus
// amount is drawn here, anew at each reset: a record ending in "100,200" gives 100 to 199.
void Modules::ResetChallenge() {
  if (dataChallengeUse.empty()) return;
  const auto record = ParseChallengeRecord(dataChallengeUse);
  if (!record) {
    engine::Log::Warning("challenge: the active record \"", dataChallengeUse,
                         "\" is not one this game reads; dropped");
    dataChallengeUse = "";
    SaveDataChallenge();
    return;
  }
  listTextRequire = record->letters;
  listTextColect.clear();
  indexBonusChallenge = record->rewardKind;
  totalBonusChallenge = engine::random().Range(record->rewardLow, record->rewardHigh);
}

void Modules::UpdateValueMissions() {
  engine::GameObject* panel = panelMissions.get();
  if (!panel) return;
  // A negative index becomes a huge number in the cast, so this one comparison covers both ends of
  // the list. The progress text below is written whether or not the icon is.
  if (auto* icon = ComponentAt<engine::Image>(panel, "IconMissions");
      icon && static_cast<std::size_t>(indexItemMissions) < listMissions.size())
    icon->sprite = listMissions[static_cast<std::size_t>(indexItemMissions)].icon;
  if (auto* text = ComponentAt<engine::Text>(panel, "TextMissions/TextMissions"))
    text->text = std::to_string(runItemMissions) + "/" + std::to_string(totalItemMissions);
}

// One label a letter, the first one the "Text" child itself, the others copies of it side by
// side; the panel takes the width of the word.
void Modules::UpdateValueChallenge() {
  engine::GameObject* panel = panelChallenge.get();
  engine::Transform* content = panel ? panel->transform().Find("Content") : nullptr;
  engine::Transform* first = content ? content->Find("Text") : nullptr;
  if (!first) return;
  // Removes the copies made for an earlier word; the "Text" child stays, being the model for the
  // new ones.
  for (engine::Transform* child : content->children()) {
    if (child->gameObject().name() != "Text") engine::Destroy(&child->gameObject());
  }
  engine::GameObject& model = first->gameObject();
  auto* rect = model.GetComponent<engine::UIRect>();
  const float width = rect ? rect->sizeDelta.x : 0.0f;
  const float count = static_cast<float>(listTextRequire.size());
  for (std::size_t i = 0; i < listTextRequire.size(); ++i) {
    engine::GameObject* label =
        i == 0 ? &model
               : engine::Instantiate(&model, model.transform().position(),
                                     model.transform().rotation(), &content->gameObject());
    if (!label) break;
    if (i > 0) label->setName("Letter");  // only the first keeps the name that survives
    // Centres the word on the panel: three letters of width 40 stand at -40, 0 and 40.
    if (auto* place = label->GetComponent<engine::UIRect>())
      place->anchoredPosition.x = (static_cast<float>(i) - 0.5f * (count - 1.0f)) * width;
    if (auto* text = label->GetComponent<engine::Text>()) {
      text->text = listTextRequire[i];
      // Progress is a count from the front of the word: with two letters of "CAT" collected, C and
      // A take the collected colour and T does not.
      text->color = i < listTextColect.size() ? kLetterCollected : kLetterToCollect;
    }
  }
  // Adds a letter's width on each side: three letters of width 40 give 200. An empty word still
  // counts as one letter, giving 120.
  if (auto* frame = panel->GetComponent<engine::UIRect>())
    frame->sizeDelta.x = std::max(count, 1.0f) * width + 2.0f * width;
}
