/*
 * Turns a JSON file into an AdSettings. Load starts from the struct's defaults and hands the known
 * keys to one of three Read overloads, picked by the type of the field; a value of the wrong type
 * or range leaves the default in place and logs a warning. Load returns its result by value and
 * does not touch Current(), so the shared copy changes when a caller assigns to it.
 */
#include "game/ads/AdSettings.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {

using nlohmann::json;

void Read(const json& data, const char* key, std::string& out) {
  const auto it = data.find(key);
  if (it == data.end()) return;
  if (it->is_string()) {
    out = it->get<std::string>();
  } else {
    engine::Log::Warning("ads settings: ", key, " must be a text; keeping \"", out, "\"");
  }
}

void Read(const json& data, const char* key, bool& out) {
  const auto it = data.find(key);
  if (it == data.end()) return;
  if (it->is_boolean()) {
    out = it->get<bool>();
  } else {
    engine::Log::Warning("ads settings: ", key, " must be true or false; keeping ", out);
  }
}

// Seconds: a finite number from `least` up.
void Read(const json& data, const char* key, float least, float& out) {
  const auto it = data.find(key);
  if (it == data.end()) return;
  // Anything but a number becomes NAN, which the finite check below turns away, so both kinds of
  // bad value share one warning.
  const double value = it->is_number() ? it->get<double>() : NAN;
  // The lower bound is included and the upper is not: with a least of 0.5, 0.5 is taken, while 0.4
  // and 3600 keep the old value.
  if (std::isfinite(value) && value >= least && value < 3600.0) {
    out = static_cast<float>(value);
  } else {
    engine::Log::Warning("ads settings: ", key, " must be a number of seconds; keeping ", out);
  }
}

}  // namespace

AdSettings AdSettings::Load(const std::filesystem::path& file) {
  AdSettings settings;
  std::ifstream in(file);
  if (!in) {
    engine::Log::Warning("ads settings: cannot read ", file.string(), "; house adverts");
    return settings;
  }
  // With exceptions turned off, malformed text yields a discarded value; that is not an object, so
  // the check below catches it as well.
  const json data = json::parse(in, nullptr, false);
  if (!data.is_object()) {
    engine::Log::Warning("ads settings: ", file.string(), " is not a JSON object; house adverts");
    return settings;
  }
  Read(data, "network", settings.network);
  Read(data, "videoNetwork", settings.videoNetwork);
  Read(data, "bannerAndroid", settings.bannerAndroid);
  Read(data, "bannerIOS", settings.bannerIOS);
  Read(data, "interstitialAndroid", settings.interstitialAndroid);
  Read(data, "interstitialIOS", settings.interstitialIOS);
  Read(data, "nativeAndroid", settings.nativeAndroid);
  Read(data, "nativeIOS", settings.nativeIOS);
  Read(data, "rewardAndroid", settings.rewardAndroid);
  Read(data, "rewardIOS", settings.rewardIOS);
  Read(data, "interstitialAutoShow", settings.interstitialAutoShow);
  Read(data, "rewardVideoAutoShow", settings.rewardVideoAutoShow);
  Read(data, "videoGameId", settings.videoGameId);
  Read(data, "isDebug", settings.isDebug);
  if (const auto house = data.find("house"); house != data.end() && house->is_object()) {
    Read(*house, "loadSeconds", 0.0f, settings.houseLoadSeconds);
    Read(*house, "videoSeconds", 0.5f, settings.houseVideoSeconds);
    if (const auto cap = house->find("frequencyCap"); cap != house->end() && cap->is_object()) {
      Read(*cap, "secondsBetween", 0.0f, settings.houseCapSeconds);
      Read(*cap, "noneBeforeFirstGameOver", settings.houseNoneBeforeFirstGameOver);
    }
  }
  return settings;
}

AdSettings& AdSettings::Current() {
  static AdSettings current;
  return current;
}
