/*
 * Turns the command line into an Options value or a one-line error, and builds the help text.
 * ParseOptions walks the arguments once, checks the numbers, date, position and login as it meets
 * them, and stops at the first mistake. Rules between options wait until the walk is over, so the
 * order of the arguments does not matter to them. The checks for a day and a login are functions
 * of their own that callers elsewhere can share.
 */
#include "app/Options.h"

#include <charconv>
#include <string_view>

#include "app/Script.h"
#include "engine/Location.h"
#include "game/track/PickupSpawner.h"

namespace {

// The limits and defaults in this text are typed by hand: 604800 seconds, 120 frames, 64
// characters. ParseOptions enforces them separately, so a change there has to be repeated here and
// in the error messages. The text ends inside the script section because Usage appends the name
// tables straight after it.
const char* const kUsageText =
    "usage: trambolt [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N] [--script FILE]\n"
    "                [--seconds S] [--autoplay] [--dump-state] [--system-language NAME]\n"
    "                [--prefs-list] [--prefs-set KEY=VALUE]... [--grant FIELD=VALUE]...\n"
    "                [--screenshot FILE.png --frames N] [--frame-log FILE]\n"
    "                [--service-address URL] [--today YYYY-MM-DD]\n"
    "                [--geocode-address URL] [--location LAT,LON]\n"
    "                [--rooms-address URL]\n"
    "                [--social-address URL] [--social-user LOGIN]\n"
    "\n"
    "  --headless          run without a window, at a fixed frame step, as fast as possible\n"
    "  --data-dir DIR      where the save store, log and install identifier live\n"
    "  --seconds S         simulate S seconds of frames, then stop\n"
    "  --autoplay          a simple bot plays, headless; at the end it prints one line,\n"
    "                      'autoplay: score S, coins C, distance D m, crashes N', for the\n"
    "                      whole session (with --dump-state, in the JSON under \"autoplay\")\n"
    "  --dump-state        print the game state as one JSON object at the end\n"
    "  --seed N            seed the random generator so the run replays exactly\n"
    "  --script FILE       timed input, one command a line (see below)\n"
    "  --system-language   pretend the device is set to this language (e.g. Spanish)\n"
    "  --service-address URL  the score service's base address for this run, http(s) and\n"
    "                      ending in '/' (default from content/settings.json; the\n"
    "                      environment variable TRAMBOLT_SERVICE_ADDRESS does the same)\n"
    "  --today YYYY-MM-DD  take this as the device's date (the time of day runs on):\n"
    "                      the day the missions and challenges count by\n"
    "  --geocode-address URL  the reverse-geocoding service's base address, http(s) and\n"
    "                      ending in '/' (default geocodeAddress in content/settings.json;\n"
    "                      the environment variable TRAMBOLT_GEOCODE_ADDRESS does the same)\n"
    "  --location LAT,LON  the device is at this position and lets the game use it (the\n"
    "                      country lookup asks the geocoding service for the country there);\n"
    "                      without it a window asks GeoClue, where the desktop has it and\n"
    "                      its location services are on, and headless runs have none\n"
    "  --rooms-address URL the room service of the online race, ws:// and ending in '/'\n"
    "                      (default roomsAddress in content/settings.json; the environment\n"
    "                      variable TRAMBOLT_ROOMS_ADDRESS does the same)\n"
    "  --social-address URL  the social network's graph and dialog address, http(s) and\n"
    "                      ending in '/' (default social in content/settings.json; the\n"
    "                      environment variable TRAMBOLT_SOCIAL_ADDRESS does the same)\n"
    "  --social-user LOGIN a test user of the social sandbox approves every login, with no\n"
    "                      browser, and the game logs in at start-up (letters, digits and\n"
    "                      ._- only, at most 64); without it logins open $BROWSER when\n"
    "                      headless, the desktop's browser in a window\n"
    "  --prefs-list        print every store entry, KEY=VALUE, one a line\n"
    "  --prefs-set K=V     write one clear entry, as a hand edit would (no twin)\n"
    "  --grant F=V         set a saved game field (e.g. totalKey=50) and save it properly\n"
    "  --screenshot FILE   in the window, write a PNG of frame N (--frames N, default 120);\n"
    "                      a script, the bot and grants play in the window first, and\n"
    "                      --dump-state prints the state after the picture; it cannot go\n"
    "                      with --headless or --seconds (the window counts --frames)\n"
    "  --frame-log FILE    in the window, write one line per frame: frame, tick_ms,\n"
    "                      draw_cpu_ms and draw_wall_ms (the renderer's main-thread CPU\n"
    "                      and wall time), finish_cpu_ms and finish_ms (waiting for the\n"
    "                      driver to finish the picture), the track segments appended and\n"
    "                      the meshes drawn and culled; a last line compares the costliest\n"
    "                      frame that appended a segment with the median frame\n"
    "\n"
    "script commands, at <seconds> from the start (0 to 604800), one a line, '#' a comment:\n"
    "  <s> tap | doubletap | back\n"
    "  <s> swipe left|right|up|down\n"
    "  <s> key <name>\n"
    "  <s> press <button operation> [object name]\n"
    "  <s> spawn <kind> [units ahead]\n"
    "  <s> spawn challenge <units ahead> <position>  (the word's letter at that position,\n"
    "                      from 0, instead of the next one needed)\n";

// "a, b, c", wrapped at the usage's width under an indent.
std::string Wrapped(const std::vector<std::string_view>& names, std::string_view indent) {
  // The current line starts as the bare indent, so a size above the indent's means that it already
  // holds a word.
  std::string out, line(indent);
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string word = std::string(names[i]) + (i + 1 < names.size() ? "," : "");
    // The extra 1 is the space before the word. With 70 characters in the line, a 7-character word
    // makes 78 and stays, while one of 8 makes 79 and wraps. The first test lets a word too long
    // for any line stand alone instead of leaving a blank line before it.
    if (line.size() > indent.size() && line.size() + 1 + word.size() > 78) {
      out += line + '\n';
      line = std::string(indent);
    }
    line += (line.size() > indent.size() ? " " : "") + word;
  }
  // The loop writes a line out only when the next word overflows it, so the last one is still
  // waiting here.
  return out + line + '\n';
}

