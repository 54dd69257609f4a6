#include "game/runner/MagnetController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/BlockPool.h"
#include "engine/BoxCollider.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Text.h"
#include "game/core/Modules.h"
#include "game/track/HighItemsController.h"
#include "game/track/ItemInformation.h"

namespace {

constexpr std::array<const char*, 3> kMagnetNames = {"magnet", "sneaker", "hoverboard"};

TypeMagnet ReadTypeMagnet(const engine::FieldReader& fields, TypeMagnet fallback) {
  return static_cast<TypeMagnet>(
      fields.Choice("typeMagnet", kMagnetNames, static_cast<int>(fallback)));
}

// A pull that never moves or never arrives would keep a coin in the air for good.
float Positive(const engine::FieldReader& fields, const char* key, float fallback,
               bool zeroAllowed) {
  const float value = fields.Float(key, fallback);
  if (std::isfinite(value) && (value > 0.0f || (zeroAllowed && value == 0.0f))) return value;
  engine::Log::Warning("field ", key, ": ", value, " is out of range; keeping ", fallback);
  return fallback;
}

// The coin model is a pickup's first child; a coin without one is taken as there.
bool ModelShown(const engine::GameObject& coin) {
  const engine::Transform* model = coin.transform().GetChild(0);
  return !model || model->gameObject().activeSelf();
}

}  // namespace

// Room for a scan in the thick of a coin run, made once rather than grown by the first scans.
MagnetController::MagnetController() {
  nearby_.reserve(64);
  // The pulls it hands out come from a pool filled now, when the model is built, not mid-run.
  engine::BlockPoolOf<MoveToMagnet>::Prime();
}

void MagnetController::ReadFields(const engine::FieldReader& fields) {
  radiusMagnet = Positive(fields, "radiusMagnet", radiusMagnet, true);
  speedMove = Positive(fields, "speedMove", speedMove, false);
  radiusEnd = Positive(fields, "radiusEnd", radiusEnd, true);
  typeMagnet = ReadTypeMagnet(fields, typeMagnet);
}

bool MagnetController::Idle() const {
  // The stronger source does the work while it is on.
  switch (typeMagnet) {
    case TypeMagnet::magnet:
      return false;
    case TypeMagnet::sneaker:
      return Modules::useMagnet;
    case TypeMagnet::hoverboard:
      return Modules::useMagnet || Modules::usePower;
  }
  return true;
}

bool MagnetController::IsFreeCoin(const engine::GameObject& object) const {
  const auto* item = object.GetComponent<ItemInformation>();
  return item && item->typeItem == TypeItems::coin && !object.GetComponent<MoveToMagnet>() &&
         ModelShown(object);
}

bool MagnetController::UnderAndBehind(const engine::GameObject& coin,
                                      const engine::GameObject& hero) const {
  const glm::vec3 c = coin.transform().position();
  const glm::vec3 h = hero.transform().position();
  return std::abs(h.x - c.x) <= kLaneHalfWidth && h.y > c.y && h.z > c.z;
}

void MagnetController::FixedUpdate() {
  const float now = static_cast<float>(engine::time().time());
  // The slack keeps five 0.02 s steps from summing to just under the interval.
  if (now - oldTime < kScanInterval - 1e-4f) return;
  oldTime = now;
  if (Idle()) return;
  // Coins taken after the crash would only vanish without being counted.
  if (Modules::statusGame == StatusGame::over) return;

  engine::GameObject* hero = Modules::mainCharacter.get();
  const bool own = typeMagnet == TypeMagnet::magnet;
  if (!own && !hero) return;
  engine::physics().OverlapSphere(transform().position(), radiusMagnet,
                                  engine::PhysicsWorld::kAllLayers, nearby_, true);
  for (engine::BoxCollider* collider : nearby_) {
    engine::GameObject& coin = collider->gameObject();
    if (!IsFreeCoin(coin)) continue;
    if (own) {
      SetupCoins(&coin, &gameObject());
    } else if (UnderAndBehind(coin, *hero)) {
      SetupCoins(&coin, hero);
    }
  }
}

