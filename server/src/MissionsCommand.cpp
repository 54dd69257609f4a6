#include "MissionsCommand.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "MissionDay.h"
#include "MissionRecord.h"
#include "MissionSchedule.h"
#include "MissionsFile.h"

namespace score {

namespace {

using Json = nlohmann::ordered_json;

struct Command {
  std::string action;  // show or set
  MissionKind kind = MissionKind::Mission;
  std::string record;
  std::string file;
  Day day = TodayUtc();
};

// Reads "show" or "set KIND RECORD", then the flags; nothing (the reason in *error) otherwise.
std::optional<Command> ParseCommand(const std::vector<std::string>& args, std::string* error) {
  Command command;
  size_t at = 0;
  if (args.empty() || (args[0] != "show" && args[0] != "set")) {
    *error = "missions needs show or set";
    return std::nullopt;
  }
  command.action = args[at++];
  if (command.action == "set") {
    if (args.size() < 3 || (args[1] != "mission" && args[1] != "challenge")) {
      *error = "missions set needs mission or challenge, then the record";
      return std::nullopt;
    }
    command.kind = args[1] == "mission" ? MissionKind::Mission : MissionKind::Challenge;
    command.record = args[2];
    at = 3;
  }
  const std::string dayFlag = command.action == "set" ? "--day" : "--today";
  for (; at < args.size(); at += 2) {
    const std::string& flag = args[at];
    if ((flag != "--missions" && flag != dayFlag) || at + 1 == args.size()) {
      *error = at + 1 == args.size() && (flag == "--missions" || flag == dayFlag)
                   ? "bad or missing value for " + flag
                   : "unknown option " + flag + " for missions " + command.action;
      return std::nullopt;
    }
    const std::string& value = args[at + 1];
    if (flag == "--missions") {
      command.file = value;
    } else if (const auto day = ParseDay(value)) {
      command.day = *day;
    } else {
      *error = "bad or missing value for " + flag + " (YYYY-MM-DD)";
      return std::nullopt;
    }
  }
  if (command.file.empty()) {
    *error = "missions " + command.action + " needs --missions FILE";
    return std::nullopt;
  }
  return command;
}

int Show(const Command& command, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto text = ReadSmallFile(command.file, kScheduleBytes, &error);
  if (!text) {
    err << "trambolt-server: " << error << "\n";
    return 1;
  }
  const ScheduleRead read = ReadSchedule(*text);
  if (!read.schedule) {
    err << "trambolt-server: " << command.file << " is not a schedule: " << read.error << "\n";
    return 1;
  }
  for (const std::string& entry : read.refused)
    err << "trambolt-server: " << command.file << ": refused " << entry << "\n";
  for (const MissionKind kind : {MissionKind::Mission, MissionKind::Challenge}) {
    const auto record = read.schedule->RecordFor(kind, command.day);
    out << KindName(kind) << "=" << (record ? *record : "none") << "\n";
  }
  return 0;
}

// The file's JSON as it stands, or {} when there is no file yet.
std::optional<Json> CurrentFile(const std::string& path, std::string* error) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 && errno == ENOENT) return Json::object();
  const auto text = ReadSmallFile(path, kScheduleBytes, error);
  if (!text) return std::nullopt;
  // The service's own reading first: what it would not read is not edited either.
  if (const ScheduleRead read = ReadSchedule(*text); !read.schedule) {
    *error = path + " is not a schedule: " + read.error;
    return std::nullopt;
  }
  try {
    Json root = Json::parse(*text);
    if (root.is_object()) return root;
    *error = path + " is not a schedule: not a JSON object";
  } catch (const Json::exception& failure) {
    *error = path + " is not a schedule: " + failure.what();
  }
  return std::nullopt;
}

int Set(const Command& command, std::ostream& out, std::ostream& err) {
  const std::string name(KindName(command.kind));
  if (const std::string problem = RecordProblem(command.kind, command.record); !problem.empty()) {
    err << "trambolt-server: bad " << name << " record: " << problem << "\n";
    return 2;
  }
  std::string error;
  auto root = CurrentFile(command.file, &error);
  if (!root) {
    err << "trambolt-server: " << error << "; left as it is\n";
    return 1;
  }
  const std::string key(ScheduleKey(command.kind));
  Json& plan = (*root)[key];
  if (plan.is_null()) plan = Json::object();
  Json& days = plan.is_object() ? plan["days"] : plan;
  if (days.is_null()) days = Json::object();
  if (!plan.is_object() || !days.is_object()) {
    err << "trambolt-server: " << command.file << ": " << key << (plan.is_object() ? ".days" : "")
        << " is not an object; left as it is\n";
    return 1;
  }
  const std::string day = DayText(command.day);
  days[day] = command.record;
  const std::string text = root->dump(2) + "\n";
  if (text.size() > kScheduleBytes) {
    err << "trambolt-server: " << command.file << " would grow past " << kScheduleBytes
        << " bytes; left as it is\n";
    return 1;
  }
  if (!ReplaceFile(command.file, text, &error)) {
    err << "trambolt-server: " << error << "\n";
    return 1;
  }
  out << day << " " << name << "=" << command.record << "\n";
  return 0;
}

}  // namespace

int RunMissionsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto command = ParseCommand(args, &error);
  if (!command) {
    err << "trambolt-server: " << error << "\n(trambolt-server --help shows how)\n";
    return 2;
  }
  return command->action == "show" ? Show(*command, out, err) : Set(*command, out, err);
}

}  // namespace score
