#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the reverse-geocoding answer says about the player's country.
struct GeocodeReading {
  bool found = false;
  std::string countryCode;  // when found
  std::string refusal;      // when not: why, for the log and the state dump
};

// Larger answers are refused unread (a country answer is a few kilobytes).
inline constexpr std::size_t kMaxGeocodeAnswerBytes = 1024 * 1024;

// Reads the XML answer: the first "status" element must say "OK"; then the children of the
// first "result" element are walked in order, and in each "address_component" every
// "short_name" child sets the code and a "type" child "country" marks it found; the walk
// stops after the first component that marked it. A found code must be two capital letters,
// the form the score service takes. A document type declaration (and with it any entity of
// its own) is refused; nesting of any depth is walked without recursion.
GeocodeReading ReadGeocodeAnswer(std::string_view xml);