void MagnetController::SetupCoins(engine::GameObject* coinSet, engine::GameObject* objectFollow) {
  if (!coinSet || !objectFollow || coinSet->GetComponent<MoveToMagnet>()) return;
  auto* pull = coinSet->AddComponent<MoveToMagnet>();
  pull->myMagnet = objectFollow;
  pull->speedMove = speedMove;
  pull->radiusEnd = radiusEnd;
}

void MoveToMagnet::ReadFields(const engine::FieldReader& fields) {
  myMagnet = fields.Object("myMagnet");
  speedMove = Positive(fields, "speedMove", speedMove, false);
  radiusEnd = Positive(fields, "radiusEnd", radiusEnd, true);
}

void MoveToMagnet::Awake() {
  engine::Transform& self = transform();
  engine::Transform* parent = self.parent();
  hadParent_ = parent != nullptr;
  oldParent = parent ? &parent->gameObject() : nullptr;
  oldLocalPosition_ = self.localPosition;
  oldLocalRotation_ = self.localRotation;
  // Off the segment, so the track no longer carries it, and out of reach of the hero's trigger.
  self.SetParent(nullptr, true);
  if (auto* collider = gameObject().GetComponent<engine::BoxCollider>())
    collider->setEnabled(false);
  if (auto* item = gameObject().GetComponent<ItemInformation>()) item->pulledByMagnet = true;
}

bool MoveToMagnet::PickupGone() const {
  // A hidden model means the segment has put the coin back out meanwhile.
  return !gameObject().GetComponent<ItemInformation>() || !ModelShown(gameObject());
}

void MoveToMagnet::FixedUpdate() {
  if (ending_) return;
  const engine::GameObject* target = myMagnet.get();
  if (!target || Modules::statusGame == StatusGame::over || PickupGone()) return DestroyMe();

  engine::Transform& self = transform();
  const glm::vec3 at = self.position();
  glm::vec3 to = target->transform().position() - at;
  float distance = glm::length(to);
  if (distance > radiusEnd) {
    const glm::vec3 facing = to / distance;
    const glm::vec3 up = std::abs(facing.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    self.setRotation(glm::quatLookAtLH(facing, up));
    // Never past the target, so a fast pull cannot swing around it for ever.
    const float step = std::min(speedMove, distance);
    self.setPosition(at + facing * step);
    distance -= step;
  }
  if (distance <= radiusEnd) Collect();
}

void MoveToMagnet::Collect() {
  if (auto* effects = HighItemsController::Find())
    effects->PlayEffectEatCoins(transform().position());
  Modules::coinPlayer = Modules::SaturatingAdd(Modules::coinPlayer, 1);
  if (engine::Text* label = Modules::textCoinPlay.get())
    label->text = std::to_string(Modules::coinPlayer);
  DestroyMe();
}

void MoveToMagnet::OnDisable() {
  // Hidden in flight (its segment retired it, say): the pull ends uncounted. Not while the
  // coin itself is being destroyed: then there is nothing to put back.
  if (!ending_ && !gameObject().destroyRequested()) DestroyMe();
}

void MoveToMagnet::DestroyMe() {
  if (ending_) return;
  ending_ = true;
  engine::GameObject& coin = gameObject();
  engine::GameObject* parent = oldParent.get();
  if (hadParent_ && !parent) {
    // Its segment is gone: a loose coin would never be shown again.
    engine::Destroy(&coin);
    return;
  }
  engine::Transform& self = transform();
  self.SetParent(parent ? &parent->transform() : nullptr, false);
  self.localPosition = oldLocalPosition_;
  self.localRotation = oldLocalRotation_;
  engine::Destroy(this);
  if (auto* collider = coin.GetComponent<engine::BoxCollider>()) collider->setEnabled(true);
  if (auto* item = coin.GetComponent<ItemInformation>()) {
    item->pulledByMagnet = false;
    item->ResetItem();
  }
  coin.SetActive(false);
}

void* MoveToMagnet::operator new(std::size_t size) {
  if (size != sizeof(MoveToMagnet)) return ::operator new(size);
  return engine::BlockPoolOf<MoveToMagnet>::Take();
}

void MoveToMagnet::operator delete(void* block, std::size_t size) noexcept {
  if (size != sizeof(MoveToMagnet)) return ::operator delete(block);
  engine::BlockPoolOf<MoveToMagnet>::Give(block);
}
