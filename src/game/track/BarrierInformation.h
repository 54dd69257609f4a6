#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/core/Enums.h"

// What a solid box of a barrier means to the hero when they touch.
class BarrierInformation : public engine::Component {
 public:
  bool supportSkis = false;
  TypeBarrier typeBarrier = TypeBarrier::normal;
  TypeFalling typeFalling = TypeFalling::back;
  bool isWallLeft = false;
  bool isWallRight = false;
  bool neverDestroy = false;
  engine::Weak<engine::GameObject> parentBarrier;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override {
    if (!parentBarrier) parentBarrier = &gameObject();
  }
};
