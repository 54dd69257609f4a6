#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Http.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "game/ui/AllLanguages.h"

// What the missions dialog and the challenge dialog share: fetching the day's record from the
// service, showing it, and accepting or cancelling it. Each kind names its hub fields, its
// request and its texts; the dialog's look is the scene's.
class MissionDialog : public engine::Component {
 public:
  engine::Weak<engine::GameObject> messageBox;     // the dialog
  engine::Weak<engine::GameObject> parentContent;  // the record's display
  engine::Weak<engine::Image> imageButApplyCancel;
  engine::Weak<engine::Text> textApplyCancel;
  glm::vec4 colorApply{0.2f, 0.65f, 0.3f, 1.0f};
  glm::vec4 colorCancel{0.8f, 0.25f, 0.25f, 1.0f};
  float requestTime = 0.1f;
  float maxTime = 10.0f;
  engine::Weak<engine::Text> textTitle;
  engine::Weak<engine::Text> textInfo;
  engine::Weak<engine::Text> textNote;
  engine::Weak<engine::Text> textNoContent;

  void Awake() override;

  // Refreshes the dialog: the active record with Cancel, or a new fetch.
  void StartShowMessage(bool updateLanguage);
  void UpdateLanguage();
  void HandleFailLoad();
  virtual void SetValueContent(const std::string& record) = 0;
  void ButtonApplyCancelClick();
  void ButtonCloseClick();

  // For the state dump: shown or not, the record on show, the button's caption, whether the
  // no-content text shows and whether a fetch is waiting for its answer.
  nlohmann::json DescribeState() const;

 public:
  // What tells the two dialogs apart.
  struct Kind {
    const char* name;            // for the log
    const char* table;           // the request's "table"
    const char* fetchOperation;  // the timed routine, "GetValueMissions"
    std::string* dataUse;
    std::string* dataNew;
    std::string* dataOld;
    bool* fresh;  // a new day since the last completion
    bool* autoGet;
    const std::string* link;
    void (*saveUse)();
    void (*reset)();
    bool (*readable)(std::string_view record);
    const AllLanguages::Texts* title;
    const AllLanguages::Texts* info;
    const AllLanguages::Texts* note;
    const AllLanguages::Texts* noContent;
  };

 protected:
  explicit MissionDialog(const Kind& kind) : kind_(kind) {}

  void StartFetch();
  // Takes the fetched record as the active one (GetNewMissions / GetNewChallenge).
  void AcceptNew();

 private:
  void PollFetch();
  void TakeAnswer(const std::string& body);
  void ShowRecord(const std::string& record);
  void SetButton(bool cancel);
  bool ShowsCancel() const;
  void Close();

  const Kind& kind_;
  std::shared_ptr<engine::HttpRequest> request_;
  float elapsed_ = 0.0f;
  std::string waitOperation_;
};