// Splits at the first '=', so the value may hold more of them: "a=b=c" becomes "a" and "b=c". An
// empty value is accepted, an empty name is not, and on failure out is left as it was.
bool SplitAssignment(std::string_view text, std::pair<std::string, std::string>& out) {
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  out = {std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
  return true;
}

}  // namespace

std::optional<engine::LocalDateTime> ParseDay(std::string_view text) {
  // The exact length comes first: it keeps the two index reads and the substr calls below within
  // the text.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const std::string_view pieces[3] = {text.substr(0, 4), text.substr(5, 2), text.substr(8, 2)};
  for (int i = 0; i < 3; ++i) {
    const auto [end, ec] =
        std::from_chars(pieces[i].data(), pieces[i].data() + pieces[i].size(), parts[i]);
    // from_chars stops quietly at the first character that is no digit, so "1x" would read as 1
    // without the test on end. It also accepts a minus sign, which has no place in a date piece.
    if (ec != std::errc() || end != pieces[i].data() + pieces[i].size() || pieces[i][0] == '-' ||
        pieces[i][0] == '+')
      return std::nullopt;
  }
  const int year = parts[0], month = parts[1], day = parts[2];
  // The month has to be known to lie in 1 to 12 before it indexes kDays below.
  if (year < 1970 || month < 1 || month > 12 || day < 1) return std::nullopt;
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // February gains its day only in a leap year: 2024-02-29 and 2000-02-29 pass, while 2023-02-29
  // and 2100-02-29 are refused.
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
  engine::LocalDateTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  return date;
}

