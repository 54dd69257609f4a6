// Item models on the character, and the small parts that carry items and boards.
#include "game/runner/PowerUpParts.h"

#include <array>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "game/core/Modules.h"
#include "game/runner/HeroController.h"
#include "game/runner/MagnetController.h"

using engine::GameObject;
using engine::Log;

namespace {

// Depth first, like GetChildObject, but blind to objects already on their way out, so a model
// removed and attached again in one frame is found afresh.
GameObject* FindLive(GameObject* root, const std::string& name) {
  if (!root) return nullptr;
  for (engine::Transform* child : root->transform().children()) {
    GameObject& object = child->gameObject();
    // Skips the whole branch below such an object too. Inactive objects are still searched, so a
    // model hidden by HideModelUseItem can be found and removed later.
    if (object.destroyRequested()) continue;
    if (object.name() == name) return &object;
    if (GameObject* found = FindLive(&object, name)) return found;
  }
  return nullptr;
}

// Covers the object and everything below it. Stop comes before Play so that an effect still
// running starts over.
void RestartParticles(GameObject& root) {
  for (const auto& component : root.components()) {
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(component.get())) {
      particles->Stop();
      particles->Play();
    }
  }
  for (engine::Transform* child : root.transform().children())
    RestartParticles(child->gameObject());
}

// A removed model waits hidden on its bone under this name for the next pickup of its kind, so
// a power-up taken in play builds nothing; the lookups by item name never see it.
std::string SpareName(const std::string& nameItem) {
  // "Magnet" waits as "~Magnet". Storing and taking both go through this function, so the two
  // names cannot drift apart.
  return "~" + nameItem;
}

// A removed model waits beside the models the power-ups copy, so it outlives its hero.
GameObject* ShelfFor(const GameObject* itemAdd) {
  const engine::Transform* shelf = itemAdd ? itemAdd->transform().parent() : nullptr;
  return shelf ? &shelf->gameObject() : nullptr;
}

// The models the power-ups copy onto a hero, and its board; null where one is missing.
std::array<const GameObject*, 7> WornModels(const GameObject* board) {
  return {Modules::itemShoeLeft.get(),
          Modules::itemShoeRight.get(),
          Modules::itemMagnet.get(),
          Modules::itemRocket.get(),
          Modules::itemCable.get(),
          Modules::itemBalloon.get(),
          board};
}

// Where a removed model of this kind waits: beside the model the power-ups copy it from.
GameObject* ShelfOfKind(const GameObject& model) {
  // Matches by template, since a worn model carries the item name and not that of its source. A
  // null result tells RemoveModelUseItem that there is nowhere to keep the model.
  if (!model.sourceTemplate()) return nullptr;
  const GameObject* board = nullptr;
  if (const GameObject* hero = Modules::mainCharacter.get()) {
    if (const auto* controller = hero->GetComponent<HeroController>())
      board = controller->mySkis.get();
  }
  for (const GameObject* source : WornModels(board)) {
    if (source && source->sourceTemplate() == model.sourceTemplate()) return ShelfFor(source);
  }
  return nullptr;
}

// A waiting model of that template, moved onto the bone and shown again as a new copy would be.
GameObject* TakeSpareModel(GameObject* bone, const GameObject* itemAdd,
                           const std::string& nameItem) {
  GameObject* shelf = ShelfFor(itemAdd);
  if (!shelf) return nullptr;
  GameObject* spare = engine::Engine::Get().TakeKept(shelf, *itemAdd, SpareName(nameItem));
  if (!spare) return nullptr;
  spare->transform().SetParent(&bone->transform(), false);
  // SetModelUseItem multiplies the scale by that of the record, so a reused model has to start
  // from the template's again. With a record scale of 2 it would otherwise grow to 2, 4 and 8 over
  // three pickups.
  spare->transform().localScale = spare->sourceTemplate()->scale;
  // The coin puller's scan clock starts as a new one's does.
  if (auto* puller = spare->GetComponent<MagnetController>()) puller->oldTime = 0.0f;
  spare->SetActive(true);
  return spare;
}

}  // namespace

