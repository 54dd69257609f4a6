/*
 * Plays engine audio sources through OpenAL: a source gets its own OpenAL source on its first
 * OnPlay, and clips of the same name share one buffer of synthesized samples. A background task
 * makes clips ahead of need; OnPlay goes through VoiceFor, BufferFor and TakePcm, which takes the
 * background result if it is finished and synthesizes on the spot if not. The sounding flag of a
 * voice ties the methods together: OnChange and IsPlaying act only while it is set. The context
 * must be current before the class is built, and OnDestroy must come before a source's address is
 * reused.
 */
#include "platform/OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "platform/SoundSynth.h"

namespace platform {

namespace {

using Pcm = std::vector<std::int16_t>;

// Owns the device and the context from construction on. Of its members the warm-up thread reads
// only stopWarmUp_; the maps have no lock, so the other calls must stay on one thread.
class OpenAlAudio final : public engine::AudioBackend {
 public:
  OpenAlAudio(ALCdevice* device, ALCcontext* context)
      : device_(device),
        context_(context),
        canTellDisconnect_(alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE) {
    // Game sounds are not placed in the world: no distance, no panning.
    alDistanceModel(AL_NONE);
    // The long clips take a few hundred milliseconds to make; doing that away from the frame
    // loop keeps the first song or jetpack from stalling a frame.
    warmUp_ = std::async(std::launch::async, [this] { return WarmUp(); });
  }

  ~OpenAlAudio() override {
    // WarmUp looks at this flag between clips, so the wait lasts no longer than the clip in
    // progress.
    stopWarmUp_ = true;
    if (warmUp_.valid()) warmUp_.wait();
    // Sources go before buffers: OpenAL refuses to delete a buffer that is still attached to a
    // source.
    for (const auto& [owner, voice] : voices_) alDeleteSources(1, &voice.id);
    for (const auto& [name, buffer] : buffers_) {
      if (buffer != 0) alDeleteBuffers(1, &buffer);
    }
    // The context is released before it is destroyed, and destroyed before its device is closed;
    // OpenAL requires this order.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  void OnPlay(engine::AudioSource& source) override {
    Voice* voice = VoiceFor(source);
    if (!voice) return;
    // OpenAL refuses a new buffer on a playing source, so it is stopped first. This also makes a
    // repeated OnPlay start the clip from its beginning.
    alSourceStop(voice->id);
    const ALuint buffer = source.clip ? BufferFor(source.clip->name) : 0;
    voice->sounding = buffer != 0;
    if (!voice->sounding) return;
    alSourcei(voice->id, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(voice->id, source);
    alSourcePlay(voice->id);
  }

  void OnStop(engine::AudioSource& source) override {
    const auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    alSourceStop(it->second.id);
    it->second.sounding = false;
  }

  // A change to a silent source needs no work here, because OnPlay applies the current settings
  // anyway.
  void OnChange(engine::AudioSource& source) override {
    const auto it = voices_.find(&source);
    if (it != voices_.end() && it->second.sounding) Apply(it->second.id, source);
  }

  void OnDestroy(engine::AudioSource& source) override {
    const auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    alDeleteSources(1, &it->second.id);  // stops it too
    voices_.erase(it);
  }

  void Update() override {
    if (lost_ || !canTellDisconnect_) return;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    if (connected == ALC_FALSE) {
      // Never cleared again, so the warning is logged once and IsPlaying gives no answer from then
      // on.
      lost_ = true;
      engine::Log::Warning("audio: the sound device went away; running silent");
    }
  }

  std::optional<bool> IsPlaying(const engine::AudioSource& source) const override {
    const auto it = voices_.find(&source);
    // Sources it never sounded, and all of them once the device is gone, keep clip time.
    if (lost_ || it == voices_.end() || !it->second.sounding) return std::nullopt;
    ALint state = AL_STOPPED;
    alGetSourcei(it->second.id, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }

 private:
  struct Voice {
    ALuint id = 0;
    bool sounding = false;  // playing a clip this back end could make
  };

  // Runs on the warm-up thread. The longest clips come first because making them on demand would
  // stall a frame the most; when stopped early it returns what is done.
  std::map<std::string, Pcm, std::less<>> WarmUp() const {
    std::vector<SynthClip> clips = SynthClips();
    std::stable_sort(clips.begin(), clips.end(),
                     [](const SynthClip& a, const SynthClip& b) { return a.length > b.length; });
    std::map<std::string, Pcm, std::less<>> made;
    for (const SynthClip& clip : clips) {
      if (stopWarmUp_) break;
      made.emplace(std::string(clip.name), SynthesizeClip(clip.name));
    }
    return made;
  }

  // The clip's samples: from the warm-up once it is done, made here if it is not.
  Pcm TakePcm(const std::string& name) {
    // A zero wait only polls. get() leaves the future invalid, so the result is collected once and
    // later calls skip this block.
    if (warmUp_.valid() && warmUp_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      warmed_ = warmUp_.get();
    }
    if (const auto it = warmed_.find(name); it != warmed_.end()) {
      // The samples can be moved out because BufferFor remembers its buffer and does not ask for
      // the same name again.
      Pcm pcm = std::move(it->second);
      warmed_.erase(it);
      return pcm;
    }
    return SynthesizeClip(name);
  }

  ALuint BufferFor(const std::string& name) {
    if (const auto it = buffers_.find(name); it != buffers_.end()) return it->second;
    const Pcm pcm = TakePcm(name);
    ALuint buffer = 0;
    if (pcm.empty()) {
      engine::Log::Warning("audio: no sound can be made for clip ", name);
    } else {
      // Clears any older error, so that the check below speaks only of the calls in between.
      alGetError();
      alGenBuffers(1, &buffer);
      alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                   static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), kSynthSampleRate);
      if (alGetError() != AL_NO_ERROR) {
        engine::Log::Warning("audio: OpenAL refused the samples of clip ", name);
        if (alIsBuffer(buffer)) alDeleteBuffers(1, &buffer);
        buffer = 0;
      }
    }
    buffers_.emplace(name, buffer);  // 0 is remembered too, so it is tried only once
    return buffer;
  }

