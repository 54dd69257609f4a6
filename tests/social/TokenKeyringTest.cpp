// The login kept in a real Secret Service keyring: GNOME Keyring's daemon, unlocked with a
// password of the test's own, on a private session bus in a home folder of its own, so the
// machine's keyring is never reached.
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "platform/TokenKeyring.h"
#include "support/TempDir.h"

// Runs a platform keyring through three states of one private session bus: no keyring on it, an
// unlocked GNOME Keyring, then the same keyring locked. SetUp starts the bus and points the
// process's environment at a temporary folder, which has to happen before anything connects or the
// keyring daemon is spawned, since both read that environment. The test body calls StartKeyring
// and LockDefaultCollection between its checks. What the keyring code logs goes to a file in the
// same folder, and the checks count messages there.
extern char** environ;

namespace {

constexpr const char* kApp = "1000000000001";
constexpr const char* kGraph = "http://127.0.0.1:9/social/";
constexpr const char* kToken = "tok-Kept-Secret-7";

// An unset PATH reads as an empty one and finds nothing. Empty entries are skipped, so the current
// folder is not searched for them.
bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// A program of the test's; its standard input is `input`, then closed.
pid_t Spawn(std::vector<std::string> args, const std::string& input, int* outFd = nullptr) {
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // Without this the child would hold the write end of its own standard input and never see it
  // end, even after the parent closes its copy.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> argv;
  // argv borrows the buffers of the strings in `args`. The by-value parameter keeps them alive and
  // writable until posix_spawnp has returned.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  // The parent must drop its copy of the write end, or a reader of `outFd` would wait forever when
  // the child exits without printing.
  close(out[1]);
  // A short input fits in the pipe's buffer, so this does not wait for the child to read. Closing
  // the pipe next is what marks the end of the input.
  [[maybe_unused]] const auto written = write(in[1], input.data(), input.size());
  close(in[1]);
  if (outFd) {
    *outFd = out[0];
  } else {
    close(out[0]);
  }
  return pid;
}

void Stop(pid_t pid) {
  // -1 is both the fields' starting value and Spawn's failure. Passed on to kill it would signal
  // every process the user may signal, and 0 would signal the test's own group.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  // Waiting reaps the child and makes sure it is gone before the caller goes on.
  waitpid(pid, nullptr, 0);
}

bool NameOwned(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 500, nullptr,
      nullptr);
  // An error or a reply later than 500 ms counts as not owned, so StartKeyring simply asks again.
  if (!reply) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned;
}

class TokenKeyringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed assertion in SetUp leaves out the test body, but TearDown still runs.
    // Either pid may then still be -1, which Stop ignores.
    if (!OnPath("dbus-daemon")) GTEST_SKIP() << "no dbus-daemon";
    if (!OnPath("gnome-keyring-daemon")) GTEST_SKIP() << "no gnome-keyring-daemon";
    const auto home = folder_.path();
    for (const char* sub : {"data", "config", "cache", "run"})
      std::filesystem::create_directories(home / sub);
    // A runtime folder has to be accessible to its owner alone, and create_directories leaves the
    // mode to the umask.
    chmod((home / "run").c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 1);
    // Left set, it would name the control folder of the keyring daemon of the surrounding session.
    unsetenv("GNOME_KEYRING_CONTROL");
    // A bus that starts nothing by itself: only the daemon the test runs answers.
    std::ofstream(home / "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:path="
        << (home / "bus").string()
        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    int out = -1;
    bus_ = Spawn({"dbus-daemon", "--config-file=" + (home / "bus.conf").string(), "--nofork",
                  "--print-address=1"},
                 "", &out);
    ASSERT_GT(bus_, 0);
    std::string address;
    char c = 0;
    while (read(out, &c, 1) == 1 && c != '\n') address += c;
    close(out);
    ASSERT_FALSE(address.empty()) << "dbus-daemon printed no address";
    // GLib looks this up when it connects, and the keyring daemon inherits it through `environ`.
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    engine::Log::SetEcho(false);
    engine::Log::OpenFile(home / "log.txt");
  }
  void TearDown() override {
    engine::Log::CloseFile();
    engine::Log::SetEcho(true);
    // The keyring goes first, as it is a client of the bus.
    Stop(keyringDaemon_);
    Stop(bus_);
  }

  // GNOME Keyring with its login collection unlocked; false if it never took the bus.
  bool StartKeyring() {
    // In the foreground the daemon stays the spawned process, so the pid kept here is the one Stop
    // has to end. It takes the password from its standard input, up to the end of it.
    keyringDaemon_ = Spawn(
        {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"}, "test-pw");
    if (keyringDaemon_ <= 0) return false;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    // A spawned daemon is not yet on the bus, so its name is asked for every 20 ms for up to 5
    // seconds. The last answer is the result; without a bus connection the loop is skipped and the
    // result is false.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool owned = false;
    while (bus && !(owned = NameOwned(bus, "org.freedesktop.secrets")) &&
           std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (bus) g_object_unref(bus);
    return owned;
  }

  // True means that the service answered the Lock call; which collections the answer lists is not
  // looked at.
  static bool LockDefaultCollection() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    const char* collections[] = {"/org/freedesktop/secrets/aliases/default", nullptr};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.freedesktop.Secret.Service", "Lock", g_variant_new("(^ao)", collections), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    g_object_unref(bus);
    if (reply) g_variant_unref(reply);
    // The reply is already released here; only whether the pointer was null is used.
    return reply != nullptr;
  }

  std::string LogText() {
    std::ifstream file(folder_.path() / "log.txt");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Fixture members are destroyed after TearDown, so both daemons have stopped before the folder
  // object goes.
  TempDir folder_{"trambolt-keyring-test"};
  pid_t bus_ = -1;
  pid_t keyringDaemon_ = -1;
};

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search goes on one character after each match's start, so overlapping matches count: "aa"
  // occurs twice in "aaa".
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// One test, so the process's one session-bus connection meets one bus.
TEST_F(TokenKeyringTest, KeepsOneLoginPerAppAndNetworkAndSaysOnceWhenNoKeyringAnswers) {
  {
    auto keyring = platform::CreateSecretServiceKeyring();
    EXPECT_FALSE(keyring->Lookup(kApp, kGraph));
    EXPECT_FALSE(keyring->Store(kApp, kGraph, "1001", kToken));
    keyring->Clear(kApp, kGraph);
    // Three calls failed to reach a keyring, yet the message must appear once.
    EXPECT_EQ(Count(LogText(), "cannot keep it"), 1u) << LogText();
  }

  ASSERT_TRUE(StartKeyring()) << "gnome-keyring-daemon did not take the bus";
  // This keyring object is gone at the end of the statement, so the login looked up below has to
  // come from the daemon.
  ASSERT_TRUE(platform::CreateSecretServiceKeyring()->Store(kApp, kGraph, "1001", kToken));
  {
    // The next run finds it; another network's or app's login is another entry.
    auto keyring = platform::CreateSecretServiceKeyring();
    const auto kept = keyring->Lookup(kApp, kGraph);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->userId, "1001");
    EXPECT_EQ(kept->token, kToken);
    // Each of these two lookups changes one half of the key, first the port in the network's
    // address and then the last digit of the app.
    EXPECT_FALSE(keyring->Lookup(kApp, "http://127.0.0.1:10/social/"));
    EXPECT_FALSE(keyring->Lookup("1000000000002", kGraph));
    // Another person's login replaces it.
    ASSERT_TRUE(keyring->Store(kApp, kGraph, "1002", "tok-Other"));
    EXPECT_EQ(keyring->Lookup(kApp, kGraph)->userId, "1002");
    EXPECT_EQ(keyring->Lookup(kApp, kGraph)->token, "tok-Other");
    keyring->Clear(kApp, kGraph);
    EXPECT_FALSE(keyring->Lookup(kApp, kGraph));
  }
  // A fresh object finds nothing either, so Clear removed the entry from the keyring itself.
  EXPECT_FALSE(platform::CreateSecretServiceKeyring()->Lookup(kApp, kGraph));
  // LogText reads the whole file again, so the count still includes the message from the first
  // block; the calls since then added none.
  EXPECT_EQ(Count(LogText(), "cannot keep it"), 1u) << LogText();

  // A locked keyring is left locked: nothing kept, nothing read, no prompt waited for.
  ASSERT_TRUE(platform::CreateSecretServiceKeyring()->Store(kApp, kGraph, "1001", kToken));
  // The login stored just before is still there, so the failed lookup below comes from the lock
  // and not from an empty keyring.
  ASSERT_TRUE(LockDefaultCollection());
  auto locked = platform::CreateSecretServiceKeyring();
  EXPECT_FALSE(locked->Lookup(kApp, kGraph));
  EXPECT_FALSE(locked->Store(kApp, kGraph, "1003", "tok-Other"));
  const std::string log = LogText();
  EXPECT_EQ(Count(log, "cannot keep it: it is locked"), 1u) << log;
  // Neither token may reach the log, even from calls that failed.
  EXPECT_EQ(log.find(kToken), std::string::npos);
  EXPECT_EQ(log.find("tok-Other"), std::string::npos);
}

}  // namespace
