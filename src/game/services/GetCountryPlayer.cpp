/*
 * Settles the player's country code in two stages. Start first makes sure a code is saved, using
 * the system language if need be, and then tries to improve on it with the device's position. That
 * lookup runs as a chain of timed checks: CheckLocation repeats until the location service runs,
 * sends the request and hands over to PollRequest, which repeats until the answer is in. Every
 * failure on the way ends in Refuse, which leaves the saved code alone.
 */
#include "game/services/GetCountryPlayer.h"

#include <array>
#include <charconv>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "game/core/GameSettings.h"
#include "game/core/Modules.h"
#include "game/core/SaveLoadData.h"
#include "game/services/GeocodeAnswer.h"

namespace {

// Matched by the whole name, which is why the Chinese variants have rows of their own. The size is
// written out, so a new row needs a larger number; a number too large would leave empty pairs that
// match an empty language name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 42> COUTRY_CODES{{
    {"Afrikaans", "ZA"},
    {"Arabic", "SA"},
    {"Basque", "US"},
    {"Belarusian", "BY"},
    {"Bulgarian", "BJ"},
    {"Catalan", "ES"},
    {"Chinese", "CN"},
    {"Czech", "HK"},
    {"Danish", "DK"},
    {"Dutch", "BE"},
    {"English", "US"},
    {"Estonian", "EE"},
    {"Faroese", "FU"},
    {"Finnish", "FI"},
    {"French", "FR"},
    {"German", "DE"},
    {"Greek", "JR"},
    {"Hebrew", "IL"},
    {"Hungarian", "HU"},
    {"Icelandic", "IS"},
    {"Indonesian", "ID"},
    {"Italian", "IT"},
    {"Japanese", "JP"},
    {"Korean", "KR"},
    {"Latvian", "LV"},
    {"Lithuanian", "LT"},
    {"Norwegian", "NO"},
    {"Polish", "PL"},
    {"Portuguese", "PT"},
    {"Romanian", "RO"},
    {"Russian", "RU"},
    {"Serbo-Croatian", "SP"},
    {"Slovak", "SK"},
    {"Slovenian", "SI"},
    {"Spanish", "ES"},
    {"Swedish", "SE"},
    {"Thai", "TH"},
    {"Turkish", "TR"},
    {"Ukrainian", "UA"},
    {"Vietnamese", "VN"},
    {"Chinese (simplified)", "CN"},
    {"Chinese (traditional)", "CN"},
}};

// Saved like a real code when the language is unlisted. Start treats it as no code and tries the
// language again next time.
constexpr std::string_view kUndetected = "Null";
constexpr float kLocationCheckSeconds = 1.0f;
constexpr const char* kCheckLocation = "CheckLocationCountry";
constexpr const char* kPollRequest = "PollCountryRequest";

// A float as its shortest decimal text that reads back to it ("48.8566", "-3.7038").
std::string DecimalText(float value) {
  // std::to_chars ignores the locale, so the decimal mark stays a point; a decimal comma would
  // clash with the one between latitude and longitude. It writes no terminator, hence the length
  // taken from end.
  std::array<char, 32> text{};
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() ? std::string(text.data(), end) : "0";
}

}  // namespace

std::string GetCountryPlayer::ToCountryCode(std::string_view language) {
  for (const auto& [name, code] : COUTRY_CODES) {
    if (name == language) return std::string(code);
  }
  return std::string(kUndetected);
}

std::string GetCountryPlayer::LoadCountryCode() {
  return SaveLoadData::LoadData(nameVarCodeCountry, true);
}

void GetCountryPlayer::SaveCountryCode(std::string_view code) {
  SaveLoadData::SaveData(nameVarCodeCountry, code, true);
}

std::string GetCountryPlayer::GeocodeLink(std::string_view address, float lat, float lon) {
  return std::string(address) + "maps/api/geocode/xml?latlng=" + DecimalText(lat) + "," +
         DecimalText(lon) + "&sensor=true";
}

void GetCountryPlayer::Awake() {
  // Invoke finds these steps by name, so they are defined here, before Start can schedule one.
  DefineOperation(kCheckLocation, [this] { CheckLocation(); });
  DefineOperation(kPollRequest, [this] { PollRequest(); });
}

void GetCountryPlayer::Start() {
  const std::string saved = LoadCountryCode();
  // A real code is kept, so a country found from the position in an earlier run is not overwritten
  // by the language's.
  if (saved.empty() || saved == kUndetected)
    SaveCountryCode(ToCountryCode(engine::device().systemLanguage()));
  if (!engine::location().isEnabledByUser()) {
    lookup = Lookup::noPermission;
    return;
  }
  StartLookup();
}

void GetCountryPlayer::StartLookup() {
  engine::location().Start();
  maximumWait = 20;
  lookup = Lookup::waiting;
  CheckLocation();
}

// Once a second while the location service starts, without holding up the frame.
void GetCountryPlayer::CheckLocation() {
  engine::LocationService& service = engine::location();
  // Starting from 20, twenty checks each use up one second of waiting; the next finds 0 and, if
  // the service is still initializing, falls through to the refusal.
  if (service.status() == engine::LocationStatus::Initializing && maximumWait > 0) {
    --maximumWait;
    Invoke(kCheckLocation, kLocationCheckSeconds);
    return;
  }
  if (service.status() == engine::LocationStatus::Initializing) {
    service.Stop();
    return Refuse("the location service did not start within 20 s");
  }
  if (service.status() != engine::LocationStatus::Running) {
    service.Stop();
    return Refuse("the location service failed");
  }
  const engine::LocationFix fix = service.lastData();
  // The position is copied out before the service is stopped, as it is needed only once.
  latitude = static_cast<float>(fix.latitude);
  longitude = static_cast<float>(fix.longitude);
  service.Stop();
  link = GeocodeLink(GameSettings::Applied().geocodeAddress, latitude, longitude);
  request_ = engine::http().Get(link);
  lookup = Lookup::requestSent;
  PollRequest();
}

void GetCountryPlayer::PollRequest() {
  // A poll that fires after the request was consumed finds nothing and ends.
  if (!request_) return;
  if (!request_->isDone()) {
    Invoke(kPollRequest, Modules::requestTime);
    return;
  }
  // Moving the pointer out empties request_, so the request is released on every return below.
  const auto request = std::move(request_);
  if (!request->error().empty()) return Refuse("the request failed: " + request->error());
  const GeocodeReading reading = ReadGeocodeAnswer(request->text());
  if (!reading.found) return Refuse(reading.refusal);
  SaveCountryCode(reading.countryCode);
  lookup = Lookup::found;
  lookupDetail = reading.countryCode;
  engine::Log::Info("country: ", reading.countryCode, " from the position");
}

// Records the reason and ends the lookup; nothing is scheduled again, so there is no retry until
// the next StartLookup.
void GetCountryPlayer::Refuse(std::string why) {
  lookup = Lookup::refused;
  lookupDetail = std::move(why);
  engine::Log::Info("country: the saved code stays: ", lookupDetail);
}

std::string GetCountryPlayer::DescribeLookup() const {
  switch (lookup) {
    case Lookup::notStarted:
      return "not started";
    case Lookup::noPermission:
      return "no permission";
    case Lookup::waiting:
      return "waiting";
    case Lookup::requestSent:
      return "request sent";
    case Lookup::found:
      return "found " + lookupDetail;
    // Leaves the switch so that the return below also covers the path after it. Without a default,
    // compilers can warn when a new Lookup value is not handled.
    case Lookup::refused:
      break;
  }
  return "refused: " + lookupDetail;
}
