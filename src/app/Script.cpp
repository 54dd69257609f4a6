/*
 * Reads timed input commands from text and plays them into the engine's input. ReadScriptFile
 * loads a bounded amount of text, ParseScript checks it line by line and returns commands ordered
 * by time, and ScriptPlayer holds that list. Each Feed runs the commands now due; gestures spread
 * over several frames go into a pending list that the same Feed then hands out, so one call a
 * frame is expected. Arguments are checked while parsing where possible, and Run relies on that.
 */
#include "app/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/UI.h"

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  // The carriage return is cut only at the end, where files with Windows line endings leave one.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Returns the first word and leaves the rest in text: "2.5 swipe left" yields "2.5" and leaves "
// swipe left". When nothing is left the word is empty, which callers see as a missing part.
std::string_view NextWord(std::string_view& text) {
  text = Trim(text);
  const size_t end = std::min(text.find_first_of(" \t"), text.size());
  std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// One table serves the parser, the player and the help text. Being a sorted map, it gives the help
// its names in alphabetical order.
const std::map<std::string_view, engine::Key>& KeyNames() {
  static const std::map<std::string_view, engine::Key> keys = {
      {"back", engine::Key::Back},   {"left", engine::Key::Left},
      {"right", engine::Key::Right}, {"up", engine::Key::Up},
      {"down", engine::Key::Down},   {"space", engine::Key::Space},
      {"enter", engine::Key::Enter}, {"backspace", engine::Key::Backspace},
  };
  return keys;
}

// A swipe covers a fifth of the window, well past any swipe threshold.
constexpr float kSwipeFraction = 0.2f;

}  // namespace

namespace {

// One line without its comment and blanks; nothing for a line that holds no command.
std::optional<std::string> ParseLine(std::string_view line, ScriptCommand& command) {
  // The result is the complaint: nothing means that the command was filled in, a string says why
  // the line was refused.
  const std::string_view time = NextWord(line);
  auto [ptr, ec] = std::from_chars(time.data(), time.data() + time.size(), command.at);
  if (ec != std::errc() || ptr != time.data() + time.size()) {
    return "expected a time in seconds, got \"" + std::string(time) + "\"";
  }
  // from_chars takes "inf" and "nan" too: neither is a moment a run reaches.
  if (!std::isfinite(command.at) || command.at < 0 || command.at > kMaxScriptSeconds) {
    return "the time must be from 0 to " + std::to_string(static_cast<int>(kMaxScriptSeconds)) +
           " seconds, got " + std::string(time);
  }
  const std::string_view verb = NextWord(line);
  // Everything after the verb, inner blanks included, so an object name or a spawn's further
  // values stay together for Run to pass on or split.
  const std::string_view argument = Trim(line);
  if (verb == "tap" || verb == "doubletap" || verb == "back") {
    if (!argument.empty()) return std::string(verb) + " takes nothing more";
    command.kind = verb == "tap"         ? ScriptCommand::Kind::Tap
                   : verb == "doubletap" ? ScriptCommand::Kind::DoubleTap
                                         : ScriptCommand::Kind::Back;
  } else if (verb == "swipe") {
    if (argument != "left" && argument != "right" && argument != "up" && argument != "down") {
      return "swipe needs left, right, up or down";
    }
    command.kind = ScriptCommand::Kind::Swipe;
  } else if (verb == "key") {
    if (!KeyNames().contains(argument)) return "unknown key \"" + std::string(argument) + "\"";
    command.kind = ScriptCommand::Kind::Key;
  } else if (verb == "press") {
    if (argument.empty()) return "press needs the operation of a button";
    command.kind = ScriptCommand::Kind::Press;
  } else if (verb == "spawn") {
    if (argument.empty()) return "spawn needs a pickup kind";
    command.kind = ScriptCommand::Kind::Spawn;
  } else {
    return "unknown command \"" + std::string(verb) + "\"";
  }
  command.argument = std::string(argument);
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error) {
  if (text.size() > kMaxScriptBytes) {
    error = "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
    return std::nullopt;
  }
  std::vector<ScriptCommand> commands;
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view raw = text.substr(0, end);
    // Skips the newline as well; the min covers a last line that has none.
    text.remove_prefix(std::min(end + 1, text.size()));
    // Blank and comment lines count too, so the number matches what an editor shows.
    ++lineNumber;
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNumber) + ": " + why;
      return std::nullopt;
    };
    // Measured before trimming and before the comment test, so the limit holds for comments as
    // well.
    if (raw.size() > kMaxScriptLineLength) {
      return fail("longer than " + std::to_string(kMaxScriptLineLength) + " characters");
    }
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    ScriptCommand command;
    if (auto why = ParseLine(line, command)) return fail(*why);
    commands.push_back(std::move(command));
  }
  // Scripts are mostly written in time order already; only the others pay for the sort.
  const auto byTime = [](const auto& a, const auto& b) { return a.at < b.at; };
  // The sort must be stable: commands with the same time run in the order they were written.
  if (!std::is_sorted(commands.begin(), commands.end(), byTime))
    std::stable_sort(commands.begin(), commands.end(), byTime);
  return commands;
}

