#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Base64url without padding, as the login protocol writes its proofs.
std::string Base64Url(std::string_view bytes);
// `count` bytes from the system's cryptographic generator, base64url-written; "" when it failed.
std::string RandomToken(std::size_t count);
// The PKCE S256 challenge of a verifier: base64url of its SHA-256.
std::string PkceChallenge(std::string_view verifier);

}  // namespace platform
