/*
 * Turns JSON into animation clips and plays them on game object hierarchies. A clip is read into
 * sorted tracks and events, put in the engine's clip library, then held by a component through a
 * binding that maps each track to the object it moves. Playing goes in a fixed order: resolve the
 * binding, start the player, then advance it every update, which moves the playhead, poses the
 * targets and fires the events passed. Poses and events can run game code that starts another
 * clip, so the player compares a serial number after such calls and stops work belonging to the
 * old playback.
 */
#include "engine/Animation.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/FieldReader.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Template.h"

namespace engine {

namespace {

// A frame this many loops long fires the events of the last loops only, so a stall cannot
// flood game code with calls.
constexpr int kMaxLoopsPerAdvance = 16;

using Json = nlohmann::json;

std::optional<glm::vec3> ReadVec3(const Json& v) {
  if (!v.is_array() || v.size() != 3) return std::nullopt;
  for (const auto& c : v) {
    if (!c.is_number()) return std::nullopt;
  }
  return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

std::optional<AnimationClip::Property> ReadProperty(const Json& v) {
  using P = AnimationClip::Property;
  if (!v.is_string()) return std::nullopt;
  const auto& s = v.get_ref<const std::string&>();
  if (s == "localPosition") return P::LocalPosition;
  if (s == "localRotation") return P::LocalRotation;
  if (s == "localScale") return P::LocalScale;
  if (s == "active") return P::Active;
  return std::nullopt;
}

// The track, or the reason it cannot be used.
std::optional<AnimationClip::Track> ReadTrack(const Json& data, std::string& fault) {
  AnimationClip::Track track;
  if (!data.is_object()) {
    fault = "not an object";
    return std::nullopt;
  }
  if (auto it = data.find("path"); it != data.end()) {
    if (!it->is_string()) {
      fault = "\"path\" is not a text";
      return std::nullopt;
    }
    track.path = it->get<std::string>();
  }
  // The key is tested first because indexing a const JSON object with a missing key is undefined
  // behaviour. A missing and an unknown property give the same fault.
  const auto property = data.contains("property") ? ReadProperty(data["property"]) : std::nullopt;
  if (!property) {
    fault = "\"property\" should be localPosition, localRotation, localScale or active";
    return std::nullopt;
  }
  track.property = *property;
  const auto keys = data.find("keys");
  // An empty list is refused here because the samplers index the keys without checking. Every
  // track that leaves this function has at least one key.
  if (keys == data.end() || !keys->is_array() || keys->empty()) {
    fault = "\"keys\" should be a list of [time, value]";
    return std::nullopt;
  }
  for (const auto& k : *keys) {
    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || k[0].get<float>() < 0.0f) {
      fault = "a key is not [time, value] with a time of 0 or more";
      return std::nullopt;
    }
    AnimationClip::Key key;
    key.time = k[0].get<float>();
    const Json& value = k[1];
    if (track.property == AnimationClip::Property::Active) {
      if (!value.is_boolean() && !value.is_number()) {
        fault = "an active key should be true or false";
        return std::nullopt;
      }
      // A number works as a switch too: 0 is off, anything else on. The state is stored as 1 or 0
      // in the vector so all tracks share one key type, and SampleActive reads it back from x.
      const bool on = value.is_boolean() ? value.get<bool>() : value.get<float>() != 0.0f;
      key.value = glm::vec3(on ? 1.0f : 0.0f);
    } else {
      const auto v = ReadVec3(value);
      if (!v) {
        fault = "a key value should be [x, y, z]";
        return std::nullopt;
      }
      key.value = *v;
      // The three numbers are Euler angles in degrees. The quaternion is built for position and
      // scale keys as well, where SampleVector ignores it.
      key.rotation = glm::quat(glm::radians(*v));
    }
    track.keys.push_back(key);
  }
  // Sorting lets KeyBefore use a binary search. Being stable, it keeps keys of equal time in file
  // order, which gives a clean jump: with keys A at 0, B at 1, C at 1 and D at 2, the track blends
  // from A to B and shows C from 1 on.
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  return track;
}

// Index of the last key at or before t, or -1 before the first.
template <class Keys>
int KeyBefore(const Keys& keys, float t) {
  // Finds the first key later than t and steps back one. With keys at 0, 1 and 2, t = 1 finds
  // index 2 and returns 1; t = -0.5 finds index 0 and returns -1.
  auto it = std::upper_bound(keys.begin(), keys.end(), t,
                             [](float time, const auto& key) { return time < key.time; });
  return static_cast<int>(it - keys.begin()) - 1;
}

// Where t falls between two keys: the pair and the blend, with the ends held.
struct Span {
  int a;
  int b;
  float blend;
};
Span Locate(const std::vector<AnimationClip::Key>& keys, float t) {
  const int last = static_cast<int>(keys.size()) - 1;
  const int before = KeyBefore(keys, t);
  // Before the first key and from the last key on, both indices name the same key, so the samplers
  // need no special case for the ends or for a single key.
  if (before < 0) return {0, 0, 0.0f};
  if (before >= last) return {last, last, 0.0f};
  const float t0 = keys[static_cast<size_t>(before)].time;
  const float t1 = keys[static_cast<size_t>(before + 1)].time;
  // For keys at 1 and 3, t = 1.5 gives a blend of 0.25.
  return {before, before + 1, t1 > t0 ? (t - t0) / (t1 - t0) : 0.0f};
}

std::vector<std::filesystem::path> JsonFilesBelow(const std::filesystem::path& dir,
                                                  const char* what) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    Log::Error(what, ": ", dir.string(), " is not a folder");
    return files;
  }
  // With an error code passed in, a folder that cannot be opened yields an empty walk instead of
  // an exception. The extension test is case-sensitive, so a file ending in .JSON is passed over.
  for (const auto& entry : fs::recursive_directory_iterator(dir, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());  // the same order on every machine
  return files;
}

}  // namespace

