#pragma once

#include <memory>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Template.h"
#include "engine/Text.h"

// The offer to revive after a crash, paid in keys, with a three-second radial countdown.
class MessageSaveMe : public engine::Component {
 public:
  engine::Weak<engine::Image> iconCooldown;
  engine::Weak<engine::Text> textKey;
  engine::Weak<engine::Text> totalTextKey;
  engine::Weak<engine::Text> textSaveMe;
  engine::Weak<engine::Text> textButUpVideo;
  int timeCooldown = 3;
  bool mesShow = false;
  int totalTime = 0;
  int tunTime = 0;

  void Awake() override;
  void FixedUpdate() override;
  void StartShowMessage();
  void ButtonSaveMeClick();
  void PanelOutsideClick();

  // The offer ran out or was turned down: the first-run bonus once, else game over.
  static void Decline();
};

// Not enough keys for the revive: try again after buying, or give up.
class MessageBuyKeys : public engine::Component {
 public:
  // Accept shows only while the keys would pay; Cancel then moves to the middle.
  engine::Weak<engine::GameObject> buttonApply;
  engine::Weak<engine::GameObject> buttonCancel;

  void Awake() override;
  void StartShowMessage();
  void ButtonApply();
  void ButtonCancel();
};

// The one-time first-run gift.
class MessageBonusFirst : public engine::Component {
 public:
  void Awake() override;
  void ButtonCloseBox();
};

// The pause box: stops game time; resuming counts down first, leaving ends the run quietly.
class MessagePauseGame : public engine::Component {
 public:
  engine::Weak<engine::GameObject> countTimeResume;
  std::shared_ptr<const engine::Template> effectCount;
  engine::Weak<engine::Text> textSetting;
  engine::Weak<engine::Text> textGoHome;
  engine::Weak<engine::Text> textButUpVideo;

  void Awake() override;
  void ShowMessageBox();
  void UpdateLanguages();
  void ButtonCloseClick();
  void ButtonHomeClick();
};

// The resume countdown box: makes the counting effect.
class MessageTimeCount : public engine::Component {
 public:
  std::shared_ptr<const engine::Template> effectTimeShow;
  glm::vec3 pointShow{0.0f, -35.0f, 0.0f};
  int numberBegin = 3;
  engine::Weak<engine::Text> textStartIn;

  void StartCount();
};

// One counting effect: its (unscaled) animation calls UpdateValueCount once a number.
class UpdateCountTime : public engine::Component {
 public:
  engine::Weak<engine::GameObject> parentMe;
  int timeBegin = 3;
  engine::Weak<engine::Text> myText;

  void Awake() override;
  void Start() override;
  void UpdateValueCount();
};
