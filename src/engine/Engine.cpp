/*
 * Drives a tree of objects one frame at a time and puts off whatever would pull memory from under
 * a running hook. Creation fills slots in flat registries, and running components are also listed
 * per hook, so a frame visits only those. Destroy, Recycle and LoadScene merely set marks or fill
 * queues; Tick acts on them after the frame's hooks, destroying first, then switching scenes, then
 * closing gaps in the hook lists. Those lists and registries hold null where something went away,
 * and the object or component remembers its slot, so clearing an entry needs no search.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

#include "engine/ChildSnapshot.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"
#include "engine/UI.h"

namespace engine {

namespace {
std::unique_ptr<Engine> current;
// Guards against a timed call that keeps rescheduling itself into the same frame.
constexpr int kMaxTimedCallsPerFrame = 10000;
}  // namespace

// A std::set never moves its strings, so views handed out earlier stay valid as names are added.
// std::less<> lets find take the view itself, so a known name is looked up without building a
// string.
std::string_view Engine::InternName(std::string_view name) {
  static std::set<std::string, std::less<>> names;
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(name).first;
  return *it;
}

Engine& Engine::Get() {
  if (!current) current = std::make_unique<Engine>();
  return *current;
}

// Hooks run by DestroyEverything still reach the old engine through Get, since current is swapped
// only afterwards. The old engine is freed on return, when current already points at the fresh
// one.
void Engine::Reset() {
  if (current) current->DestroyEverything();
  auto fresh = std::make_unique<Engine>();
  std::swap(current, fresh);
}

// The frame's lists start with room for a busy scene, so play never grows them.
Engine::Engine() {
  // Capacities, not limits: a fuller frame simply makes its vector grow.
  destroyQueue_.reserve(256);
  spareDestroyQueue_.reserve(256);
  doomedObjects_.reserve(1024);
  doomedComponents_.reserve(2048);
  sweptOwners_.reserve(256);
  recycleQueue_.reserve(64);
  delayedRecycles_.reserve(64);
  delayedDestroys_.reserve(64);
  startQueue_.reserve(1024);
  for (auto& list : hookLists_) list.reserve(1024);
}

Engine::~Engine() = default;

PreferenceStore& Engine::prefs() {
  if (!prefs_) prefs_ = std::make_unique<PreferenceStore>();
  return *prefs_;
}

// Callers of one name share one object, so a change made through one pointer shows for the others.
// The map holds a share too, which keeps the material alive when its users are gone.
std::shared_ptr<Material> Engine::material(std::string_view name) {
  auto it = materials_.find(name);
  if (it != materials_.end()) return it->second;
  auto made = std::make_shared<Material>();
  made->name = std::string(name);
  return materials_.emplace(std::string(name), made).first->second;
}

HttpClient& Engine::http() {
  if (!http_) http_ = std::make_unique<OfflineHttpClient>();
  return *http_;
}

// Frees the previous client, so a reference got earlier from http() must not be used after this.
// With null, the next http() call builds the offline client again.
void Engine::SetHttpClient(std::unique_ptr<HttpClient> client) {
  http_ = std::move(client);
}

LocationService& Engine::location() {
  if (!location_) location_ = std::make_unique<NoLocationService>();
  return *location_;
}

void Engine::SetLocationService(std::unique_ptr<LocationService> service) {
  location_ = std::move(service);
}

void Engine::SetPreferenceStore(std::unique_ptr<PreferenceStore> store) {
  prefs_ = std::move(store);
}

// slot_ is the index in objects_; ReleaseDestroyed uses it to free the object and to sort by
// creation. A child under a hidden parent is inactive from the start.
GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(std::move(name)));
  GameObject* object = objects_.back().get();
  object->slot_ = static_cast<int>(objects_.size() - 1);
  Transform& t = object->transform();
  if (parent) {
    t.parent_ = &parent->transform();
    parent->transform().children_.push_back(&t);
    object->activeInHierarchy_ = parent->activeInHierarchy();
  } else {
    roots_.push_back(&t);
  }
  return object;
}

// Only marks and queues; ProcessDestroys does the work. A second call in one frame finds the mark
// and queues nothing. A delayed request leaves the mark off, so the object stays in full use until
// its time comes; a negative delay counts as none.
void Engine::Destroy(Object* object, float delay) {
  // A recycled object already carries destroyRequested_ and would be turned away by the check
  // below. Clearing recycling_ makes FinishRecycling pass over its entry.
  if (object && object->recycling_ && delay <= 0.0f) {
    object->recycling_ = false;  // destroyed after all: already marked, so only queued
    destroyQueue_.emplace_back(object);
    return;
  }
  if (!object || object->destroyRequested_) return;
  if (delay > 0.0f) {
    // The handle is weak: an object freed or recycled before its time is dropped from the list, so
    // an old request cannot hit its next use.
    delayedDestroys_.emplace_back(Weak<Object>(object), time.gameTime + delay);
    return;
  }
  object->destroyRequested_ = true;
  destroyQueue_.emplace_back(object);
}

void Destroy(Object* object, float delay) {
  Engine::Get().Destroy(object, delay);
}

// destroyRequested_ makes lookups such as Find skip the object at once, while recycling_ tells
// FinishRecycling to keep it. An object already marked or kept is ignored.
void Engine::Recycle(GameObject* object, float delay, GameObject* shelf) {
  if (!object || object->destroyRequested_ || object->kept_) return;
  if (delay > 0.0f) {
    delayedRecycles_.push_back({object, shelf, time.gameTime + delay});
    return;
  }
  object->destroyRequested_ = true;
  object->recycling_ = true;
  recycleQueue_.push_back({object, shelf, 0.0});
}

// The new life is what makes older handles read as null. It has to reach the whole subtree, or a
// handle to a child would still find it in an object handed out as new.
void Engine::RenewLives(GameObject& object) {
  object.RenewLife();
  for (const auto& component : object.components()) component->RenewLife();
  for (Transform* child : object.transform().children()) RenewLives(child->gameObject());
}

// SetActive comes before RenewLives, so handles still resolve while the disabling runs. kept_ is
// set last; until then TakeKept passes the object over. If the shelf has died meanwhile, the
// object stays where it is.
void Engine::FinishRecycling() {
  for (auto& entry : recycleQueue_) {
    GameObject* object = entry.object.get();
    if (!object || !object->recycling_) continue;  // destroyed meanwhile
    object->recycling_ = false;
    object->destroyRequested_ = false;
    object->SetActive(false);
    if (GameObject* shelf = entry.shelf.get()) object->transform().SetParent(&shelf->transform());
    RenewLives(*object);
    object->kept_ = true;
  }
  recycleQueue_.clear();
}

// Unlike a recycle, this renews no lives, so handles taken while the spare was built stay good.
void Engine::Keep(GameObject* object) {
  if (!object || object->destroyRequested_) return;
  object->SetActive(false);
  object->kept_ = true;
}

// Returns null when nothing suitable is kept, and the caller then has to build a copy. The sibling
// count used as index asks for the last place. Without a template the scale stays as it was.
GameObject* Engine::TakeKeptAsNew(GameObject* place, const GameObject& original,
                                  const glm::vec3& position, const glm::quat& rotation) {
  GameObject* copy = TakeKept(place, original);
  if (!copy) return nullptr;
  Transform& t = copy->transform();
  t.SetSiblingIndex(static_cast<int>(place ? place->transform().children().size() : roots_.size()));
  t.setPosition(position);
  t.setRotation(rotation);
  if (const auto& source = copy->sourceTemplate()) t.localScale = source->scale;
  return copy;
}

// TakeKept leaves such objects alone, as they move to another parent at the frame's end. A shelf
// that has died no longer counts.
bool Engine::HasShelf(const GameObject& object) const {
  return std::any_of(recycleQueue_.begin(), recycleQueue_.end(), [&](const Recycling& entry) {
    return entry.object.get() == &object && entry.shelf;
  });
}

GameObject* Engine::TakeKept(GameObject* place, const GameObject& like, std::string_view name) {
  const auto& level = place ? place->transform().children() : roots_;
  // From the back: the last one put away is the likeliest still in the caches.
  for (auto it = level.rbegin(); it != level.rend(); ++it) {
    GameObject& object = (*it)->gameObject();
    if (object.sourceTemplate() != like.sourceTemplate() ||
        (!name.empty() && object.name() != name)) {
      continue;
    }
    // A kept object that someone has shown again is in use and not offered. Clearing kept_ stops a
    // second caller from getting the same one while it is still hidden.
    if (object.kept_ && !object.activeSelf() && !object.destroyRequested_) {
      object.kept_ = false;
      return &object;
    }
    if (object.recycling_ && !HasShelf(object)) {
      // What the frame's end would do to it, done now.
      object.recycling_ = false;
      object.destroyRequested_ = false;
      object.SetActive(false);
      // The queue entry may stay behind: its handle dies with the old life, so FinishRecycling
      // skips it even if the object is recycled again this frame.
      RenewLives(object);
      return &object;
    }
  }
  return nullptr;
}

// The mark goes on the root because LoadPendingScene looks only at roots, so the whole tree around
// the object survives.
void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  Transform* root = &object->transform();
  while (root->parent()) root = root->parent();
  root->gameObject().survivesSceneLoad_ = true;
}

namespace {
// An inactive or doomed object is skipped together with everything below it.
GameObject* FindActive(const std::vector<Transform*>& level, std::string_view name) {
  for (Transform* t : level) {
    GameObject& object = t->gameObject();
    if (!object.activeInHierarchy() || object.destroyRequested()) continue;
    if (object.name() == name) return &object;
    if (GameObject* found = FindActive(t->children(), name)) return found;
  }
  return nullptr;
}
}  // namespace

GameObject* Engine::Find(std::string_view name) const {
  return FindActive(roots_, name);
}

void Engine::Register(Component* component) {
  component->registrySlot_ = static_cast<int>(components_.size());
  components_.push_back(component);
}

// running_ keeps a second call from listing the component twice. The index in each hook list is
// noted for StopRunning, and a component that has never started is queued for Start as well.
void Engine::StartRunning(Component* component) {
  if (component->running_) return;
  component->running_ = true;
  for (int h = 0; h < Component::kFrameHooks; ++h) {
    auto& list = hookLists_[h];
    if (component->LeavesEmpty(static_cast<Component::FrameHook>(h))) continue;
    component->hookSlots_[h] = static_cast<int>(list.size());
    list.push_back(component);
  }
  if (!component->started_) startQueue_.push_back(component);
}

// Entries are nulled, not erased, because ForEachRunning or RunStarts may be walking the list by
// index right now; erasing would shift the rest and make the walk miss one.
void Engine::StopRunning(Component* component) {
  if (!component->running_) return;
  component->running_ = false;
  for (int h = 0; h < Component::kFrameHooks; ++h) {
    int& slot = component->hookSlots_[h];
    if (slot < 0) continue;
    hookLists_[h][static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    runningHoles_ = true;
  }
  if (!component->started_) std::replace(startQueue_.begin(), startQueue_.end(), component, {});
}

// Closes gaps and keeps the order: [A, null, B] becomes [A, B] and B's slot goes from 2 to 1.
// Since it moves entries, it must not run inside a hook pass.
void Engine::CompactRunning() {
  // Also drops the types found since to leave a hook empty.
  const int found = Component::emptyHooksFound();
  if (!runningHoles_ && found == emptyHooksSeen_) return;
  runningHoles_ = false;
  emptyHooksSeen_ = found;
  for (int h = 0; h < Component::kFrameHooks; ++h) {
    auto& list = hookLists_[h];
    size_t kept = 0;
    for (Component* c : list) {
      if (!c) continue;
      if (c->LeavesEmpty(static_cast<Component::FrameHook>(h))) {
        c->hookSlots_[h] = -1;
        continue;
      }
      c->hookSlots_[h] = static_cast<int>(kept);
      list[kept++] = c;
    }
    list.resize(kept);
  }
}

// A component added by a hook has started_ still false and is passed over until RunStarts reaches
// it. One destroyed during the pass is only marked, so its pointer stays good until
// ReleaseDestroyed.
template <class Hook>
void Engine::ForEachRunning(int which, Hook hook) {
  const auto skip = static_cast<Component::FrameHook>(which);
  const auto& list = hookLists_[which];
  // Indexing, not iterators: hooks may add components, which start on a later pass.
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!c || !c->started_ || c->destroyRequested() || c->LeavesEmpty(skip)) continue;
    hook(*c);
  }
}

void Engine::RunStarts() {
  // Indexing: a Start may make components run, which start in this same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    // The entry is emptied and started_ set before Start runs, so a component that disables and
    // enables itself inside Start is not queued again.
    Component* c = std::exchange(startQueue_[i], nullptr);
    if (c && !c->started_ && !c->destroyRequested()) {
      c->started_ = true;
      c->Start();
    }
  }
  startQueue_.clear();
}

void Engine::Tick(float frameDelta) {
  frameDelta = std::max(frameDelta, 0.0f);
  ++time.frameCount;
  time.unscaledDeltaTime = frameDelta;
  time.unscaledTime += frameDelta;
  // The cap bounds the game time, and so the number of fixed steps, that one long stall can bring.
  // A time scale of 0 stops game time while unscaledTime goes on.
  time.frameDeltaTime = std::min(frameDelta, time.maximumDeltaTime) * time.timeScale;
  time.gameTime += time.frameDeltaTime;

  RunStarts();
  // Fixed steps catch game time up; a tiny slack absorbs float rounding of frame sums.
  const double step = time.fixedDeltaTime;
  // With a step of 0.02 and frames of 0.05 game seconds from zero, the first frame steps to 0.02
  // and 0.04 and leaves 0.01 over; the second reaches 0.10 and runs three steps. A step of zero
  // skips the loop, which would otherwise not end.
  while (step > 0.0 && time.fixedTime + step <= time.gameTime + 1e-9) {
    time.fixedTime += step;
    time.inFixedStep = true;
    ForEachRunning(Component::kFixedUpdate, [](Component& c) { c.FixedUpdate(); });
    physics.Step(time.fixedDeltaTime);
    time.inFixedStep = false;
    RunStarts();
  }

  DispatchInterfaceTouches();
  ForEachRunning(Component::kUpdate, [](Component& c) { c.Update(); });
  RunTimedCalls();
  ForEachRunning(Component::kLateUpdate, [](Component& c) { c.LateUpdate(); });

  // CompactRunning follows both calls, so it also closes the gaps that the destruction and the
  // scene change leave.
  ProcessDestroys();
  LoadPendingScene();
  CompactRunning();
  input.EndFrame();
}

void Engine::ApplicationQuit() {
  // Indexing: a hook may make objects.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c && !c->destroyRequested()) c->OnApplicationQuit();
  }
}

// The name is interned because the entry holds only a view, which must outlive the caller's
// string.
void Engine::ScheduleCall(Component* target, std::string_view name, float delay, float rate) {
  timedCalls_.push_back(
      {Weak<Component>(target), InternName(name), time.gameTime + std::max(delay, 0.0f), rate});
}

// Only marks, since RunTimedCalls may be in the middle of the list; it drops marked entries at its
// end.
void Engine::CancelCalls(const Component* target, std::string_view name, bool allNames) {
  for (auto& call : timedCalls_) {
    if (call.target.get() == target && (allNames || call.name == name)) call.cancelled = true;
  }
}

bool Engine::HasPendingCall(const Component* target, std::string_view name) const {
  return std::any_of(timedCalls_.begin(), timedCalls_.end(), [&](const TimedCall& call) {
    return !call.cancelled && call.target.get() == target && call.name == name;
  });
}

// Each round searches afresh, as the call just fired may have added or cancelled others. At game
// time 2.0, a call due at 1.0 with rate 0.5 and a single one due at 1.2 fire as 1.0, 1.2, 1.5,
// 2.0. Calls beyond the limit stay due for the next frame.
void Engine::RunTimedCalls() {
  // Earliest due first, so calls of one frame keep the order they would have had in time.
  for (int fired = 0; fired < kMaxTimedCallsPerFrame; ++fired) {
    size_t next = std::numeric_limits<size_t>::max();
    for (size_t i = 0; i < timedCalls_.size(); ++i) {
      TimedCall& call = timedCalls_[i];
      if (call.cancelled || call.due > time.gameTime) continue;
      if (!call.target || call.target->destroyRequested()) {
        call.cancelled = true;
        continue;
      }
      if (next == std::numeric_limits<size_t>::max() || call.due < timedCalls_[next].due) next = i;
    }
    if (next == std::numeric_limits<size_t>::max()) break;
    TimedCall& call = timedCalls_[next];
    // Target and name are copied and the entry is updated before the operation runs: it may
    // schedule more calls, and a grown vector would leave the reference dangling.
    Component* target = call.target.get();
    const std::string_view name = call.name;
    if (call.rate > 0.0f) {
      call.due += call.rate;
    } else {
      call.cancelled = true;
    }
    if (!target->CallOperation(name)) {
      Log::Warning("timed call: ", target->gameObject().name(), " has no operation ", name);
      // Cancelling here lets a repeating call to a missing operation warn once, not at every turn.
      CancelCalls(target, name, false);
    }
  }
  std::erase_if(timedCalls_, [](const TimedCall& call) { return call.cancelled; });
}

// Due delays join the queues first, then batches are taken down until none is left. Recycled
// objects are put away last, so one that a destroy hook destroys after all is gone by then.
void Engine::ProcessDestroys() {
  for (auto& [object, due] : delayedDestroys_) {
    if (object && due <= time.gameTime) {
      // Without a delay, Destroy appends nothing to delayedDestroys_, so calling it inside this
      // loop is fine.
      Destroy(object.get());
      object.reset();
    }
  }
  std::erase_if(delayedDestroys_, [](const auto& entry) { return !entry.first; });
  for (auto& entry : delayedRecycles_) {
    if (entry.object && entry.due <= time.gameTime) {
      Recycle(entry.object.get(), 0.0f, entry.shelf.get());
      entry.object.reset();
    }
  }
  std::erase_if(delayedRecycles_, [](const Recycling& entry) { return !entry.object; });

  // OnDestroy hooks may destroy more; keep going until nothing is left.
  destroyPassRunning_ = true;
  while (!destroyQueue_.empty()) {
    // The queue takes the spare buffer, so neither grows again once both have room.
    auto batch = std::move(destroyQueue_);
    destroyQueue_ = std::move(spareDestroyQueue_);
    destroyQueue_.clear();
    for (auto& handle : batch) {
      Object* object = handle.get();
      if (!object) continue;
      if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyNow(go);
      } else if (auto* component = dynamic_cast<Component*>(object)) {
        DestroyNow(component);
      }
    }
    // Memory goes only after the whole batch, because one object's hooks may still touch another
    // of the same batch.
    ReleaseDestroyed();
    batch.clear();
    spareDestroyQueue_ = std::move(batch);
  }
  destroyPassRunning_ = false;
  FinishRecycling();
}

// The flag is set before any hook, so a component queued both by itself and through its object is
// taken down once. OnDisable runs only where enabledCalled_ is set, and before OnDestroy.
void Engine::DestroyNow(Component* component) {
  if (component->destroyHooksRun_) return;
  component->destroyHooksRun_ = true;
  component->destroyRequested_ = true;
  doomedComponents_.push_back(component);
  if (component->enabledCalled_) {
    component->enabledCalled_ = false;
    StopRunning(component);
    component->OnDisable();
  }
  component->OnDestroy();
}

void Engine::DestroyNow(GameObject* object) {
  // A child and its parent may both be queued in one frame: each is taken down once.
  if (object->destroyHooksRun_) return;
  object->destroyHooksRun_ = true;
  object->destroyRequested_ = true;
  doomedObjects_.push_back(object);
  // A copy, because hooks may change the child list during the walk. Components are walked by
  // index with the size read anew, so one added by a hook is taken down too.
  const ChildSnapshot children(object->transform().children());
  for (size_t i = 0; i < children.size(); ++i) DestroyNow(&children[i]->gameObject());
  for (size_t i = 0; i < object->components_.size(); ++i) DestroyNow(object->components_[i].get());
}

// Frees what this destroy pass took down, and only that: what a hook destroyed during the pass
// is taken down, hooks and all, by the next pass.
void Engine::ReleaseDestroyed() {
  for (Component* c : doomedComponents_) {
    components_[static_cast<size_t>(c->registrySlot_)] = nullptr;
    ++componentHoles_;
    GameObject& owner = c->gameObject();
    // A doomed owner frees its components along with itself; only survivors need theirs swept out.
    if (!owner.destroyHooksRun_) sweptOwners_.push_back(&owner);
  }
  // Free component objects whose GameObject survives.
  auto byCreation = [](const GameObject* a, const GameObject* b) { return a->slot_ < b->slot_; };
  std::sort(sweptOwners_.begin(), sweptOwners_.end(), byCreation);
  // Sorting has put repeats side by side, so an owner that lost three components is swept once.
  sweptOwners_.erase(std::unique(sweptOwners_.begin(), sweptOwners_.end()), sweptOwners_.end());
  for (GameObject* owner : sweptOwners_) {
    std::erase_if(owner->components_, [](const auto& c) { return c->destroyHooksRun_; });
  }
  sweptOwners_.clear();
  doomedComponents_.clear();

  std::sort(doomedObjects_.begin(), doomedObjects_.end(), byCreation);
  // This finishes before the first object is freed, since it reads the parent's flag and the
  // parent may be in the same list.
  for (GameObject* object : doomedObjects_) {
    Transform& t = object->transform();
    // A destroyed parent takes its children with it; only detach where the parent lives on.
    if (!t.parent_ || !t.parent_->gameObject().destroyHooksRun_) t.Detach();
  }
  for (GameObject* object : doomedObjects_) objects_[static_cast<size_t>(object->slot_)].reset();
  objectHoles_ += doomedObjects_.size();
  doomedObjects_.clear();
  CompactRegistries();
}

// Both conditions must hold: 300 holes in 1000 slots stay, 300 in 500 are closed. Erasing keeps
// the order, so renumbered slots still sort by creation.
void Engine::CompactRegistries() {
  constexpr size_t kFewHoles = 256;
  if (objectHoles_ > kFewHoles && 2 * objectHoles_ > objects_.size()) {
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = static_cast<int>(i);
    objectHoles_ = 0;
  }
  if (componentHoles_ > kFewHoles && 2 * componentHoles_ > components_.size()) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i)
      components_[i]->registrySlot_ = static_cast<int>(i);
    componentHoles_ = 0;
  }
}

void Engine::RegisterScene(std::string name, std::function<void()> build) {
  scenes_.insert_or_assign(std::move(name), std::move(build));
}

// Only notes the name, so the last valid call in a frame wins.
void Engine::LoadScene(std::string_view name) {
  if (!scenes_.contains(name)) {
    Log::Error("scene ", name, " does not exist; staying in ", activeScene_);
    return;
  }
  pendingScene_ = std::string(name);
}

void Engine::LoadPendingScene() {
  if (pendingScene_.empty()) return;
  // Taken out before anything runs, so a LoadScene made by a destroy hook or by the build itself
  // is kept for the next frame.
  const std::string name = std::exchange(pendingScene_, {});
  const auto roots = roots_;
  for (Transform* root : roots) {
    if (!root->gameObject().survivesSceneLoad_) Destroy(&root->gameObject());
  }
  // The old objects go before the build runs, so its lookups cannot pick them up.
  ProcessDestroys();
  activeScene_ = name;
  auto it = scenes_.find(name);
  // The name is found: LoadScene checked it, and RegisterScene only adds or replaces.
  it->second();
}

// Roots that survive scene loads are taken as well.
void Engine::DestroyEverything() {
  const auto roots = roots_;
  for (Transform* root : roots) Destroy(&root->gameObject());
  ProcessDestroys();
}

}  // namespace engine