glm::vec3 AnimationClip::Track::SampleVector(float t) const {
  const Span s = Locate(keys, t);
  return glm::mix(keys[static_cast<size_t>(s.a)].value, keys[static_cast<size_t>(s.b)].value,
                  s.blend);
}

glm::quat AnimationClip::Track::SampleRotation(float t) const {
  const Span s = Locate(keys, t);
  // Slerp takes the shorter way round, so keys of 350 and 10 degrees about one axis turn by 20
  // degrees. A full turn therefore needs keys in between: 0 followed directly by 360 does not
  // move.
  return glm::slerp(keys[static_cast<size_t>(s.a)].rotation,
                    keys[static_cast<size_t>(s.b)].rotation, s.blend);
}

// Writes the sampled value and returns true, or returns false for an active track, which has no
// place in a Transform. The caller must then handle it with SampleActive, as Pose does.
bool AnimationClip::Track::ApplyTransform(Transform& transform, float time) const {
  switch (property) {
    case Property::LocalPosition:
      transform.localPosition = SampleVector(time);
      return true;
    case Property::LocalRotation:
      transform.localRotation = SampleRotation(time);
      return true;
    case Property::LocalScale:
      transform.localScale = SampleVector(time);
      return true;
    case Property::Active:
      return false;
  }
  return false;
}

bool AnimationClip::Track::SampleActive(float t) const {
  // An on/off track does not blend: the last key at or before t counts. Before the first key the
  // clamp to 0 uses that first key's state.
  const int before = std::max(KeyBefore(keys, t), 0);
  return keys[static_cast<size_t>(before)].value.x != 0.0f;
}