// Puts a copy of itemAdd on the bone that its ItemAddHero record names for this body. The record
// and the bone are both looked up before a model is taken, so a failure returns null and leaves no
// stray copy behind.
GameObject* Modules::SetModelUseItem(GameObject* tran, const std::string& codeBody,
                                     GameObject* itemAdd, const std::string& nameItem,
                                     bool autoScale) {
  if (!tran || !itemAdd) return nullptr;
  const auto* records = itemAdd->GetComponent<ItemAddHero>();
  const SetupItemBody* record = records ? records->Find(codeBody) : nullptr;
  if (!record) {
    Log::Warning("item ", itemAdd->name(), " has no place on body ", codeBody, "; not attached");
    return nullptr;
  }
  GameObject* bone = FindLive(tran, record->nameBoneAdd);
  if (!bone) {
    Log::Warning(tran->name(), " has no bone ", record->nameBoneAdd, " for ", nameItem);
    return nullptr;
  }
  // A waiting model is preferred, and a new one is built only when the shelf has none.
  GameObject* copy = TakeSpareModel(bone, itemAdd, nameItem);
  if (!copy) {
    copy = engine::Instantiate(itemAdd, bone->transform().position(),
                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f), bone);
  }
  if (!copy) return nullptr;
  // A reused model still has its waiting name here; without the new one RemoveModelUseItem and
  // HideModelUseItem would not find it.
  copy->setName(nameItem);
  engine::Transform& t = copy->transform();
  t.localPosition = record->localPoint;
  t.localRotation = glm::quat(glm::radians(record->localAngle));
  // Multiplies instead of replacing: a template scale of 2 with a record scale of 0.5 ends at 1.
  if (autoScale) t.localScale *= record->localScale;
  return copy;
}

// Stores the model for reuse when its kind has a shelf and destroys it otherwise. A null hero or
// an item that is not worn changes nothing.
void Modules::RemoveModelUseItem(GameObject* tran, const std::string& nameItem) {
  GameObject* model = FindLive(tran, nameItem);
  if (!model) return;
  GameObject* shelf = ShelfOfKind(*model);
  if (!shelf) {
    engine::Destroy(model);
    return;
  }
  // Renamed before it is stored, because TakeSpareModel asks for it under this name.
  model->setName(SpareName(nameItem));
  engine::Engine::Get().Recycle(model, 0.0f, shelf);
}

// The model stays on its bone under its own name, and the caller gets it back to show it again;
// null means nothing was found.
GameObject* Modules::HideModelUseItem(GameObject* tran, const std::string& nameItem) {
  GameObject* model = FindLive(tran, nameItem);
  if (model) model->SetActive(false);
  return model;
}

// The first record for a body wins. The pointer leads into setupItem, so it must not be held
// across a ReadFields call, which rebuilds the list.
const SetupItemBody* ItemAddHero::Find(const std::string& codeBody) const {
  for (const SetupItemBody& record : setupItem) {
    if (record.codeBody == codeBody) return &record;
  }
  return nullptr;
}

void ItemAddHero::ReadFields(const engine::FieldReader& fields) {
  // A missing field keeps the present list, while one that is there replaces it completely, even
  // with no records in it.
  if (!fields.Has("setupItem")) return;
  setupItem.clear();
  for (const engine::FieldReader& record : fields.Records("setupItem")) {
    setupItem.emplace_back(record.String("codeBody", ""), record.String("nameBoneAdd", ""),
                           record.Vec3("localPoint", glm::vec3(0.0f)),
                           record.Vec3("localAngle", glm::vec3(0.0f)),
                           record.Vec3("localScale", glm::vec3(1.0f)));
  }
}

