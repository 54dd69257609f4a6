// The GeoClue position source against a bus of its own (a private dbus-daemon standing in for
// the system bus) with a stand-in GeoClue on it that the test drives.
#include <gio/gio.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/GeoClueLocation.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

constexpr const char* kIntrospection = R"(<node>
  <interface name="org.freedesktop.GeoClue2.Manager">
    <method name="GetClient"><arg name="client" type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Client">
    <method name="Start"/>
    <method name="Stop"/>
    <property name="Location" type="o" access="read"/>
    <property name="DesktopId" type="s" access="readwrite"/>
    <property name="RequestedAccuracyLevel" type="u" access="readwrite"/>
  </interface>
  <interface name="org.freedesktop.GeoClue2.Location">
    <property name="Latitude" type="d" access="read"/>
    <property name="Longitude" type="d" access="read"/>
  </interface>
</node>)";

constexpr const char* kClientPath = "/org/freedesktop/GeoClue2/Client/1";
constexpr const char* kLocationPath = "/org/freedesktop/GeoClue2/Location/1";

// A stand-in GeoClue: hands out one client, which has a position some time after its start
// (or refuses to start), on a thread and main loop of its own.
class StandInGeoClue {
 public:
  // Written by the test thread and read by the handlers on the service thread, hence atomic; a
  // change takes effect at the next call, without restarting the service.
  std::atomic<bool> refuseStart{false};
  std::atomic<int> fixAfterMs{200};
  std::atomic<bool> started{false}, stopped{false};
  std::string desktopId;  // read after the test is done with the service

  explicit StandInGeoClue(const std::string& address) {
    context_ = g_main_context_new();
    loop_ = g_main_loop_new(context_, FALSE);
    thread_ = std::thread([this, address] { Serve(address); });
    // Waits up to 500 x 10 ms = 5 s for the service thread to get the name. A timeout is not
    // reported here, so the caller has to check owned().
    for (int i = 0; i < 500 && !owned_; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~StandInGeoClue() {
    // The quit is queued on the service's context, not called directly: a direct quit that came
    // before g_main_loop_run would be lost, and the join below would then hang.
    g_main_context_invoke(
        context_,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  bool owned() const { return owned_; }

 private:
  void Serve(const std::string& address) {
    // GDBus delivers calls on registered objects to the context that is the thread default at
    // registration, so this must come before the registrations.
    g_main_context_push_thread_default(context_);
    GError* error = nullptr;
    // A connection of its own, not GIO's shared one, so closing it at the end cannot disturb the
    // client under test. The message-bus flag makes GDBus do the Hello handshake that a bus
    // requires before other calls.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
      ADD_FAILURE() << "stand-in: " << error->message;
      g_clear_error(&error);
      return;
    }
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    static const GDBusInterfaceVTable vtable = {
        &StandInGeoClue::Method, &StandInGeoClue::Get, &StandInGeoClue::Set, {}};
    g_dbus_connection_register_object(bus, "/org/freedesktop/GeoClue2/Manager", node->interfaces[0],
                                      &vtable, this, nullptr, nullptr);
    g_dbus_connection_register_object(bus, kClientPath, node->interfaces[1], &vtable, this, nullptr,
                                      nullptr);
    g_dbus_connection_register_object(bus, kLocationPath, node->interfaces[2], &vtable, this,
                                      nullptr, nullptr);
    // The name is requested after the objects are registered, so a client that can see the name
    // also finds them.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", "org.freedesktop.GeoClue2", 0u), G_VARIANT_TYPE("(u)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (reply) {
      g_variant_unref(reply);
      owned_ = true;
    }
    g_main_loop_run(loop_);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    g_dbus_node_info_unref(node);
  }

  // Serves the methods of both interfaces by name alone. Each path must answer the invocation
  // exactly once, as the reply consumes it.
  static void Method(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                     const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                     gpointer self) {
    auto* geoclue = static_cast<StandInGeoClue*>(self);
    const std::string name = method;
    if (name == "GetClient")
      return g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", kClientPath));
    // Tested before the plain Start, so a refused start leaves started and startedAt_ untouched.
    if (name == "Start" && geoclue->refuseStart)
      return g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.AccessDenied", "location services are off");
    if (name == "Start") {
      geoclue->started = true;
      geoclue->startedAt_ = std::chrono::steady_clock::now();
    }
    if (name == "Stop") geoclue->stopped = true;
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* Get(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                       const gchar* property, GError**, gpointer self) {
    auto* geoclue = static_cast<StandInGeoClue*>(self);
    const std::string name = property;
    if (name == "Latitude") return g_variant_new_double(48.8566);
    if (name == "Longitude") return g_variant_new_double(2.3522);
    if (name == "DesktopId") return g_variant_new_string(geoclue->desktopId.c_str());
    if (name == "RequestedAccuracyLevel") return g_variant_new_uint32(4);
    // No signal announces the fix; a client sees it by reading Location again. With fixAfterMs at
    // 200, a read 150 ms after Start gives "/", the path for no position yet, and one at 250 ms
    // gives kLocationPath.
    const bool fixed = geoclue->started && std::chrono::steady_clock::now() - geoclue->startedAt_ >
                                               std::chrono::milliseconds(geoclue->fixAfterMs);
    return g_variant_new_object_path(fixed ? kLocationPath : "/");
  }

  // Accepts every write but stores only DesktopId, so a written accuracy level does not change
  // what Get returns.
  static gboolean Set(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* property, GVariant* value, GError**, gpointer self) {
    if (std::string(property) == "DesktopId")
      static_cast<StandInGeoClue*>(self)->desktopId = g_variant_get_string(value, nullptr);
    return TRUE;
  }

  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::thread thread_;
  std::atomic<bool> owned_{false};
  // Needs no atomic: Method and Get both run on the service thread.
  std::chrono::steady_clock::time_point startedAt_;
};

class GeoClueLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string listen = "--address=unix:path=" + (folder_.path() / "bus").string();
    // With --nofork the spawned pid is the daemon itself, which TearDown can signal and reap. The
    // address goes to descriptor 1, the pipe's write end.
    char* argv[] = {const_cast<char*>("dbus-daemon"),  const_cast<char*>("--session"),
                    const_cast<char*>("--nofork"),     const_cast<char*>("--print-address=1"),
                    const_cast<char*>(listen.c_str()), nullptr};
    const int spawned = posix_spawnp(&daemon_, "dbus-daemon", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or the read loop below would never see end of file if
    // the daemon exits without printing a line.
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      GTEST_SKIP() << "no dbus-daemon";
    }
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    ASSERT_FALSE(line.empty()) << "dbus-daemon printed no address";
    address_ = line;
    // The bus the position source takes for the system's.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    std::ofstream(folder_.path() / "org.freedesktop.GeoClue2.service") << "[D-BUS Service]\n";
  }
  void TearDown() override {
    // The guard matters: kill with a pid of -1 would signal every process the user may signal.
    if (daemon_ > 0) {
      kill(daemon_, SIGTERM);
      waitpid(daemon_, nullptr, 0);
    }
  }

  // Polls as the game does, for at most five seconds.
  static engine::LocationStatus Settled(engine::LocationService& service) {
    // On a timeout this returns Initializing, so the caller's comparison fails instead of hanging.
    for (int i = 0; i < 500 && service.status() == engine::LocationStatus::Initializing; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return service.status();
  }

  TempDir folder_{"trambolt-geoclue-test"};
  pid_t daemon_ = -1;
  std::string address_;
};

// The desktop's location switch, where the machine has GNOME's (kept in memory for the test).
void SetDesktopLocation(bool enabled) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source ? g_settings_schema_source_lookup(source, "org.gnome.system.location", TRUE) : nullptr;
  // g_settings_new aborts the process when the schema is not installed, hence the lookup first.
  if (!schema) return;
  g_settings_schema_unref(schema);
  GSettings* settings = g_settings_new("org.gnome.system.location");
  g_settings_set_boolean(settings, "enabled", enabled);
  g_object_unref(settings);
}

bool HasDesktopLocationSwitch() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source ? g_settings_schema_source_lookup(source, "org.gnome.system.location", TRUE) : nullptr;
  if (schema) g_settings_schema_unref(schema);
  // The pointer is only compared with null after the unref, not followed.
  return schema != nullptr;
}

