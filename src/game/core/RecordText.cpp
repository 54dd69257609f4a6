/*
 * Converts records to and from a form that uses only the store's alphabet. "Sneaker run" becomes
 * "Sneaker.20run" and "a.b" becomes "a..b".
 */
#include "game/core/RecordText.h"

#include <algorithm>

#include "game/core/SaveLoadData.h"

namespace record_text {
namespace {

constexpr char kEscape = '.';
constexpr std::string_view kHex = "0123456789abcdef";

// The escape character is excluded even if the alphabet holds it, so ForStore reaches the branch
// that doubles it.
bool Kept(char c) {
  const auto& alphabet = SaveLoadData::banKyTu;
  return c != kEscape && std::find(alphabet.begin(), alphabet.end(), c) != alphabet.end();
}

// Only lowercase digits match, as ForStore writes them; -1 means not a digit.
int HexValue(char c) {
  const std::size_t at = kHex.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string ForStore(std::string_view record) {
  std::string out;
  out.reserve(record.size());
  for (const char c : record) {
    if (Kept(c)) {
      out += c;
    } else if (c == kEscape) {
      out += "..";
    } else {
      // A plain char may be negative, which would make the shifted value a bad index into kHex.
      const auto byte = static_cast<unsigned char>(c);
      out += kEscape;
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string FromStore(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] != kEscape) {
      out += stored[i];
    } else if (i + 1 < stored.size() && stored[i + 1] == kEscape) {
      // A doubled escape cannot be mistaken for a hex pair, since "." is not a hex digit.
      out += kEscape;
      ++i;
    } else if (i + 2 < stored.size() && HexValue(stored[i + 1]) >= 0 &&
               HexValue(stored[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(stored[i + 1]) * 16 + HexValue(stored[i + 2]));
      i += 2;
    } else {
      out += kEscape;
    }
  }
  return out;
}

}  // namespace record_text
