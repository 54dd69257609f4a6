#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Transform;

class GameObject;

// A keyframed clip, as content files describe it. One clip may animate several objects of a
// tree: each track names a child path below the animated object and one of its properties.
//
// JSON, one clip:
//   {"name": "jump", "length": 0.6, "wrap": "once",
//    "tracks": [{"path": "Body", "property": "localPosition",
//                "keys": [[0, [0, 0, 0]], [0.3, [0, 1, 0]], [0.6, [0, 0, 0]]]},
//               {"path": "Body/Shadow", "property": "active", "keys": [[0, false], [0.5, true]]}],
//    "events": [{"time": 0.5, "call": "OnLand"}]}
// - "path": Transform::Find path below the animated object; "" (or absent) is the object itself.
// - "property": localPosition, localScale ([x, y, z]), localRotation (Euler degrees [x, y, z]),
//   or active (true/false, a step: each key holds until the next).
// - "keys": [time, value] pairs in seconds; they are sorted by time when read.
// - "length": seconds; absent, it is the time of the last key or event.
// - "wrap": "once" (stops at the end, holding the last pose) or "loop"; "once" if absent.
// - "events": {"time", "call"}: at that time, the named operation (Component::DefineOperation) of
//   the first component of the animated object that has it is called.
// Values between keys are linear; before the first key and after the last they hold.
// Rotations are turned into quaternions when read and interpolated by slerp, the short way:
// keys more than 180 degrees apart need a key between them to turn the long way.
struct AnimationClip {
  enum class Wrap { Once, Loop };
  enum class Property { LocalPosition, LocalRotation, LocalScale, Active };

  struct Key {
    float time = 0.0f;
    glm::vec3 value{0.0f};                       // active: x is 1 or 0
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // localRotation tracks only
  };
  struct Track {
    std::string path;
    Property property = Property::LocalPosition;
    std::vector<Key> keys;  // sorted by time, never empty

    glm::vec3 SampleVector(float t) const;
    glm::quat SampleRotation(float t) const;
    bool SampleActive(float t) const;
    // Writes a position, rotation or scale key onto the transform; false for an "active" track,
    // which the caller applies itself because showing and hiding runs hooks.
    bool ApplyTransform(Transform& transform, float time) const;
  };
  struct Event {
    float time = 0.0f;
    std::string call;
  };

  std::string name;
  float length = 0.0f;
  Wrap wrap = Wrap::Once;
  std::vector<Track> tracks;
  std::vector<Event> events;  // sorted by time, all within [0, length]

  // Malformed tracks and events are logged and skipped; the rest of the clip is kept.
  static AnimationClip FromJson(const nlohmann::json& data);
};

// Reads every .json file below dir into Engine::Get().clips, by clip name. A file holds one clip
// or {"clips": [...]}; a file that does not parse is logged with its name and skipped, as is a
// clip without a name. Returns how many clips were read.
int LoadClipFolder(const std::filesystem::path& dir);

// Registers "Animation" and "Animator" with the ComponentRegistry; called once at start-up.
void RegisterAnimationComponents();

enum class AnimationUpdateMode {
  Scaled,    // game time: stops with timeScale 0
  Unscaled,  // real time: menus and countdowns shown while the game is paused
};

// A clip with the objects its tracks write, found below one animated object. Resolved again on
// every Play, so a destroyed or replaced child is picked up; weak handles skip it meanwhile.
struct ClipBinding {
  std::shared_ptr<const AnimationClip> clip;
  std::vector<Weak<GameObject>> targets;  // one per track
  std::vector<bool> reported;             // missing path already logged

  // Takes a clip, with room for its tracks made now so that Resolve, when it plays, allocates
  // nothing.
  void SetClip(std::shared_ptr<const AnimationClip> newClip);
  void Resolve(GameObject& root);
};

// The playhead shared by Animation and Animator: advances a bound clip, writes its pose and
// fires the events it crosses. Playing never allocates.
class ClipPlayer {
 public:
  // Starts from time 0 and writes the first pose. A null binding or clip plays nothing.
  void Start(const ClipBinding* binding, bool loop, float speed);
  void Stop() {
    playing_ = false;
    ++serial_;
  }
  // Moves the playhead by delta * speed seconds. Events run last, in time order; if one of them
  // starts or stops playback, the rest of this advance is dropped.
  void Advance(float delta, GameObject& root);

  bool playing() const { return playing_; }
  const AnimationClip* clip() const { return binding_ ? binding_->clip.get() : nullptr; }
  // Seconds played; it keeps counting on a loop, so time / length is loops done.
  double time() const { return time_; }
  float length() const;
  float speed = 1.0f;
  void setLoop(bool loop) { loop_ = loop; }
  // Changes whenever playback is started or stopped, so callers can tell an event replaced it.
  std::uint32_t serial() const { return serial_; }

 private:
  void Pose(double at) const;
  void FireEvents(double from, double to, bool includeFrom, GameObject& root);
  void Fire(const AnimationClip::Event& event, GameObject& root);

  const ClipBinding* binding_ = nullptr;
  double time_ = 0.0;
  bool playing_ = false;
  bool loop_ = false;
  bool fresh_ = false;  // not advanced since Start: an event at time 0 is still ahead
  std::uint32_t serial_ = 0;
  std::vector<std::string> missingCalls_;  // logged once each
};

// Plays one clip at a time from its own list, as a simple clip player.
// Template fields: "clips": [clip names of Engine::Get().clips], "playAutomatically": true plays
// the first clip whenever the object is shown and nothing is playing, "updateMode": "scaled" or
// "unscaled".
class Animation : public Component {
 public:
  bool playAutomatically = true;
  AnimationUpdateMode updateMode = AnimationUpdateMode::Scaled;

  // Adds or replaces the clip of that name.
  void AddClip(std::shared_ptr<const AnimationClip> clip);
  bool HasClip(std::string_view name) const;
  float clipLength(std::string_view name) const;  // 0 for a clip not in the list

  // Plays from the start, even if that clip was playing; false (and a log line) if unknown.
  // A speed below 0 is read as 0.
  bool Play(std::string_view name, float speed = 1.0f);
  // The same, looping or not whatever the clip's own wrap mode says.
  bool Play(std::string_view name, float speed, bool loop);
  // Stops where it is, keeping the pose; Play starts over.
  void Stop();
  bool IsPlaying() const { return player_.playing(); }
  bool IsPlaying(std::string_view name) const;
  // The clip playing or last played; empty if none.
  std::string_view currentClip() const;
  float time() const { return static_cast<float>(player_.time()); }
  // 1 when a once clip has ended; above 1 after loops.
  float normalizedTime() const;
  float speed() const { return player_.speed; }
  void setSpeed(float value);
  // Loops (or stops at the end) from now on, without restarting the clip.
  void setLoop(bool loop) { player_.setLoop(loop); }

  void ReadFields(const FieldReader& fields) override;
  void OnEnable() override;
  void Update() override;

 private:
  const ClipBinding* FindClip(std::string_view name) const;

  // unique_ptr: the player points at a binding, and the list may grow inside an event.
  std::vector<std::unique_ptr<ClipBinding>> clips_;
  ClipPlayer player_;
};

// Delta time for a mode, as the engine's clock gives it inside Update.
float AnimationDelta(AnimationUpdateMode mode);
// Reads "scaled"/"unscaled"; anything else is logged and keeps fallback.
AnimationUpdateMode ReadUpdateMode(const FieldReader& fields, AnimationUpdateMode fallback);

}  // namespace engine
