#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Text.h"

// The loading caption with its dots: 1, 2, 3, none, 1, ... changing once a second.
class TextLoading : public engine::Component {
 public:
  engine::Weak<engine::Text> textLoading;
  std::string originText = "Loading";
  int numDots = 0;

  void Awake() override;
  void Start() override { CallStart(); }
  void CallStart();
  void UpdateText();
};
