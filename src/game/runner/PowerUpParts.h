#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

// Where an item model sits on one body shape: the bone it hangs from and its placement there.
struct SetupItemBody {
  std::string codeBody;
  std::string nameBoneAdd;
  glm::vec3 localPoint{0.0f};
  glm::vec3 localAngle{0.0f};  // Euler degrees
  glm::vec3 localScale{1.0f};

  SetupItemBody() = default;
  SetupItemBody(std::string codeBodyInput, std::string nameBoneAddInput, glm::vec3 localPointInput,
                glm::vec3 localAngleInput, glm::vec3 localScaleInput)
      : codeBody(std::move(codeBodyInput)),
        nameBoneAdd(std::move(nameBoneAddInput)),
        localPoint(localPointInput),
        localAngle(localAngleInput),
        localScale(localScaleInput) {}
};

// A balloon let go after the landing: it rises away, clear of the camera that follows the hero
// along the track it was left on.
class BalloonRelease : public engine::Component {
 public:
  float speedRise = 18.0f;
  void Update() override;
};

// The attachment records of an item or board template, one per body code.
class ItemAddHero : public engine::Component {
 public:
  std::vector<SetupItemBody> setupItem;

  const SetupItemBody* Find(const std::string& codeBody) const;
  void ReadFields(const engine::FieldReader& fields) override;
};

// One board skin: the board code it belongs to, and the mesh and material it gives.
struct SetupMeshHoverboard {
  std::string id;
  std::string mesh;
  std::string material;  // a shared material of the engine, by name; empty keeps the colour

  SetupMeshHoverboard() = default;
  SetupMeshHoverboard(std::string idInput, std::string meshInput, std::string materialInput)
      : id(std::move(idInput)), mesh(std::move(meshInput)), material(std::move(materialInput)) {}
};

// Dresses the parent object in the skin of the board in use whenever it is shown.
class ChangeMeshHoverboard : public engine::Component {
 public:
  std::vector<SetupMeshHoverboard> listHoverboard;

  void ReadFields(const engine::FieldReader& fields) override;
  void OnEnable() override;
};

// Shows the board carried on the back while the player owns hoverboards and none is ridden.
class CheckUseSkis : public engine::Component {
 public:
  engine::Weak<engine::GameObject> boneControllSkis;  // the bone a ridden board hangs from
  engine::Weak<engine::GameObject> meshShowSkis;      // the board on the back

  void ReadFields(const engine::FieldReader& fields) override;
  void FixedUpdate() override;
};

// The sparks a board throws when it rides along a wall, one effect per side.
class PlaySparksSkis : public engine::Component {
 public:
  engine::Weak<engine::GameObject> parLeft;
  engine::Weak<engine::GameObject> parRight;

  // Starts that side's effect over, children included.
  void PlayParticle(bool leftSide);
  void ReadFields(const engine::FieldReader& fields) override;
};

// Puts a copy of a template under its object when the object is made.
class AddChangeMesh : public engine::Component {
 public:
  std::shared_ptr<const engine::Template> objectCheck;

  void ReadFields(const engine::FieldReader& fields) override;
  void Awake() override;
};

// Identity of a board for the shop: code, price and the index of its description.
class SkisController : public engine::Component {
 public:
  std::string idSkis = "001";
  float costSkis = 10000.0f;
  int noteSkis = 0;
  std::string iconSale;  // the name of its sale badge; empty: none

  void ReadFields(const engine::FieldReader& fields) override;
};

// The item names a character may carry, as the power-ups attach them.
inline constexpr const char* kItemModelNames[] = {"Skis",   "ShoeLeft", "ShoeRight", "Magnet",
                                                  "Rocket", "Parasol",  "Cable"};

// Builds hidden models of the item templates ("ShoeLeft", "ShoeRight", "Magnet", "Rocket",
// "Cable") under holder and publishes them as Modules::itemShoeLeft ... itemCable, the models
// the power-ups copy onto the hero. A missing template is logged and left unset.
void PublishItemModels(engine::GameObject* holder);
// Room on each bone of the hero that a power-up model or the board hangs from, so that
// wearing one in play builds nothing.
void MakeRoomForWornModels(engine::GameObject& hero, const std::string& codeBody,
                           const engine::GameObject* board);
// A hidden model of a template under holder, to be copied later; null (logged) when missing.
engine::GameObject* HiddenModel(const std::string& templateName, engine::GameObject* holder);
// A hidden model of the board whose SkisController has that code (the first board when none
// has), for HeroController::mySkis; null (logged) when the content has no board.
engine::GameObject* BoardModel(const std::string& idSkis, engine::GameObject* holder);

void RegisterPowerUpComponents();
