#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "game/core/Enums.h"

// One pickup of a segment: decides at each restore whether it shows, spins its model and
// reveals its coins as the hero comes near.
class ItemInformation : public engine::Component {
 public:
  TypeItems typeItem = TypeItems::coin;
  int percentShow = 100;
  engine::Weak<engine::GameObject> objectOther;
  engine::Weak<engine::GameObject> pointFllow;
  engine::Weak<engine::GameObject> meshShow;
  float speedRotate = 50.0f;
  bool heightItem = false;
  std::string valueText;
  int indexText = -1;
  bool checkShowItems = false;
  bool startNow = false;
  // Set while the magnet pulls this pickup towards the hero.
  bool pulledByMagnet = false;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
  void FixedUpdate() override;

  void CallStart();
  void ResetItem();
  // A challenge pickup carries the word's letter at that position, with its model; false (the
  // pickup hides) when the word has no such letter or the letter no model.
  bool TakeLetter(std::size_t position);
  // A group whose coins hide until the hero comes near.
  bool IsCoinGroup() const { return typeItem == TypeItems::coin || heightItem; }

 private:
  void Hide() { gameObject().SetActive(false); }
  void TakeModel(engine::GameObject* model);
  void RevealCoins(float z);
};
