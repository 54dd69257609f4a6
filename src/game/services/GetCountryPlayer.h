#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Http.h"

// Finds the player's two-letter country code for the score service. Created with the
// loading scene and kept for the game: at its start it makes sure a code is saved (from the
// system language), then, when the player lets the game use the position, asks the
// reverse-geocoding service for the country there and saves that instead.
class GetCountryPlayer : public engine::Component {
 public:
  static constexpr std::string_view nameVarCodeCountry = "CodeCountry";

  // The code the score service receives for a system language name, "Null" when unlisted.
  // The codes are the service's own and are sent exactly as listed (Czech is HK, Greek JR).
  static std::string ToCountryCode(std::string_view language);
  // The saved code ("" when none); the only place that reads or writes it.
  static std::string LoadCountryCode();
  static void SaveCountryCode(std::string_view code);

  // How far the lookup went, for the log and the state dump.
  enum class Lookup { notStarted, noPermission, waiting, requestSent, found, refused };
  Lookup lookup = Lookup::notStarted;
  std::string lookupDetail;  // found: the code; refused: why

  int maximumWait = 20;  // seconds the location service may take to start
  float latitude = 0.0f;
  float longitude = 0.0f;
  std::string link;

  void Awake() override;
  void Start() override;
  // "not started", "no permission", "waiting", "request sent", "found XX", "refused: why".
  std::string DescribeLookup() const;

  // The request's address for a position under the service's base address (ending in '/').
  static std::string GeocodeLink(std::string_view address, float lat, float lon);

 private:
  void StartLookup();
  void CheckLocation();
  void PollRequest();
  void Refuse(std::string why);

  std::shared_ptr<engine::HttpRequest> request_;
};
