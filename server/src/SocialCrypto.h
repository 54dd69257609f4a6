#pragma once

#include <string>
#include <string_view>

namespace score {

// A fresh secret of 32 random bytes from the system's generator, base64url without padding
// (43 characters); empty when the generator fails.
std::string NewSecret();

// SHA-256 of the text: as lowercase hex (what the store keeps of a secret), or as base64url
// without padding (what a PKCE S256 challenge is).
std::string Sha256Hex(std::string_view text);
std::string Sha256Base64Url(std::string_view text);

std::string Base64Url(std::string_view bytes);

// Compares two texts in time that depends only on their lengths.
bool SameSecret(std::string_view a, std::string_view b);

// Whether every character is one of base64url's [A-Za-z0-9_-], and there are min..max of them.
bool IsBase64Url(std::string_view text, size_t minBytes, size_t maxBytes);

}  // namespace score
