#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/Application.h"
#include "engine/Device.h"
#include "engine/Http.h"
#include "engine/Layers.h"
#include "engine/Library.h"
#include "engine/Location.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/RenderSettings.h"
#include "engine/Time.h"

namespace engine {

class Component;
class GameObject;
class Transform;
struct AnimationClip;
struct AudioClip;
struct Template;

// Owns the scene and runs the frame loop: fixed physics steps from an accumulator, then
// Update, timed calls, LateUpdate, and finally the destruction that was asked for this frame.
class Engine {
 public:
  static Engine& Get();
  // A fresh engine: every object destroyed, clocks at zero. Used at start-up and by tests.
  static void Reset();

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time time;
  Random random;
  Layers layers;
  Device device;
  Application app;
  Input input;
  Library<Template> templates;
  // The shared material of that name, made (white) on first use.
  std::shared_ptr<Material> material(std::string_view name);
  RenderSettings render;
  Library<AnimationClip> clips;
  Library<AudioClip> sounds;
  // Declared before the scene, so it outlives every collider and body.
  PhysicsWorld physics;

  PreferenceStore& prefs();
  HttpClient& http();
  void SetHttpClient(std::unique_ptr<HttpClient> client);
  void SetPreferenceStore(std::unique_ptr<PreferenceStore> store);
  // The position service; without one set, none (nothing enabled).
  LocationService& location();
  void SetLocationService(std::unique_ptr<LocationService> service);

  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Takes effect at the end of the frame (or after delay seconds of game time).
  void Destroy(Object* object, float delay = 0.0f);
  // Takes the object out at the end of the frame as Destroy does for everything that looks at
  // it (lookups skip it at once, handles read as null afterwards, OnDisable runs), but keeps
  // it, hidden and where it is, to be shown again: pools of objects built in play use it.
  // Handles into it read as null afterwards, also those its own components took of its parts:
  // they take them again when it is shown. Destroying it meanwhile destroys it. A delay counts
  // game time, as for Destroy. With a
  // shelf, it is kept there instead (its place in the world kept), out of its parent's way.
  void Recycle(GameObject* object, float delay = 0.0f, GameObject* shelf = nullptr);
  // Hides a spare built ahead of need and keeps it at once, as Recycle does at a frame's end.
  void Keep(GameObject* object);
  // The last kept object under place (among the roots when null) made as like was, and with
  // that name when one is given. It is no longer kept and still hidden: the caller places and shows
  // it. One recycled earlier this frame, without a shelf, is finished and taken at once, so a
  // holder can put its contents away and build them again in one frame.
  GameObject* TakeKept(GameObject* place, const GameObject& like, std::string_view name = {});
  // A kept copy of original under place, placed as Instantiate places a new one: last among
  // its siblings, at that position and rotation, at its template's scale. Still hidden.
  GameObject* TakeKeptAsNew(GameObject* place, const GameObject& original,
                            const glm::vec3& position, const glm::quat& rotation);
  void DontDestroyOnLoad(GameObject* object);
  // Operations and the timed calls that name them come from a small fixed set of names: each
  // is kept once, for the whole process, so defining, scheduling and firing copy no text.
  static std::string_view InternName(std::string_view name);
  // First active object with that name, searching the hierarchy depth-first.
  GameObject* Find(std::string_view name) const;
  size_t objectCount() const { return objects_.size() - objectHoles_; }
  // False when no object is marked for destruction, which is most of the time.
  bool destroyPending() const {
    return destroyPassRunning_ || !destroyQueue_.empty() || !recycleQueue_.empty();
  }

  void Tick(float frameDelta);
  // Tells every component, shown or not, that the game ends now, so it can write what must
  // outlive it. The executable calls it once its loop is over.
  void ApplicationQuit();

  void RegisterScene(std::string name, std::function<void()> build);
  // Replaces the current scene at the end of the frame, keeping objects that survive loads.
  void LoadScene(std::string_view name);
  const std::string& activeScene() const { return activeScene_; }

  const std::vector<Transform*>& rootTransforms() const { return roots_; }
  std::vector<Transform*>& rootTransformsMutable() { return roots_; }

 private:
  friend class Component;
  friend class GameObject;

  struct TimedCall {
    Weak<Component> target;
    std::string_view name;  // kept for good in the engine's table of names
    double due;
    float rate;  // < 0: once
    bool cancelled = false;
  };

  void Register(Component* component);
  // Components that are enabled on active objects: the only ones the loop visits.
  void StartRunning(Component* component);
  void StopRunning(Component* component);
  void CompactRunning();
  void ScheduleCall(Component* target, std::string_view name, float delay, float rate);
  void CancelCalls(const Component* target, std::string_view name, bool allNames);
  bool HasPendingCall(const Component* target, std::string_view name) const;

  void RunStarts();
  void RunTimedCalls();
  template <class Hook>
  void ForEachRunning(int which, Hook hook);  // which: a Component::FrameHook
  void ProcessDestroys();
  void DestroyNow(GameObject* object);
  void DestroyNow(Component* component);
  void ReleaseDestroyed();
  void CompactRegistries();
  void LoadPendingScene();
  void DestroyEverything();

  // Freed objects and components leave holes, filled in when there are many: a scene holds
  // thousands and a frame destroys a few.
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t objectHoles_ = 0;
  std::vector<Transform*> roots_;
  std::vector<Component*> components_;
  size_t componentHoles_ = 0;
  // Running components by frame hook, leaving out types known to leave it empty; null where
  // a component stopped this frame.
  std::vector<Component*> hookLists_[3];  // by Component::FrameHook
  bool runningHoles_ = false;
  int emptyHooksSeen_ = 0;
  // Running components that have not started, in the order they began to run; null where one
  // stopped before its start.
  std::vector<Component*> startQueue_;
  // What the destroy pass being run took down, to be freed at its end.
  std::vector<GameObject*> doomedObjects_;
  std::vector<Component*> doomedComponents_;
  std::vector<GameObject*> sweptOwners_;
  std::vector<TimedCall> timedCalls_;
  std::vector<Weak<Object>> destroyQueue_;
  std::vector<Weak<Object>> spareDestroyQueue_;  // keeps its room between batches
  struct Recycling {
    Weak<GameObject> object;
    Weak<GameObject> shelf;
    double due = 0.0;
  };
  std::vector<Recycling> recycleQueue_;
  std::vector<Recycling> delayedRecycles_;
  void FinishRecycling();
  bool HasShelf(const GameObject& object) const;  // recycled this frame onto a shelf
  static void RenewLives(GameObject& object);
  bool destroyPassRunning_ = false;
  std::vector<std::pair<Weak<Object>, double>> delayedDestroys_;
  std::map<std::string, std::function<void()>, std::less<>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<LocationService> location_;
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
};

// Short ways in for game code.
inline Time& time() {
  return Engine::Get().time;
}
inline Random& random() {
  return Engine::Get().random;
}
inline PreferenceStore& prefs() {
  return Engine::Get().prefs();
}
inline Layers& layers() {
  return Engine::Get().layers;
}
inline Device& device() {
  return Engine::Get().device;
}
inline PhysicsWorld& physics() {
  return Engine::Get().physics;
}
inline Input& input() {
  return Engine::Get().input;
}
inline HttpClient& http() {
  return Engine::Get().http();
}
inline LocationService& location() {
  return Engine::Get().location();
}
void Destroy(Object* object, float delay = 0.0f);

}  // namespace engine