void ChangeMeshHoverboard::ReadFields(const engine::FieldReader& fields) {
  if (!fields.Has("listHoverboard")) return;
  listHoverboard.clear();
  for (const engine::FieldReader& record : fields.Records("listHoverboard")) {
    listHoverboard.emplace_back(record.String("id", ""), record.String("mesh", ""),
                                record.String("material", ""));
  }
}

// Dresses the parent's renderer in the skin of the board in use. An empty mesh or material name
// keeps what the renderer has, and a code without an entry changes nothing.
void ChangeMeshHoverboard::OnEnable() {
  engine::Transform* parent = transform().parent();
  if (!parent) return;
  for (const SetupMeshHoverboard& skin : listHoverboard) {
    if (skin.id != Modules::codeSkisUse) continue;
    if (auto* renderer = parent->gameObject().GetComponent<engine::MeshRenderer>()) {
      if (!skin.mesh.empty()) renderer->mesh = skin.mesh;
      if (!skin.material.empty())
        renderer->material = engine::Engine::Get().material(skin.material);
    }
    return;
  }
}

void CheckUseSkis::ReadFields(const engine::FieldReader& fields) {
  if (fields.Has("boneControllSkis")) boneControllSkis = fields.Object("boneControllSkis");
  if (fields.Has("meshShowSkis")) meshShowSkis = fields.Object("meshShowSkis");
}

// Shows the carried board only while none is mounted and at least one is left. With totalSkis at 3
// and an empty bone it is visible; it hides as soon as the bone has a child, whatever that child
// is. A missing bone counts as no board mounted.
void CheckUseSkis::FixedUpdate() {
  GameObject* mesh = meshShowSkis.get();
  if (!mesh) return;
  const GameObject* bone = boneControllSkis.get();
  const bool boardInUse = bone && bone->transform().childCount() > 0;
  const bool show = !boardInUse && Modules::totalSkis > 0;
  // Touches the object only on a change, since this runs at every physics step.
  if (mesh->activeSelf() != show) mesh->SetActive(show);
}

void PlaySparksSkis::PlayParticle(bool leftSide) {
  if (GameObject* effect = (leftSide ? parLeft : parRight).get()) RestartParticles(*effect);
}

void PlaySparksSkis::ReadFields(const engine::FieldReader& fields) {
  if (fields.Has("parLeft")) parLeft = fields.Object("parLeft");
  if (fields.Has("parRight")) parRight = fields.Object("parRight");
}

void AddChangeMesh::ReadFields(const engine::FieldReader& fields) {
  if (fields.Has("objectCheck")) objectCheck = fields.TemplateRef("objectCheck");
}

// The copy becomes a child of this object, so a part that works on its parent, as
// ChangeMeshHoverboard does, reaches this one.
void AddChangeMesh::Awake() {
  if (objectCheck) engine::Instantiate(objectCheck, &gameObject());
}

void SkisController::ReadFields(const engine::FieldReader& fields) {
  idSkis = fields.String("idSkis", idSkis);
  costSkis = fields.Float("costSkis", costSkis);
  noteSkis = fields.Int("noteSkis", noteSkis);
  iconSale = fields.String("iconSale", iconSale);
}

// A missing template gives null and a warning, not a failure, so whoever uses the result has to
// allow for null.
GameObject* HiddenModel(const std::string& templateName, GameObject* holder) {
  auto source = engine::Engine::Get().templates.Find(templateName);
  if (!source) {
    Log::Warning("content: no template ", templateName, "; that power-up shows no model");
    return nullptr;
  }
  GameObject* model = engine::Instantiate(source, holder);
  model->SetActive(false);
  return model;
}