AnimationClip AnimationClip::FromJson(const nlohmann::json& data) {
  AnimationClip clip;
  if (!data.is_object()) {
    Log::Warning("clip: expected an object, got ", data.type_name());
    return clip;
  }
  if (auto it = data.find("name"); it != data.end() && it->is_string()) {
    clip.name = it->get<std::string>();
  }
  const std::string where = "clip " + (clip.name.empty() ? std::string("(unnamed)") : clip.name);
  if (auto it = data.find("wrap"); it != data.end()) {
    if (*it == "loop") {
      clip.wrap = Wrap::Loop;
    } else if (*it != "once") {
      Log::Warning(where, ": \"wrap\" should be \"once\" or \"loop\"; playing once");
    }
  }
  float lastTime = 0.0f;
  if (auto it = data.find("tracks"); it != data.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      std::string fault;
      if (auto track = ReadTrack((*it)[i], fault)) {
        // ReadTrack returns sorted, non-empty keys, so the back one is the latest.
        lastTime = std::max(lastTime, track->keys.back().time);
        clip.tracks.push_back(std::move(*track));
      } else {
        Log::Warning(where, ": track ", i, " skipped: ", fault);
      }
    }
  } else if (it != data.end()) {
    Log::Warning(where, ": \"tracks\" should be a list");
  }
  // Events wait in a local list because the clip's length is not settled yet, and they help to
  // decide it. With a last key at 1.5 and an event at 2, the length becomes 2 unless the file
  // gives one.
  std::vector<Event> events;
  if (auto it = data.find("events"); it != data.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& e = (*it)[i];
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() ||
          e["time"].get<float>() < 0.0f || !e.contains("call") || !e["call"].is_string() ||
          e["call"].get_ref<const std::string&>().empty()) {
        Log::Warning(where, ": event ", i, " skipped: it should be {\"time\": t, \"call\": name}");
        continue;
      }
      events.push_back({e["time"].get<float>(), e["call"].get<std::string>()});
      lastTime = std::max(lastTime, events.back().time);
    }
  } else if (it != data.end()) {
    Log::Warning(where, ": \"events\" should be a list");
  }
  clip.length = lastTime;
  if (auto it = data.find("length"); it != data.end()) {
    if (it->is_number() && it->get<float>() >= 0.0f) {
      // A given length wins even when it is shorter than the keys. Later keys stay in the track
      // and still shape the blend up to the end, while events past the end are dropped below.
      clip.length = it->get<float>();
    } else {
      Log::Warning(where, ": \"length\" should be seconds; using ", lastTime);
    }
  }
  for (auto& e : events) {
    if (e.time > clip.length) {
      Log::Warning(where, ": event ", e.call, " at ", e.time, " is past the end; skipped");
    } else {
      clip.events.push_back(std::move(e));
    }
  }
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const auto& a, const auto& b) { return a.time < b.time; });
  return clip;
}

int LoadClipFolder(const std::filesystem::path& dir) {
  int count = 0;
  for (const auto& file : JsonFilesBelow(dir, "clips")) {
    std::ifstream in(file);
    Json data;
    try {
      data = Json::parse(in);
    } catch (const Json::exception& error) {
      ContentFaults::Report(file.string() + ": does not parse: " + JsonErrorText(error));
      continue;
    }
    const bool many = data.is_object() && data.contains("clips");
    auto add = [&](const Json& node) {
      std::shared_ptr<const AnimationClip> clip;
      // Caught per clip, so one with a value of the wrong type is reported and the others in the
      // same file still load.
      try {
        clip = std::make_shared<const AnimationClip>(AnimationClip::FromJson(node));
      } catch (const Json::exception& error) {
        const auto name = node.is_object() ? node.find("name") : node.end();
        const bool named = name != node.end() && name->is_string();
        ContentFaults::Report(file.string() + ": clip " +
                              (named ? name->get<std::string>() : std::string("?")) + ": " +
                              JsonErrorText(error));
        return;
      }
      if (clip->name.empty()) {
        Log::Error("clips: ", file.string(), ": a clip without a name is skipped");
        return;
      }
      Engine::Get().clips.Add(clip->name, clip);
      ++count;
    };
    if (!many) {
      add(data);
    } else if (data["clips"].is_array()) {
      for (const auto& node : data["clips"]) add(node);
    } else {
      Log::Error("clips: ", file.string(), ": \"clips\" must be a list");
    }
  }
  return count;
}

