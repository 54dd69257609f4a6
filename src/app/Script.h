#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Timed input for headless runs, one command a line:
//   <seconds> tap | doubletap | back
//   <seconds> swipe left|right|up|down
//   <seconds> key <back|left|right|up|down|space|enter|backspace>
//   <seconds> press <operation> [name] (the active button bound to that operation; with a name,
//                                      one on an object of that name or under one: press
//                                      ButtonClick BuyHoverboard)
//   <seconds> spawn <kind> [ahead]   (a pickup ahead in the hero's lane: spawn balloon 20)
//   # a comment
struct ScriptCommand {
  enum class Kind { Tap, DoubleTap, Back, Swipe, Key, Press, Spawn };
  double at = 0.0;
  Kind kind = Kind::Tap;
  std::string argument;
};

// What a script may hold: enough for hours of scripted play, little enough that a wrong file
// (a device, a log) is refused at once instead of filling memory or running for days.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;
inline constexpr std::size_t kMaxScriptLineLength = 1024;
inline constexpr double kMaxScriptSeconds = 7 * 86400.0;  // as long as --seconds may ask for

// Nothing, with the line and the reason in error, when a line is not a command or the text is
// beyond the limits above. Time is linear in the length of the text.
std::optional<std::vector<ScriptCommand>> ParseScript(std::string_view text, std::string& error);
// The same for a file: a folder or an unreadable file is refused too.
std::optional<std::vector<ScriptCommand>> ReadScriptFile(const std::filesystem::path& file,
                                                         std::string& error);
// The names `key` takes, in the order the table holds them.
std::vector<std::string_view> ScriptKeyNames();

// Feeds the commands into the engine's input as their time comes, on unscaled time (a paused
// game still takes the taps that resume it).
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptCommand> commands);
  // What a spawn command does; set by the game.
  static inline std::function<void(const std::string&)> onSpawn;
  // Called once a frame before the engine ticks.
  void Feed();
  bool finished() const { return next_ >= commands_.size() && pending_.empty(); }

 private:
  struct Pending {
    int frame;  // frames from now
    int id;
    int phase;  // engine::Touch::Phase
    float x, y;
  };
  void Run(const ScriptCommand& command);
  void Touch(int delayFrames, int phase, float x, float y);

  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  std::vector<Pending> pending_;
};
