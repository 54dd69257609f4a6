#pragma once

#include "engine/Animator.h"
#include "engine/GameObject.h"

// Message boxes open and close through their animator's "TriOpen" / "TriClose"; a box whose
// animator has no states (or none at all) simply shows or hides.
namespace boxes {

inline void Open(engine::GameObject* box) {
  if (!box) return;
  box->SetActive(true);
  if (auto* animator = box->GetComponent<engine::Animator>()) animator->SetTrigger("TriOpen");
}

inline void Close(engine::GameObject* box) {
  if (!box) return;
  auto* animator = box->GetComponent<engine::Animator>();
  if (animator && animator->controller()) {
    animator->SetTrigger("TriClose");  // its closing animation hides it
  } else {
    box->SetActive(false);
  }
}

}  // namespace boxes
