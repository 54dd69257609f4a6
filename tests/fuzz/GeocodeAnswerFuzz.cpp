// Bytes as the geocoding service's answer through the game's reader: no input may crash it,
// and a country it reports is always two capital letters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/GeocodeAnswer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const GeocodeReading reading = ReadGeocodeAnswer(bytes);
  if (reading.found) {
    const std::string& code = reading.countryCode;
    if (code.size() != 2 || code[0] < 'A' || code[0] > 'Z' || code[1] < 'A' || code[1] > 'Z')
      std::abort();
  } else if (reading.refusal.empty()) {
    std::abort();
  }
  return 0;
}
