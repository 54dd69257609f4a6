#pragma once

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace score {

// A login flow's code as stored: whom it is for and what it is bound to.
struct SocialCode {
  std::string userId;
  std::string clientId;
  std::string redirectUri;
  std::string challenge;
  long long expires = 0;  // Unix seconds
};

// The sandbox's own state in one SQLite file: scores, grants, shares, app requests, browser
// sessions, codes and tokens. Sessions, codes and tokens are kept only as SHA-256 hashes.
// Every write is committed (synchronous=FULL) before the call returns true.
class SocialStore {
 public:
  static std::unique_ptr<SocialStore> Open(const std::string& path, std::string* error);
  ~SocialStore();

  // Seeded scores go in only for users with no stored score.
  bool SeedScores(const std::vector<std::pair<std::string, long long>>& scores);
  bool SetScore(const std::string& userId, long long score);
  std::optional<long long> Score(const std::string& userId);

  bool Grant(const std::string& userId, const std::set<std::string>& permissions);
  std::set<std::string> Grants(const std::string& userId);

  // A session, anonymous until a user logs in (userId "").
  bool AddSession(const std::string& hash, long long expires);
  // Nothing when there is no such live session; else its user ("" when none yet).
  std::optional<std::string> SessionUser(const std::string& hash, long long now);
  bool SetSessionUser(const std::string& hash, const std::string& userId);

  bool AddCode(const std::string& hash, const SocialCode& code);
  // The code, removed whatever the caller then finds: a code serves one exchange.
  std::optional<SocialCode> TakeCode(const std::string& hash);

  bool AddToken(const std::string& hash, const std::string& userId, long long expires);
  std::optional<std::string> TokenUser(const std::string& hash, long long now);

  // The new row's number, or nothing when it was not committed.
  std::optional<long long> AddShare(const std::string& userId, const std::string& href,
                                    const std::string& title, const std::string& description,
                                    const std::string& picture, const std::string& message);
  std::optional<long long> AddRequest(const std::string& userId, const std::string& title,
                                      const std::string& message, const std::string& data,
                                      const std::vector<std::string>& to);

  // Drops sessions, codes and tokens past their time.
  void Purge(long long now);

 private:
  explicit SocialStore(sqlite3* db) : db_(db) {}
  bool Exec(const char* sql);

  sqlite3* db_;
  std::mutex mutex_;
};

}  // namespace score