// Looks for the exact code first and falls back to the first board met in the template list. Asked
// for "007" where only "001" and "002" exist, it warns and uses whichever of those two the list
// gives first.
GameObject* BoardModel(const std::string& idSkis, GameObject* holder) {
  std::string chosen;
  for (const auto& [name, source] : engine::Engine::Get().templates.all()) {
    for (const auto& component : source->components) {
      if (component.type != "SkisController" || !component.fields) continue;
      const std::string id = component.fields->value("idSkis", std::string("001"));
      if (id == idSkis) return HiddenModel(name, holder);
      if (chosen.empty()) chosen = name;
    }
  }
  if (chosen.empty()) {
    Log::Warning("content: no board templates; the hoverboard shows no model");
    return nullptr;
  }
  Log::Warning("content: no board ", idSkis, ", using ", chosen);
  return HiddenModel(chosen, holder);
}

// Reserves child slots on the bones beforehand, so that attaching an item in play need not grow
// the list. The count is taken from the children already there, so two items on one bone both ask
// for the same size plus 2 and do not add up.
void MakeRoomForWornModels(GameObject& hero, const std::string& codeBody, const GameObject* board) {
  for (const GameObject* source : WornModels(board)) {
    const auto* records = source ? source->GetComponent<ItemAddHero>() : nullptr;
    const SetupItemBody* record = records ? records->Find(codeBody) : nullptr;
    if (!record) continue;
    if (GameObject* bone = FindLive(&hero, record->nameBoneAdd)) {
      engine::Transform& t = bone->transform();
      t.ReserveChildren(t.children().size() + 2);
    }
  }
}

void PublishItemModels(GameObject* holder) {
  Modules::itemShoeLeft = HiddenModel("ShoeLeft", holder);
  Modules::itemShoeRight = HiddenModel("ShoeRight", holder);
  Modules::itemMagnet = HiddenModel("Magnet", holder);
  Modules::itemRocket = HiddenModel("Rocket", holder);
  Modules::itemCable = HiddenModel("Cable", holder);
  Modules::itemBalloon = HiddenModel("HotAirBalloon", holder);
  // One model of each kind waits to be worn, so even a run's first pickups build nothing. It
  // wakes when it is first worn, as a model built then would.
  const std::pair<const engine::Weak<GameObject>*, const char*> worn[] = {
      {&Modules::itemShoeLeft, "ShoeLeft"}, {&Modules::itemShoeRight, "ShoeRight"},
      {&Modules::itemMagnet, "Magnet"},     {&Modules::itemRocket, "Rocket"},
      {&Modules::itemCable, "Cable"},       {&Modules::itemBalloon, HeroController::kBalloonRide}};
  for (const auto& [model, name] : worn) {
    const GameObject* source = model->get();
    if (!source) continue;
    // Built under the same holder as its source, because ShelfFor looks for spares under the
    // source's parent.
    GameObject* spare = engine::Instantiate(source->sourceTemplate(), holder);
    // The name has to be the one the item is worn under, not that of its template, which is why
    // the balloon's entry uses kBalloonRide.
    spare->setName(SpareName(name));
    engine::Engine::Get().Keep(spare);
  }
}

// Changes the local height, so the balloon rises relative to the piece of track LandBalloon
// attached it to and still moves along with that piece.
void BalloonRelease::Update() {
  transform().localPosition.y += speedRise * engine::time().deltaTime();
}

// These strings have to match the component types named in the templates; "SkisController" is also
// compared directly in BoardModel and BuildListCharacterUse. BalloonRelease is not in the list, as
// LandBalloon adds it in code.
void RegisterPowerUpComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<ItemAddHero>("ItemAddHero");
  ComponentRegistry::Register<ChangeMeshHoverboard>("ChangeMeshHoverboard");
  ComponentRegistry::Register<CheckUseSkis>("CheckUseSkis");
  ComponentRegistry::Register<PlaySparksSkis>("PlaySparksSkis");
  ComponentRegistry::Register<AddChangeMesh>("AddChangeMesh");
  ComponentRegistry::Register<SkisController>("SkisController");
}
