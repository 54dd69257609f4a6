#include "app/Options.h"

#include <charconv>
#include <string_view>

const char* const kUsage =
    "usage: trambolt [--headless] [--data-dir DIR] [--content-dir DIR] [--seed N] [--script FILE]\n"
    "                [--seconds S] [--autoplay] [--dump-state] [--system-language NAME]\n"
    "                [--prefs-list] [--prefs-set KEY=VALUE]... [--grant FIELD=VALUE]...\n"
    "                [--screenshot FILE.png --frames N]\n"
    "\n"
    "  --headless          run without a window, at a fixed frame step, as fast as possible\n"
    "  --data-dir DIR      where the save store, log and install identifier live\n"
    "  --seconds S         simulate S seconds of frames, then stop\n"
    "  --autoplay          a simple bot plays, headless; at the end it prints one line,\n"
    "                      'autoplay: score S, coins C, distance D m, crashes N', for the\n"
    "                      whole session (with --dump-state, in the JSON under \"autoplay\")\n"
    "  --dump-state        print the game state as one JSON object at the end\n"
    "  --seed N            seed the random generator so the run replays exactly\n"
    "  --script FILE       timed input: '<seconds> tap|doubletap|back', 'swipe <dir>',\n"
    "                      'key <name>', 'press <button operation>'\n"
    "  --system-language   pretend the device is set to this language (e.g. Spanish)\n"
    "  --prefs-list        print every store entry, KEY=VALUE, one a line\n"
    "  --prefs-set K=V     write one clear entry, as a hand edit would (no twin)\n"
    "  --grant F=V         set a saved game field (e.g. totalKey=50) and save it properly\n"
    "  --screenshot FILE   in the window, write a PNG of frame N (--frames N, default 120);\n"
    "                      with --script, the script plays in the window first\n";

namespace {

bool SplitAssignment(std::string_view text, std::pair<std::string, std::string>& out) {
  const size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  out = {std::string(text.substr(0, eq)), std::string(text.substr(eq + 1))};
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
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
      options.help = true;
    } else if (arg == "--script") {
      auto v = value();
      if (!v) return std::nullopt;
      options.script = std::string(*v);
    } else if (arg == "--screenshot") {
      auto v = value();
      if (!v) return std::nullopt;
      options.screenshot = std::string(*v);
      if (options.frames == 0) options.frames = 120;
    } else if (arg == "--frames") {
      auto v = value();
      if (!v) return std::nullopt;
      int frames = 0;
      auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), frames);
      if (ec != std::errc() || end != v->data() + v->size() || frames < 1 || frames > 1000000) {
        error = "--frames needs a whole number from 1 to 1000000, got " + std::string(*v);
        return std::nullopt;
      }
      options.frames = frames;
    } else if (arg == "--data-dir" || arg == "--content-dir" || arg == "--system-language") {
      auto v = value();
      if (!v) return std::nullopt;
      if (arg == "--data-dir")
        options.dataDir = std::string(*v);
      else if (arg == "--content-dir")
        options.contentDir = std::string(*v);
      else
        options.systemLanguage = std::string(*v);
    } else if (arg == "--seed") {
      auto v = value();
      if (!v) return std::nullopt;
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
      if (ec != std::errc() || end != v->data() + v->size() || !(seconds >= 0) ||
          seconds > 86400.0 * 7) {
        error = "--seconds needs a number from 0 to 604800, got " + std::string(*v);
        return std::nullopt;
      }
      options.seconds = seconds;
    } else if (arg == "--prefs-set" || arg == "--grant") {
      auto v = value();
      if (!v) return std::nullopt;
      std::pair<std::string, std::string> assignment;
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
  return options;
}