std::optional<std::vector<ScriptCommand>> ReadScriptFile(const std::filesystem::path& file,
                                                         std::string& error) {
  std::error_code ec;
  // Opening a folder can succeed on Linux and fail only on reading, so it gets its own message.
  // With ec the call does not throw; a missing file falls through to the open below.
  if (std::filesystem::is_directory(file, ec)) {
    error = file.string() + " is a folder, not a script";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  // Read a piece at a time, so an endless device stops at the limit, not at the end of memory.
  std::string text;
  char piece[1 << 16];
  // The last piece is usually short, which sets the stream's fail flag but still leaves a positive
  // gcount; the read after it gives 0 and ends the loop. The text may pass the limit by up to one
  // piece, which the size test below then refuses.
  while (text.size() <= kMaxScriptBytes && in.read(piece, sizeof piece).gcount() > 0) {
    text.append(piece, static_cast<size_t>(in.gcount()));
  }
  // Only bad() marks a real read error here, as the fail and end flags are set by any normal end
  // of file.
  if (in.bad()) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  if (text.size() > kMaxScriptBytes) {
    error = file.string() + " is longer than " + std::to_string(kMaxScriptBytes) +
            " bytes: not a script";
    return std::nullopt;
  }
  auto commands = ParseScript(text, error);
  if (!commands) error = file.string() + ": " + error;
  return commands;
}

std::vector<std::string_view> ScriptKeyNames() {
  std::vector<std::string_view> names;
  for (const auto& [name, key] : KeyNames()) names.push_back(name);
  return names;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands) : commands_(std::move(commands)) {}

// The delay counts Feed calls, with 0 meaning the one now running. The second value is the touch
// id, the same for all because a script plays with a single finger.
void ScriptPlayer::Touch(int delayFrames, int phase, float x, float y) {
  pending_.push_back({delayFrames, 0, phase, x, y});
}

void ScriptPlayer::Run(const ScriptCommand& command) {
  auto& input = engine::Engine::Get().input;
  const glm::vec2 size = input.windowSize();
  const float cx = 0.5f * size.x, cy = 0.5f * size.y;
  using Phase = engine::Touch::Phase;
  const int began = static_cast<int>(Phase::Began), moved = static_cast<int>(Phase::Moved),
            ended = static_cast<int>(Phase::Ended);
  switch (command.kind) {
    case ScriptCommand::Kind::Tap:
      Touch(0, began, cx, cy);
      Touch(1, ended, cx, cy);
      break;
    case ScriptCommand::Kind::DoubleTap:
      Touch(0, began, cx, cy);
      Touch(1, ended, cx, cy);
      // The second tap starts two frames after the first was lifted, leaving one frame between
      // them with no touch event.
      Touch(3, began, cx, cy);
      Touch(4, ended, cx, cy);
      break;
    case ScriptCommand::Kind::Back:
      input.Press(engine::Key::Back);
      break;
    case ScriptCommand::Kind::Swipe: {
      const float dx = command.argument == "left"    ? -1.0f
                       : command.argument == "right" ? 1.0f
                                                     : 0.0f;
      // Screen y grows downwards, so up is negative.
      const float dy = command.argument == "up" ? -1.0f : command.argument == "down" ? 1.0f : 0.0f;
      // Uses the shorter side, so the swipe fits in both directions. At 1280 x 720 the reach is
      // 144, and a left swipe moves x from 640 to 568 and then 496.
      const float reach = kSwipeFraction * std::min(size.x, size.y);
      Touch(0, began, cx, cy);
      Touch(1, moved, cx + 0.5f * dx * reach, cy + 0.5f * dy * reach);
      Touch(2, moved, cx + dx * reach, cy + dy * reach);
      Touch(3, ended, cx + dx * reach, cy + dy * reach);
      break;
    }
    case ScriptCommand::Kind::Key:
      // at() throws for an unknown name, but ParseLine has already refused those.
      input.Press(KeyNames().at(command.argument));
      break;
    case ScriptCommand::Kind::Press: {
      // The first active button bound to the operation, in hierarchy order; with a name, only
      // on an object of that name or below one.
      std::string_view rest = command.argument;
      const std::string_view operation = NextWord(rest);
      const std::string_view name = Trim(rest);
      engine::Button* found = nullptr;
      std::function<void(const engine::Transform&, bool)> search =
          [&](const engine::Transform& node, bool named) {
            // An inactive object ends the search of its whole branch, and once a button is found
            // the remaining calls return at once.
            if (found || !node.gameObject().activeInHierarchy()) return;
            // Passed down to the children, so a match on a parent's name also admits the buttons
            // below it.
            named = named || name.empty() || node.gameObject().name() == name;
            auto* button = node.gameObject().GetComponent<engine::Button>();
            if (named && button && button->operation == operation) {
              found = button;
              return;
            }
            for (const engine::Transform* child : node.children()) search(*child, named);
          };
      for (const engine::Transform* root : engine::Engine::Get().rootTransforms())
        search(*root, false);
      // A button that is found but does not accept the click gives the same warning.
      if (!found || !found->Click()) {
        engine::Log::Warning("script: no active button does ", command.argument);
      }
      break;
    }
    case ScriptCommand::Kind::Spawn:
      if (onSpawn) {
        onSpawn(command.argument);
      } else {
        engine::Log::Warning("script: nothing spawns a ", command.argument, " here");
      }
      break;
  }
}

void ScriptPlayer::Feed() {
  const double now = engine::Engine::Get().time.unscaledTime;
  while (next_ < commands_.size() && commands_[next_].at <= now) Run(commands_[next_++]);
  auto& input = engine::Engine::Get().input;
  for (auto& touch : pending_) {
    // Tests the count and then lowers it: a delay of 1 becomes 0 in this call, is sent in the next
    // and ends at -1, which the erase below removes. New touches of delay 0 go out at once,
    // because the commands ran first.
    if (touch.frame-- == 0) {
      input.AddTouch(
          {touch.id, static_cast<engine::Touch::Phase>(touch.phase), {touch.x, touch.y}});
    }
  }
  std::erase_if(pending_, [](const Pending& touch) { return touch.frame < 0; });
}
