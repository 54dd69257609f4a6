#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

// A soft blob shadow under a character shown in the menus, kept on the ground beneath it.
class ShadowFixed : public engine::Component {
 public:
  std::shared_ptr<const engine::Template> fakeShadow;
  engine::Weak<engine::GameObject> pointRaycast;  // probe point; the character itself when unset
  int colliderAllow = ~0;                         // layer mask the shadow may fall on
  engine::Weak<engine::GameObject> shadowShow;    // the shadow copy, made on the first hit

  void ReadFields(const engine::FieldReader& fields) override;
  void Update() override;
  void OnDestroy() override;

  void SetActiveShadow(bool show);
  void RemoveShadow();
};
