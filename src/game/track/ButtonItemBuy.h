#pragma once

#include <string>

#include "engine/Component.h"

// A booster button of the run screen. Its item code says which booster it spends. The buttons
// stand on top of each other under Modules::containButtonBuy; when one closes, the ones above
// it drop into its place.
class ButtonItemBuy : public engine::Component {
 public:
  std::string codeItem;      // "headStart" or "scoreBooster"
  float rowHeight = 120.0f;  // height of one button in the stack, reference pixels
  float dropSpeed = 900.0f;  // reference pixels a second

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void FixedUpdate() override;

  void ClickButton();
  // Pushes the other booster buttons down (when this one has closed).
  void AddForeDown();
  // Ends the first-run guide's booster step.
  void RemoveGuide();
  // Falls onto the button below it, or to the foot of the stack.
  void Drop();
  bool dropping() const { return dropping_; }
  // Readies a button that was put away to be shown again as a new one.
  void TakeOut();

 private:
  void SetNumber(int total);
  void CloseButton();

  bool dropping_ = false;
  float dropTo_ = 0.0f;
};
