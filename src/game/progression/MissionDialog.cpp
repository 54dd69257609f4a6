/*
 * Takes one daily record from the service to the run, through the hub fields that kind_ points at.
 * StartShowMessage shows the active record or starts a fetch, PollFetch re-invokes itself until
 * the request is done, TakeAnswer checks the body and offers it as dataNew, and AcceptNew copies
 * it to dataUse, saves it and resets the run's progress. The apply/cancel button keeps no flag:
 * its caption decides what a click does. Awake must come before a fetch, since it names and
 * defines the timed operations.
 */
#include "game/progression/MissionDialog.h"

#include <algorithm>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/Modules.h"

namespace {

void Show(const engine::Weak<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

bool Shown(const engine::Weak<engine::GameObject>& object) {
  const engine::GameObject* o = object.get();
  return o && o->activeInHierarchy();
}

void Write(const engine::Weak<engine::Text>& label, const std::string& text, bool secondFont) {
  if (engine::Text* l = label.get()) {
    l->text = text;
    l->secondFont = secondFont;
  }
}

engine::GameObject* ObjectOf(const engine::Weak<engine::Text>& label) {
  engine::Text* l = label.get();
  return l ? &l->gameObject() : nullptr;
}

}  // namespace

void MissionDialog::Awake() {
  waitOperation_ = std::string(kind_.fetchOperation) + "Wait";
  DefineOperation(kind_.fetchOperation, [this] { StartFetch(); });
  DefineOperation(waitOperation_, [this] { PollFetch(); });
  DefineOperation("ButtonApplyCancelClick", [this] { ButtonApplyCancelClick(); });
  DefineOperation("ButtonCloseClick", [this] { ButtonCloseClick(); });
}

void MissionDialog::StartShowMessage(bool updateLanguage) {
  if (updateLanguage) UpdateLanguage();
  // Start from the empty look, so that the no-content text stands while a fetch runs; ShowRecord
  // reverses it when there is a record.
  HandleFailLoad();
  if (kind_.dataUse->empty()) {
    StartFetch();
    // autoGet is left untouched on this path, because TakeAnswer reads it when the answer arrives.
    return;
  }
  *kind_.autoGet = false;
  ShowRecord(*kind_.dataUse);
  SetButton(true);
  kind_.reset();
}

void MissionDialog::UpdateLanguage() {
  Write(textTitle, kind_.title->Now(), false);
  Write(textInfo, kind_.info->Now(), true);
  Write(textNote, kind_.note->Now(), true);
  Write(textNoContent, kind_.noContent->Now(), false);
  SetButton(!kind_.dataUse->empty());
}

void MissionDialog::HandleFailLoad() {
  SetButton(false);
  // The display of an earlier record would otherwise show through the no-content text.
  Show(parentContent, false);
  if (engine::GameObject* text = ObjectOf(textNoContent)) text->SetActive(true);
}

void MissionDialog::SetButton(bool cancel) {
  Write(textApplyCancel, cancel ? AllLanguages::menuCancel.Now() : AllLanguages::menuApply.Now(),
        false);
  if (engine::Image* image = imageButApplyCancel.get())
    image->color = cancel ? colorCancel : colorApply;
}

// Compares the caption with the Cancel text of every language, so the result still holds when the
// language has changed since the caption was written.
bool MissionDialog::ShowsCancel() const {
  const engine::Text* label = textApplyCancel.get();
  if (!label) return false;
  const auto& texts = AllLanguages::menuCancel.byLanguage;
  return std::find(texts.begin(), texts.end(), label->text) != texts.end();
}

void MissionDialog::ShowRecord(const std::string& record) {
  if (engine::GameObject* text = ObjectOf(textNoContent)) text->SetActive(false);
  Show(parentContent, true);
  SetValueContent(record);
}

// A fetch replaces one still waiting: only the latest answer counts.
void MissionDialog::StartFetch() {
  CancelInvoke(waitOperation_);
  request_ = engine::http().PostForm(*kind_.link, {{"table", kind_.table}});
  elapsed_ = 0.0f;
  Invoke(waitOperation_, requestTime);
}

// Past maxTime it keeps waiting for the client's own time-out: nothing is sent again.
void MissionDialog::PollFetch() {
  if (!request_) return;
  if (!request_->isDone()) {
    if (elapsed_ < maxTime) elapsed_ += requestTime;
    Invoke(waitOperation_, requestTime);
    return;
  }
  // A failed request becomes an empty body, which TakeAnswer refuses without a log line.
  const std::string body = request_->error().empty() ? request_->text() : std::string();
  request_.reset();
  TakeAnswer(body);
}

void MissionDialog::TakeAnswer(const std::string& body) {
  // While fresh is false, an answer equal to dataOld is the record already completed; once fresh
  // is true the same text is offered again.
  const bool doneToday = !*kind_.fresh && body == *kind_.dataOld;
  if (body.empty() || body == "null" || doneToday || !kind_.readable(body)) {
    if (!body.empty() && body != "null")
      engine::Log::Info(kind_.name, ": record \"", body.substr(0, 200), "\" not offered",
                        doneToday ? " (completed today)" : " (malformed)");
    HandleFailLoad();
    return;
  }
  *kind_.dataNew = body;
  ShowRecord(body);
  // Must come before the automatic acceptance, which turns the caption to Cancel; the other way
  // round an active record would stand under Apply.
  SetButton(false);
  if (*kind_.autoGet) AcceptNew();
}

void MissionDialog::AcceptNew() {
  SetButton(true);
  *kind_.dataUse = *kind_.dataNew;
  kind_.saveUse();
  // Only after dataUse is set, because the reset functions parse that field to fill the run's
  // counters.
  kind_.reset();
  *kind_.autoGet = false;
}

void MissionDialog::ButtonApplyCancelClick() {
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  if (ShowsCancel()) {
    SetButton(false);
    *kind_.dataUse = "";
    kind_.saveUse();
    StartFetch();
    return;
  }
  const engine::GameObject* noContent = ObjectOf(textNoContent);
  // A hidden no-content text means that a record is on offer, so the click accepts it. Otherwise
  // there is nothing to apply and the button just closes the dialog.
  if (noContent && !noContent->activeSelf()) {
    AcceptNew();
    return;
  }
  kind_.saveUse();
  Close();
}

void MissionDialog::ButtonCloseClick() {
  kind_.saveUse();
  Modules::PlayAudioClipFree(Modules::audioButton, false);
  Close();
}

void MissionDialog::Close() {
  engine::GameObject* box = messageBox.get();
  if (!box) return;
  auto* animator = box->GetComponent<engine::Animator>();
  if (animator && animator->controller()) {
    animator->SetTrigger("TriClose");  // its closing animation hides it
  } else {
    box->SetActive(false);
  }
}

nlohmann::json MissionDialog::DescribeState() const {
  const engine::Text* button = textApplyCancel.get();
  const engine::GameObject* noContent = ObjectOf(textNoContent);
  // Shown needs the whole hierarchy active, while activeSelf looks at the text alone, so a record
  // still counts when the dialog is hidden. The caption then picks the field: dataUse under
  // Cancel, dataNew under Apply.
  const bool showsRecord = Shown(parentContent) || (noContent && !noContent->activeSelf());
  return {{"shown", Shown(messageBox)},
          {"record", showsRecord ? (ShowsCancel() ? *kind_.dataUse : *kind_.dataNew) : ""},
          {"button", button ? button->text : ""},
          {"buttonCancel", ShowsCancel()},
          {"noContent", noContent && noContent->activeSelf()},
          {"fetching", static_cast<bool>(request_)}};
}