  // The pointer stays good while other voices are added, since unordered_map does not move its
  // elements. Null means OpenAL gave no source; the next OnPlay tries again, but the warning is
  // logged once.
  Voice* VoiceFor(const engine::AudioSource& source) {
    if (const auto it = voices_.find(&source); it != voices_.end()) return &it->second;
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
      if (!outOfSources_) engine::Log::Warning("audio: OpenAL has no more sources to give");
      outOfSources_ = true;
      return nullptr;
    }
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return &voices_.emplace(&source, Voice{id, false}).first->second;
  }

  // The same reading of pitch as the clip clock: its size, never slower than 1/100.
  static void Apply(ALuint id, const engine::AudioSource& source) {
    // OpenAL takes only a positive pitch: -0.5 plays at 0.5, and 0 plays at 0.01. A negative
    // volume becomes silence.
    alSourcef(id, AL_PITCH, std::max(std::abs(source.pitch), 0.01f));
    alSourcef(id, AL_GAIN, std::max(source.volume, 0.0f));
    alSourcei(id, AL_LOOPING, source.loop ? AL_TRUE : AL_FALSE);
  }

  ALCdevice* device_;
  ALCcontext* context_;
  bool canTellDisconnect_;
  bool lost_ = false;
  bool outOfSources_ = false;
  std::unordered_map<const engine::AudioSource*, Voice> voices_;
  std::map<std::string, ALuint, std::less<>> buffers_;
  // Atomic because the destructor sets it while the warm-up thread reads it.
  std::atomic<bool> stopWarmUp_{false};
  std::future<std::map<std::string, Pcm, std::less<>>> warmUp_;
  std::map<std::string, Pcm, std::less<>> warmed_;
};

}  // namespace

std::unique_ptr<engine::AudioBackend> CreateOpenAlBackend() {
  ALCdevice* device = alcOpenDevice(nullptr);
  ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
  // On failure, whatever was acquired is given back here, as no OpenAlAudio exists yet to own it.
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    engine::Log::Info("audio: no sound device; running silent");
    return nullptr;
  }
  engine::Log::Info("audio: playing on ", alcGetString(device, ALC_DEVICE_SPECIFIER));
  return std::make_unique<OpenAlAudio>(device, context);
}

}  // namespace platform