// Compares plain ASCII ranges rather than calling isalnum, so the answer does not depend on the
// locale and each byte of an accented letter is refused. The length is therefore counted in bytes,
// which for an accepted login equals its characters.
bool ValidSocialUser(std::string_view login) {
  if (login.empty() || login.size() > 64) return false;
  for (char c : login) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    if (!plain) return false;
  }
  return true;
}

// The two lists are fetched on each call from the functions that own the names, so a new key or
// spawn kind shows up here without an edit to the text.
std::string Usage() {
  return std::string(kUsageText) + "key names:\n" + Wrapped(ScriptKeyNames(), "  ") +
         "spawn kinds:\n" + Wrapped(SpawnKindNames(), "  ");
}

namespace {

// A screenshot needs the window, which counts frames, not simulated seconds.
bool CheckCombination(const Options& options, std::string& error) {
  // Zero seconds is also the default, so "--seconds 0" passes here as if it had not been given.
  // This test stands before the early return below because a frame log is allowed without a
  // screenshot.
  if (!options.frameLog.empty() && (options.headless || options.seconds > 0)) {
    error = "--frame-log times the window's frames; it cannot go with --headless or --seconds";
    return false;
  }
  if (options.screenshot.empty()) return true;
  if (options.headless) {
    error = "--screenshot needs the window; it cannot go with --headless";
    return false;
  }
  if (options.seconds > 0) {
    error = "--screenshot counts frames in the window; use --frames N instead of --seconds";
    return false;
  }
  return true;
}

}  // namespace