// One test, so the process's one system-bus connection meets one bus.
TEST_F(GeoClueLocationTest, AsksGeoClueForThePositionWithoutWaitingAndHonoursARefusal) {
  // Must precede the first use of GSettings, which picks its default backend once; otherwise the
  // test would change the user's real setting.
  setenv("GSETTINGS_BACKEND", "memory", 1);
  SetDesktopLocation(true);
  // This folder does not exist, so it lacks the service file that SetUp wrote.
  EXPECT_FALSE(platform::CreateGeoClueLocation({folder_.path() / "elsewhere"})->isEnabledByUser());
  if (HasDesktopLocationSwitch()) {
    SetDesktopLocation(false);
    EXPECT_FALSE(platform::CreateGeoClueLocation({folder_.path()})->isEnabledByUser());
    SetDesktopLocation(true);
  }

  StandInGeoClue geoclue(address_);
  ASSERT_TRUE(geoclue.owned());
  auto location = platform::CreateGeoClueLocation({folder_.path()});
  ASSERT_TRUE(location->isEnabledByUser());
  location->Start();
  // The fix is 200 ms away, so a Start that waited for it would already show Running here.
  EXPECT_EQ(location->status(), engine::LocationStatus::Initializing);
  ASSERT_EQ(Settled(*location), engine::LocationStatus::Running);
  EXPECT_DOUBLE_EQ(location->lastData().latitude, 48.8566);
  EXPECT_DOUBLE_EQ(location->lastData().longitude, 2.3522);
  location->Stop();
  EXPECT_EQ(location->status(), engine::LocationStatus::Stopped);
  EXPECT_TRUE(geoclue.started);
  EXPECT_TRUE(geoclue.stopped);

  // A stop while it waits for a position returns at once.
  geoclue.fixAfterMs = 60000;
  location->Start();
  // Longer than the earlier 200 ms delay, so still Initializing shows that the new delay counts
  // from this second Start.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(location->status(), engine::LocationStatus::Initializing);
  location->Stop();
  EXPECT_EQ(location->status(), engine::LocationStatus::Stopped);

  // The desktop (or its agent) says no.
  geoclue.refuseStart = true;
  location->Start();
  EXPECT_EQ(Settled(*location), engine::LocationStatus::Failed);
  // Destroys the source before desktopId is read, since that string is not atomic and the service
  // thread writes it.
  location.reset();
  EXPECT_EQ(geoclue.desktopId, "trambolt");
}

}  // namespace
