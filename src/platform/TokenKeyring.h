#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A login kept across runs: whose it is, and its access token.
struct KeptLogin {
  std::string userId;
  std::string token;  // never logged, shown or written anywhere but the keyring
};

// Where the social login's token is kept between runs, one per app id and graph address.
class TokenKeyring {
 public:
  virtual ~TokenKeyring() = default;
  // False when it could not be kept (the run goes on with the token in memory).
  virtual bool Store(const std::string& appId, const std::string& graphAddress,
                     const std::string& userId, const std::string& token) = 0;
  virtual std::optional<KeptLogin> Lookup(const std::string& appId,
                                          const std::string& graphAddress) = 0;
  virtual void Clear(const std::string& appId, const std::string& graphAddress) = 0;
};

// The desktop's Secret Service keyring (GNOME Keyring, KWallet) through libsecret. Each call
// gives up after `deadline`; when no keyring answers, or its default collection is missing or
// locked, it says so once in the log and keeps nothing for the rest of the run. It never
// prompts: a locked keyring stays locked.
std::unique_ptr<TokenKeyring> CreateSecretServiceKeyring(
    std::chrono::milliseconds deadline = std::chrono::seconds(3));

}  // namespace platform