void RegisterAnimationComponents() {
  ComponentRegistry::Register<Animation>("Animation");
  ComponentRegistry::Register<Animator>("Animator");
}

float AnimationDelta(AnimationUpdateMode mode) {
  const Time& clock = Engine::Get().time;
  return mode == AnimationUpdateMode::Unscaled ? clock.unscaledDeltaTime : clock.deltaTime();
}

// A missing field keeps the fallback silently; an unknown value keeps it with a warning.
AnimationUpdateMode ReadUpdateMode(const FieldReader& fields, AnimationUpdateMode fallback) {
  if (!fields.Has("updateMode")) return fallback;
  const std::string mode = fields.String("updateMode", "");
  if (mode == "scaled") return AnimationUpdateMode::Scaled;
  if (mode == "unscaled") return AnimationUpdateMode::Unscaled;
  Log::Warning("updateMode should be \"scaled\" or \"unscaled\", not \"", mode, "\"");
  return fallback;
}

// --- binding and playhead ---

void ClipBinding::SetClip(std::shared_ptr<const AnimationClip> newClip) {
  clip = std::move(newClip);
  const size_t n = clip ? clip->tracks.size() : 0;
  // The old targets belong to the old clip's tracks. Until Resolve runs again they are all null,
  // and Pose skips null targets.
  targets.assign(n, nullptr);
  reported.assign(n, false);
}

void ClipBinding::Resolve(GameObject& root) {
  if (!clip) return;
  const size_t n = clip->tracks.size();
  targets.resize(n);
  reported.resize(n, false);
  for (size_t i = 0; i < n; ++i) {
    const std::string& path = clip->tracks[i].path;
    // An empty path means the root itself; any other is looked up below it.
    Transform* found = path.empty() ? &root.transform() : root.transform().Find(path);
    targets[i] = found ? &found->gameObject() : nullptr;
    // The flag outlives repeated calls, so starting the same clip many times warns once per track.
    // SetClip clears it.
    if (!found && !reported[i]) {
      reported[i] = true;
      Log::Warning(root.name(), ": clip ", clip->name, " animates ", path,
                   ", which is not below it; that track is skipped");
    }
  }
}

float ClipPlayer::length() const {
  const AnimationClip* c = clip();
  return c ? c->length : 0.0f;
}

void ClipPlayer::Start(const ClipBinding* binding, bool loop, float playSpeed) {
  // A changed serial tells any Pose, Advance or FireEvents still running further up the call stack
  // that its playback was replaced.
  ++serial_;
  binding_ = binding;
  time_ = 0.0;
  loop_ = loop;
  speed = std::max(playSpeed, 0.0f);
  playing_ = clip() != nullptr;
  fresh_ = true;
  // The first pose is applied at once, so the object does not show its old state until the next
  // update. The targets must therefore be resolved before this call.
  if (playing_) Pose(0.0);
}

void ClipPlayer::Pose(double at) const {
  const AnimationClip& c = *binding_->clip;
  const float t = static_cast<float>(at);
  const std::uint32_t serial = serial_;
  for (size_t i = 0; i < c.tracks.size() && i < binding_->targets.size(); ++i) {
    GameObject* target = binding_->targets[i].get();
    if (!target || target->destroyRequested()) continue;
    const auto& track = c.tracks[i];
    if (!track.ApplyTransform(target->transform(), t)) {
      target->SetActive(track.SampleActive(t));
      // Showing or hiding runs hooks, which may replace what is playing.
      if (serial != serial_) return;
    }
  }
}

