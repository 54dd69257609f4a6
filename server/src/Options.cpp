/*
 * Turns the server's command-line words into an Options value and supplies the help text.
 * ParseOptions looks each flag up in a table of setters, which check the next word and store it in
 * one shared Options object; the small parsers above it do the stricter checks. The first bad word
 * ends the parse and the partly filled object is dropped. DefaultSocialDb stands apart: it derives
 * a path from the score store's URL.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "MissionDay.h"

namespace score {

namespace {

// Splits at the last colon, so an IPv6 address keeps its own: "[::1]:8080" gives host "::1" and
// port 8080. A missing host, as in ":8080", is refused. The options change only once both parts
// have passed.
bool ParseListen(const std::string& text, Options& options) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  const std::string port = text.substr(colon + 1);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The end check refuses trailing characters, as in "80x"; the range check must precede the cast,
  // which would turn 65536 into 0.
  if (port.empty() || error != std::errc() || end != port.data() + port.size() || value > 65535)
    return false;
  options.host = host;
  options.port = static_cast<unsigned short>(value);
  return true;
}

// Accepts only finite numbers above zero that fill the whole word, so "10s" and "0" fail. On
// failure the target keeps its value.
bool ParseNumber(const std::string& text, double& into) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reads "inf" and "nan" as valid doubles, hence the separate finiteness test.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value) || value <= 0)
    return false;
  into = value;
  return true;
}

// Adds the slashes that basePath must start and end with: "scores" becomes "/scores/", while "/"
// stays as it is. The empty check comes first because front and back need a character.
bool ParseBasePath(const std::string& text, Options& options) {
  if (text.empty() || text.find_first_of("?# ") != std::string::npos) return false;
  std::string path = text;
  if (path.front() != '/') path.insert(path.begin(), '/');
  if (path.back() != '/') path.push_back('/');
  options.basePath = path;
  return true;
}

}  // namespace

// The defaults are spelled out by hand here, so a change to one in Options or DefaultSocialDb must
// be repeated in this text.
std::string UsageText() {
  return "Usage: trambolt-server [options]\n"
         "  --listen ADDR:PORT      address to listen on (default 127.0.0.1:8080; port 0 picks "
         "a free one)\n"
         "  --db URL                store: sqlite:PATH or postgresql://... "
         "(default sqlite:trambolt-scores.sqlite)\n"
         "  --base-path /PATH/      where the score scripts live (default /)\n"
         "  --threads N             network threads (default: one per processor)\n"
         "  --rate-limit on|off     per client address and per idUser limits (default on)\n"
         "  --address-rate R        requests a second per client address (default 50)\n"
         "  --address-burst N       requests at once per client address (default 200)\n"
         "  --user-rate R           posts a second per idUser (default 1)\n"
         "  --user-burst N          posts at once per idUser (default 10)\n"
         "  --timeout S             seconds to read a request or write an answer (default 10)\n"
         "  --idle-timeout S        seconds a kept-alive connection may wait (default 30)\n"
         "  --missions FILE         the missions schedule (JSON), read again when it "
         "changes\n"
         "  --today YYYY-MM-DD      take this as today's date (default: today in UTC)\n"
         "  --geocode-data PATH|off country boundaries for GET /maps/api/geocode/xml\n"
         "                          (default /usr/share/gmt-dcw/dcw-gmt.nc, from gmt-dcw)\n"
         "  --social-users FILE|off the social sandbox's test users (JSON); serves the sandbox\n"
         "                          under /social/ (default off)\n"
         "  --social-db PATH        the sandbox's own SQLite file (default "
         "trambolt-social.sqlite\n"
         "                          beside an SQLite score store)\n"
         "  --social-test-logins on|off  approve a login naming test_user=LOGIN at once "
         "(default on)\n"
         "  --help                  this text\n"
         "Once listening it prints \"listening http://HOST:PORT/BASE\" on stdout.\n"
         "GET /health answers \"ok\"; GET /maps/api/geocode/xml?latlng=LAT,LON answers the\n"
         "country there. SIGTERM or SIGINT stops it after the requests in "
         "flight.\n"
         "\n"
         "Usage: trambolt-server missions show --missions FILE [--today YYYY-MM-DD]\n"
         "       trambolt-server missions set mission|challenge RECORD --missions FILE "
         "[--day YYYY-MM-DD]\n"
         "  show prints the day's records as mission=RECORD and challenge=RECORD (or none);\n"
         "  set checks RECORD and makes it the record of that day (default today) in FILE,\n"
         "  keeping the rest of the file. A mission is 6 fields at ';':\n"
         "    text;text;pickup kind 0-4;count;reward kind 0-4;amount\n"
         "  a challenge 5: text;text;WORD of 1-12 capitals;reward kind 0-4;a,b with a < b\n"
         "\n"
         "Usage: trambolt-server social users --social-users FILE\n"
         "  prints the sandbox's test users, one a line: LOGIN<TAB>ID<TAB>FULL NAME\n";
}

std::string DefaultSocialDb(const std::string& scoreDb) {
  constexpr std::string_view kName = "trambolt-social.sqlite";
  if (scoreDb.rfind("sqlite:", 0) != 0) return std::string(kName);
  // Drops the 7 characters of "sqlite:" and anything from '?' on. For
  // "sqlite:/srv/scores.sqlite?x=1" the '?' is at 25, so 18 characters remain and the result is
  // /srv/trambolt-social.sqlite. Without a '?', npos minus 7 is still huge and substr stops at the
  // end of the text.
  const std::filesystem::path file(scoreDb.substr(7, scoreDb.find('?') - 7));
  if (!file.has_parent_path()) return std::string(kName);
  return (file.parent_path() / kName).string();
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string* error) {
  Options options;
  using Setter = std::function<bool(const std::string&)>;
  // The setters hold references to the local options, so the table must not outlive this call.
  // Some store the value before judging it, which does no harm because a false result discards the
  // whole object.
  const std::map<std::string, Setter> valued = {
      {"--listen", [&](const std::string& v) { return ParseListen(v, options); }},
      {"--db",
       [&](const std::string& v) {
         options.db = v;
         return !v.empty();
       }},
      {"--base-path", [&](const std::string& v) { return ParseBasePath(v, options); }},
      {"--threads",
       [&](const std::string& v) {
         double threads = 0;
         // The number is read as a double, so "2.5" needs the floor test, while "4.0" passes as 4.
         // ParseNumber refuses 0, so one thread per processor is had by leaving the flag out.
         if (!ParseNumber(v, threads) || threads != std::floor(threads) || threads > 256)
           return false;
         options.threads = static_cast<int>(threads);
         return true;
       }},
      {"--rate-limit",
       [&](const std::string& v) {
         // Any other word also stores false here, but the next line refuses it.
         options.rateLimit = v == "on";
         return v == "on" || v == "off";
       }},
      {"--address-rate", [&](const std::string& v) { return ParseNumber(v, options.addressRate); }},
      {"--address-burst",
       [&](const std::string& v) { return ParseNumber(v, options.addressBurst); }},
      {"--user-rate", [&](const std::string& v) { return ParseNumber(v, options.userRate); }},
      {"--user-burst", [&](const std::string& v) { return ParseNumber(v, options.userBurst); }},
      {"--timeout", [&](const std::string& v) { return ParseNumber(v, options.timeoutSeconds); }},
      {"--geocode-data",
       [&](const std::string& v) {
         // "off" is stored as the empty string that means disabled; an empty argument is refused,
         // so turning it off has to be explicit.
         options.geocodeData = v == "off" ? "" : v;
         return !v.empty();
       }},
      {"--idle-timeout",
       [&](const std::string& v) { return ParseNumber(v, options.idleTimeoutSeconds); }},
      {"--missions",
       [&](const std::string& v) {
         options.missions = v;
         return !v.empty();
       }},
      {"--social-users",
       [&](const std::string& v) {
         options.socialUsers = v == "off" ? "" : v;
         return !v.empty();
       }},
      {"--social-db",
       [&](const std::string& v) {
         options.socialDb = v;
         return !v.empty();
       }},
      {"--social-test-logins",
       [&](const std::string& v) {
         options.socialTestLogins = v == "on";
         return v == "on" || v == "off";
       }},
      {"--today",
       [&](const std::string& v) {
         // The date is kept as text; ParseDay only checks it here.
         options.today = v;
         return ParseDay(v).has_value();
       }},
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Parsing goes on after help, so a bad flag further along still fails the whole line.
    if (flag == "--help" || flag == "-h") {
      options.help = true;
      continue;
    }
    // The whole word must match, so "--db=PATH" is an unknown option.
    const auto it = valued.find(flag);
    if (it == valued.end()) {
      if (error) *error = "unknown option " + flag;
      return std::nullopt;
    }
    // The bounds test must come first, as it protects args[i + 1]. The next word is taken as the
    // value even if it looks like a flag: "--db --help" sets db to "--help".
    if (i + 1 == args.size() || !it->second(args[i + 1])) {
      if (error) *error = "bad or missing value for " + flag;
      return std::nullopt;
    }
    // Steps over the value; the loop's own increment then reaches the next flag.
    ++i;
  }
  return options;
}

}  // namespace score
