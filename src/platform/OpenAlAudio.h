#pragma once

#include <memory>

#include "engine/Audio.h"

namespace platform {

// Sound through OpenAL on the default output device, with every clip made by SoundSynth.
// Without a device it logs one line and returns null: the game then runs silent.
std::unique_ptr<engine::AudioBackend> CreateOpenAlBackend();

}  // namespace platform