void ClipPlayer::Advance(float delta, GameObject& root) {
  if (!playing_ || delta <= 0.0f || speed <= 0.0f) return;
  // Keep the clip alive through the events: one of them may replace it in the library.
  const std::shared_ptr<const AnimationClip> held = binding_->clip;
  const double len = held->length;
  const double from = time_;
  double to = time_ + static_cast<double>(delta) * speed;
  // The first advance includes its starting point, so an event at time 0 fires. Later ones cover
  // only times after from, up to and including to: an event at 0.5 fires in the step ending at 0.5
  // and not again in the step starting there.
  const bool includeFrom = std::exchange(fresh_, false);
  const std::uint32_t serial = serial_;

  if (len <= 0.0) {
    // Nothing to move through: the pose at 0, its events once.
    to = 0.0;
    // A looping clip of zero length keeps playing and is posed on every advance, but its events
    // fire only on the first.
    if (!loop_) playing_ = false;
    Pose(0.0);
    if (includeFrom && serial == serial_) FireEvents(0.0, 0.0, true, root);
    return;
  }
  if (!loop_ && to >= len) {
    to = len;
    playing_ = false;  // events at the end already see a finished clip
  }
  // On a loop the playhead keeps growing instead of wrapping, which lets FireEvents count cycles.
  // Only the pose wraps: with length 2, a time of 4.5 is posed at 0.5. A clip that plays once is
  // posed at its exact end, where fmod would give 0 and jump back to the start.
  time_ = to;
  Pose(loop_ ? std::fmod(to, len) : to);
  if (serial != serial_) return;  // an "active" track woke something that replaced playback
  FireEvents(from, to, includeFrom, root);
}

void ClipPlayer::FireEvents(double from, double to, bool includeFrom, GameObject& root) {
  const AnimationClip& c = *binding_->clip;
  if (c.events.empty()) return;
  const std::uint32_t serial = serial_;
  const double len = c.length;
  if (!loop_ || len <= 0.0) {
    for (const auto& e : c.events) {
      const double at = e.time;
      if ((at > from || (includeFrom && at == from)) && at <= to) {
        Fire(e, root);
        if (serial != serial_) return;
      }
    }
    return;
  }
  // On a loop each event happens once per cycle, at cycle * length + its time.
  if (to - from > kMaxLoopsPerAdvance * len) {
    // With length 1, a step from 0 to 40 is cut to start at 24. The new start is an arbitrary
    // point rather than the beginning of playback, so it is excluded.
    from = to - kMaxLoopsPerAdvance * len;
    includeFrom = false;
  }
  const auto first = static_cast<std::int64_t>(std::floor(from / len));
  const auto last = static_cast<std::int64_t>(std::floor(to / len));
  for (std::int64_t cycle = first; cycle <= last; ++cycle) {
    for (const auto& e : c.events) {
      // With length 2, a step from 1.5 to 4.5 visits cycles 0, 1 and 2, and an event at 0.5 fires
      // at 2.5 and 4.5. An event at the very end of one cycle fires before an event at 0 of the
      // next, though both fall on the same instant.
      const double at = static_cast<double>(cycle) * len + e.time;
      if ((at > from || (includeFrom && at == from)) && at <= to) {
        Fire(e, root);
        if (serial != serial_) return;
      }
    }
  }
}

void ClipPlayer::Fire(const AnimationClip::Event& event, GameObject& root) {
  for (const auto& component : root.components()) {
    if (component->destroyRequested() || !component->HasOperation(event.call)) continue;
    component->CallOperation(event.call);
    // Only the first component that has the operation is called. Returning right away also means
    // the component list is not walked further after game code has run.
    return;
  }
  // Each missing name is remembered, so a looping clip does not repeat the warning every cycle.
  if (std::find(missingCalls_.begin(), missingCalls_.end(), event.call) == missingCalls_.end()) {
    missingCalls_.push_back(event.call);
    Log::Warning(root.name(), ": clip ", binding_->clip->name, " calls ", event.call,
                 ", which no component of it has");
  }
}

