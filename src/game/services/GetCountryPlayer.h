#pragma once

#include <string>
#include <string_view>

// Finds the player's two-letter country code for the score service.
class GetCountryPlayer {
 public:
  // The code the score service receives for a system language name, "Null" when unlisted.
  // The codes are the service's own and are sent exactly as listed (Czech is HK, Greek JR).
  static std::string ToCountryCode(std::string_view language);
};