// Starts at 1 since argv[0] is the program's name. A single-valued option given twice keeps the
// last value, while --prefs-set and --grant collect all of theirs in order. When nothing is
// returned, error holds the reason.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the following argument and moves the loop's own index past it, so it is not read again
    // as an option. It is taken whatever it begins with, which lets "--location -33.9,151.2" work.
    // Each branch must call this exactly once, and return at once when it yields nothing, because
    // error is already filled.
    auto value = [&]() -> std::optional<std::string_view> {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs a value";
        return std::nullopt;
      }
      return std::string_view(argv[++i]);
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--autoplay") {
      options.autoplay = true;
    } else if (arg == "--dump-state") {
      options.dumpState = true;
    } else if (arg == "--prefs-list") {
      options.prefsList = true;
    } else if (arg == "--help" || arg == "-h") {
      // Only noted: parsing goes on, so a mistake later in the line is still reported as an error.
      options.help = true;
    } else if (arg == "--script") {
      auto v = value();
      if (!v) return std::nullopt;
      options.script = std::string(*v);
    } else if (arg == "--screenshot") {
      auto v = value();
      if (!v) return std::nullopt;
      options.screenshot = std::string(*v);
      // Zero means that no count was given, which holds because --frames refuses anything below 1.
      // Either order works: "--frames 30" before this keeps 30, and after it replaces the 120.
      if (options.frames == 0) options.frames = 120;
    } else if (arg == "--frame-log") {
      auto v = value();
      if (!v) return std::nullopt;
      options.frameLog = std::string(*v);
    } else if (arg == "--frames") {
      auto v = value();
      if (!v) return std::nullopt;
      int frames = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), frames);
      // A number too large for int sets ec, and trailing text such as "30x" leaves end short of
      // the value's end; both are refused along with the range.
      if (ec != std::errc() || end != v->data() + v->size() || frames < 1 || frames > 1000000) {
        error = "--frames needs a whole number from 1 to 1000000, got " + std::string(*v);
        return std::nullopt;
      }
      options.frames = frames;
    } else if (arg == "--data-dir" || arg == "--content-dir" || arg == "--system-language" ||
               arg == "--service-address") {
      auto v = value();
      if (!v) return std::nullopt;
      if (arg == "--service-address")
        options.serviceAddress = std::string(*v);
      else if (arg == "--data-dir")
        options.dataDir = std::string(*v);
      else if (arg == "--content-dir")
        options.contentDir = std::string(*v);
      else
        options.systemLanguage = std::string(*v);
    } else if (arg == "--today") {
      auto v = value();
      if (!v) return std::nullopt;
      // The parsed date is used only as a check and then dropped; the option keeps the text, so
      // whoever needs the date parses it again.
      if (!ParseDay(*v)) {
        error = "--today needs a date as YYYY-MM-DD, got " + std::string(*v);
        return std::nullopt;
      }
      options.today = std::string(*v);
    } else if (arg == "--rooms-address") {
      auto v = value();
      if (!v) return std::nullopt;
      options.roomsAddress = std::string(*v);
    } else if (arg == "--social-address") {
      auto v = value();
      if (!v) return std::nullopt;
      options.socialAddress = std::string(*v);
    } else if (arg == "--social-user") {
      auto v = value();
      if (!v) return std::nullopt;
      if (!ValidSocialUser(*v)) {
        // Quotes at most 80 bytes of the value, which keeps the message short however long the
        // argument was.
        error =
            "--social-user needs a test user's login: letters, digits and ._- only, 1 to 64 "
            "of them, got " +
            std::string(v->substr(0, 80));
        return std::nullopt;
      }
      options.socialUser = std::string(*v);
    } else if (arg == "--geocode-address" || arg == "--location") {
      auto v = value();
      if (!v) return std::nullopt;
      // ParseLocation runs only for --location, since the test on the name comes first. Here too
      // the text itself is stored and the parsed position is dropped.
      if (arg == "--location" && !engine::ParseLocation(*v)) {
        error =
            "--location needs LAT,LON: two decimal numbers, the latitude from -90 to 90 "
            "and the longitude from -180 to 180, got " +
            std::string(v->substr(0, 80));
        return std::nullopt;
      }
      (arg == "--location" ? options.location : options.geocodeAddress) = std::string(*v);
    } else if (arg == "--seed") {
      auto v = value();
      if (!v) return std::nullopt;
      // Being unsigned, it makes from_chars refuse a minus sign, and a value beyond 64 bits fails
      // as out of range. options.seed stays empty unless the option was given, so a seed of 0
      // differs from no seed.
      std::uint64_t seed = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seed);
      if (ec != std::errc() || end != v->data() + v->size()) {
        error = "--seed needs a whole number, got " + std::string(*v);
        return std::nullopt;
      }
      options.seed = seed;
    } else if (arg == "--seconds") {
      auto v = value();
      if (!v) return std::nullopt;
      double seconds = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), seconds);
      // Written as !(seconds >= 0) because from_chars accepts "nan", for which each comparison is
      // false; "seconds < 0" would let it through. The upper limit catches "inf".
      if (ec != std::errc() || end != v->data() + v->size() || !(seconds >= 0) ||
          seconds > kMaxScriptSeconds) {
        error = "--seconds needs a number from 0 to 604800, got " + std::string(*v);
        return std::nullopt;
      }
      options.seconds = seconds;
    } else if (arg == "--prefs-set" || arg == "--grant") {
      auto v = value();
      if (!v) return std::nullopt;
      std::pair<std::string, std::string> assignment;
      // Only the form is checked at this point; whether the name means anything is left to the
      // code that applies the pair.
      if (!SplitAssignment(*v, assignment)) {
        error = std::string(arg) + " needs NAME=VALUE, got " + std::string(*v);
        return std::nullopt;
      }
      (arg == "--grant" ? options.grants : options.prefsSet).push_back(std::move(assignment));
    } else {
      error = "unknown option " + std::string(arg);
      return std::nullopt;
    }
  }
  // Has to wait for the whole line: "--screenshot a.png --headless" is only seen to clash once
  // both have been read.
  if (!CheckCombination(options, error)) return std::nullopt;
  return options;
}