// --- Animation ---

void Animation::AddClip(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) return;
  for (auto& entry : clips_) {
    if (entry->clip->name == clip->name) {
      // Compared and stopped before the swap, while the entry still holds the old clip. SetClip
      // also clears the targets, so the new clip moves nothing until Play resolves it.
      if (player_.clip() == entry->clip.get()) player_.Stop();
      entry->SetClip(std::move(clip));  // its tracks may differ
      return;
    }
  }
  // Each binding is allocated separately because the player keeps a pointer to it, which must stay
  // valid when the list grows.
  auto entry = std::make_unique<ClipBinding>();
  entry->SetClip(std::move(clip));
  clips_.push_back(std::move(entry));
}

const ClipBinding* Animation::FindClip(std::string_view name) const {
  for (const auto& entry : clips_) {
    if (entry->clip->name == name) return entry.get();
  }
  return nullptr;
}

bool Animation::HasClip(std::string_view name) const {
  return FindClip(name) != nullptr;
}

float Animation::clipLength(std::string_view name) const {
  const ClipBinding* entry = FindClip(name);
  return entry ? entry->clip->length : 0.0f;
}

bool Animation::Play(std::string_view name, float speed) {
  const ClipBinding* binding = FindClip(name);
  // An unknown name gives loop = false here and is left for the other overload to report.
  return Play(name, speed, binding && binding->clip->wrap == AnimationClip::Wrap::Loop);
}

bool Animation::Play(std::string_view name, float speed, bool loop) {
  for (auto& entry : clips_) {
    if (entry->clip->name != name) continue;
    // Looked up on every Play, so objects added or moved under this one since the last time are
    // found. Playing a clip that already runs restarts it.
    entry->Resolve(gameObject());
    player_.Start(entry.get(), loop, speed);
    return true;
  }
  Log::Warning(gameObject().name(), ": Animation has no clip ", name);
  return false;
}

void Animation::Stop() {
  player_.Stop();
}

bool Animation::IsPlaying(std::string_view name) const {
  return player_.playing() && player_.clip()->name == name;
}

std::string_view Animation::currentClip() const {
  const AnimationClip* clip = player_.clip();
  return clip ? std::string_view(clip->name) : std::string_view();
}

float Animation::normalizedTime() const {
  if (!player_.clip()) return 0.0f;
  const float len = player_.length();
  // On a loop this counts cycles too: 5 seconds into a clip of length 2 gives 2.5. A clip without
  // length counts as finished, at 1.
  return len > 0.0f ? static_cast<float>(player_.time() / len) : 1.0f;
}

void Animation::setSpeed(float value) {
  // Playback never runs backwards. A speed of 0 pauses it, since Advance then returns before
  // moving or firing anything.
  player_.speed = std::max(value, 0.0f);
}

void Animation::ReadFields(const FieldReader& fields) {
  // The order of the names matters: the first clip added is the one OnEnable plays.
  for (const std::string& name : fields.Strings("clips")) {
    if (auto clip = Engine::Get().clips.Find(name)) {
      AddClip(std::move(clip));
    } else {
      fields.Warn("clips", "names the unknown clip " + name);
    }
  }
  playAutomatically = fields.Bool("playAutomatically", playAutomatically);
  updateMode = ReadUpdateMode(fields, updateMode);
}

void Animation::OnEnable() {
  // A clip still playing carries on when the component is enabled again; one that has finished or
  // been stopped gives way to the first clip, from its start.
  if (playAutomatically && !player_.playing() && !clips_.empty()) Play(clips_.front()->clip->name);
}

void Animation::Update() {
  player_.Advance(AnimationDelta(updateMode), gameObject());
}

}  // namespace engine
