#include "game/ui/PageMainGame.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Time.h"
#include "game/runner/CameraController.h"
#include "game/runner/HeroController.h"

namespace {

constexpr glm::vec2 kNoTap{-1000.0f, -1000.0f};
constexpr float kReferenceWidth = 480.0f;
constexpr float kReferenceHeight = 800.0f;
constexpr float kDoubleTapDistance = 10.0f;
constexpr float kDoubleTapTime = 0.25f;

glm::vec2 ScreenSize() {
  const glm::vec2 size = engine::input().windowSize();
  return {size.x > 0.0f ? size.x : kReferenceWidth, size.y > 0.0f ? size.y : kReferenceHeight};
}

}  // namespace

void PageMainGame::ReadFields(const engine::FieldReader& fields) {
  minSwipeDistX = fields.Float("minSwipeDistX", minSwipeDistX);
  minSwipeDistY = fields.Float("minSwipeDistY", minSwipeDistY);
}

void PageMainGame::Awake() {
  originSwipeDistX = minSwipeDistX;
  originSwipeDistY = minSwipeDistY;
  Modules::swipeThresholdTarget = this;
  Modules::UpdateValueSensitivity();
  DefineOperation("ResetDoubleTap", [this] { oldTap = kNoTap; });
  DefineOperation("ClickPlayGame", [this] { ClickPlayGame(true); });
}

void PageMainGame::ApplySensitivityOffset(int offset) {
  minSwipeDistX = originSwipeDistX + static_cast<float>(offset);
  minSwipeDistY = originSwipeDistY + static_cast<float>(offset);
}

HeroController* PageMainGame::Hero() const {
  engine::GameObject* hero = Modules::mainCharacter.get();
  return hero ? hero->GetComponent<HeroController>() : nullptr;
}

void PageMainGame::Update() {
  if (engine::time().timeScale == 0.0f) {
    // A touch that spans a pause never swipes.
    firstSwipe = false;
    oldSwipe.clear();
    return;
  }
  const engine::Input& input = engine::input();
  for (const engine::Touch& touch : input.touches()) {
    // Screen pixels with y up, so an upward swipe is positive.
    const glm::vec2 p{touch.position.x, ScreenSize().y - touch.position.y};
    switch (touch.phase) {
      case engine::Touch::Phase::Began:
        if (Modules::statusGame == StatusGame::menu) {
          ClickPlayGame(true);
        } else {
          InputButtonDown(p);
        }
        break;
      case engine::Touch::Phase::Moved:
        InputButtonStay(p);
        break;
      case engine::Touch::Phase::Ended:
        InputButtonStay(p);
        InputButtonUp();
        break;
    }
  }
  // Desktop players: arrows or WASD swipe, Space double-taps.
  const std::pair<engine::Key, const char*> keys[] = {{engine::Key::Left, "left"},
                                                      {engine::Key::Right, "right"},
                                                      {engine::Key::Up, "up"},
                                                      {engine::Key::Down, "down"}};
  for (const auto& [key, direction] : keys) {
    if (!input.GetKeyDown(key)) continue;
    if (Modules::statusGame == StatusGame::menu) {
      ClickPlayGame(true);
    } else {
      oldSwipe.clear();
      Swipe(direction);
      oldSwipe.clear();
    }
  }
  if (input.GetKeyDown(engine::Key::Space) && Modules::statusGame != StatusGame::menu) UseSkis();
}

void PageMainGame::InputButtonDown(glm::vec2 position) {
  const float width = ScreenSize().x;
  if (glm::distance(position, oldTap) <= kDoubleTapDistance * width / kReferenceWidth) {
    UseSkis();
    oldTap = kNoTap;
  } else {
    oldTap = position;
    Invoke("ResetDoubleTap", kDoubleTapTime);
  }
  startPos = position;
  firstSwipe = true;
}

void PageMainGame::InputButtonStay(glm::vec2 position) {
  if (!firstSwipe) return;
  const glm::vec2 size = ScreenSize();
  const float dx = std::abs(position.x - startPos.x);
  const float dy = std::abs(position.y - startPos.y);
  if (dx > dy) {
    if (dx <= minSwipeDistX * size.x / kReferenceWidth) return;
    Swipe(position.x > startPos.x ? "right" : "left");
  } else {
    if (dy <= minSwipeDistY * size.y / kReferenceHeight) return;
    Swipe(position.y > startPos.y ? "up" : "down");
  }
  firstSwipe = false;
}

void PageMainGame::InputButtonUp() {
  firstSwipe = false;
  oldSwipe.clear();
}

void PageMainGame::Swipe(const char* direction) {
  const bool checkMoreMove = oldSwipe.empty();
  oldSwipe = direction;
  HeroController* hero = Hero();
  if (!hero) return;
  if (oldSwipe == "right") {
    hero->MoveRight(checkMoreMove);
  } else if (oldSwipe == "left") {
    hero->MoveLeft(checkMoreMove);
  } else if (oldSwipe == "up") {
    hero->MoveUp(checkMoreMove);
  } else {
    hero->MoveDown(checkMoreMove);
  }
}

void PageMainGame::UseSkis() {
  // The hoverboard itself comes with the power-ups.
  if (HeroController* hero = Hero()) hero->CallOperation("UseSkis");
}

void PageMainGame::ClickPlayGame(bool playAudio) {
  if (Modules::statusGame != StatusGame::menu) return;
  if (playAudio) Modules::PlayAudioClipFree(Modules::audioTapPlay, false);
  StartMainGame();
}

void PageMainGame::StartMainGame() {
  // The start animation, boosters and the guide join this with the run flow.
  Modules::statusGame = StatusGame::play;
  HeroController* hero = Hero();
  if (hero) hero->ReStart();
  if (auto* camera = CameraController::Find())
    camera->StartRunFollow(hero ? &hero->gameObject() : nullptr);
}
