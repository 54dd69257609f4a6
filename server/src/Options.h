#pragma once

#include <optional>
#include <string>
#include <vector>

namespace score {

// The service's command line, with its defaults.
struct Options {
  std::string host = "127.0.0.1";
  unsigned short port = 8080;  // 0: any free port
  std::string db = "sqlite:trambolt-scores.sqlite";
  std::string basePath = "/";  // starts and ends with '/'
  int threads = 0;             // 0: one per processor
  bool rateLimit = true;
  double addressRate = 50;  // requests a second per client address
  double addressBurst = 200;
  double userRate = 1;  // posts a second per idUser
  double userBurst = 10;
  double timeoutSeconds = 10;      // to read one request or write one answer
  double idleTimeoutSeconds = 30;  // a kept-alive connection waiting for its next request
  std::string missions;            // the operator's schedule file; empty: none
  std::string today;               // YYYY-MM-DD pinning today's date; empty: the UTC clock's
  // The country boundaries for the geocoding answer (Debian's gmt-dcw); "" turns it off.
  std::string geocodeData = "/usr/share/gmt-dcw/dcw-gmt.nc";
  // The social sandbox under /social/: its seed file (empty: off), its own SQLite file
  // (empty: trambolt-social.sqlite beside an SQLite score store, else in the working folder)
  // and whether a login naming test_user=LOGIN is approved at once.
  std::string socialUsers;
  std::string socialDb;
  bool socialTestLogins = true;
  bool help = false;
};

// Parses argv; nothing, with the reason in *error, on an unknown flag or a bad value.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error);

std::string UsageText();

// Where the sandbox keeps its state when --social-db is not given.
std::string DefaultSocialDb(const std::string& scoreDb);

}  // namespace score
