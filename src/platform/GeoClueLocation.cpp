/*
 * Asks the GeoClue service on the D-Bus system bus for one position per Start, on a worker thread.
 * The worker obtains a client, names the application and accuracy, starts it, waits for a location
 * object and reads its coordinates. They are stored under fixMutex_ before the status turns to
 * Running, so a caller who sees Running finds them in lastData. Stop cancels through the shared
 * cancellable without waiting, and the thread is joined by the next Start or the destructor.
 */
#include "platform/GeoClueLocation.h"

#include <gio/gio.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/Log.h"

namespace platform {

namespace {

constexpr const char* kGeoClue = "org.freedesktop.GeoClue2";
constexpr const char* kManagerPath = "/org/freedesktop/GeoClue2/Manager";
constexpr const char* kManager = "org.freedesktop.GeoClue2.Manager";
constexpr const char* kClient = "org.freedesktop.GeoClue2.Client";
constexpr const char* kLocation = "org.freedesktop.GeoClue2.Location";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kDesktopId = "trambolt";
constexpr guint32 kCityAccuracy = 4;  // enough to tell the country
// Bounds each single call on the bus, while kFixWait bounds the whole wait for a position.
constexpr int kCallTimeoutMs = 5000;
constexpr auto kFixWait = std::chrono::seconds(25);
constexpr auto kFixCheck = std::chrono::milliseconds(250);
// The pause of 250 ms between checks is slept as ten naps of 25 ms, so a cancel is noticed within
// about one nap.
constexpr auto kCancelCheck = std::chrono::milliseconds(25);

bool SystemBusPresent() {
  // A non-empty address is enough here; whether a bus answers there is found out later by the
  // worker.
  if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address && *address)
    return true;
  std::error_code ignored;
  return std::filesystem::exists("/run/dbus/system_bus_socket", ignored) ||
         std::filesystem::exists("/var/run/dbus/system_bus_socket", ignored);
}

// D-Bus can launch a service on demand from its service file, so the file is looked for, not a
// running process.
bool GeoClueInstalled(const std::vector<std::filesystem::path>& folders) {
  std::error_code ignored;
  for (const auto& folder : folders)
    if (std::filesystem::exists(folder / "org.freedesktop.GeoClue2.service", ignored)) return true;
  return false;
}

// GNOME's switch for location services; a desktop without it leaves the choice to GeoClue.
bool DesktopAllowsLocation() {
  // g_settings_new ends the program when the schema is not installed, and so does reading a key
  // the schema lacks, so both are looked up first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* schema =
      source ? g_settings_schema_source_lookup(source, "org.gnome.system.location", TRUE) : nullptr;
  if (!schema) return true;
  const bool known = g_settings_schema_has_key(schema, "enabled");
  g_settings_schema_unref(schema);
  if (!known) return true;
  GSettings* settings = g_settings_new("org.gnome.system.location");
  const bool enabled = g_settings_get_boolean(settings, "enabled");
  g_object_unref(settings);
  return enabled;
}

// Whether location is available is decided once, in the constructor; a desktop switch changed
// later is not noticed by this object.
class GeoClueLocation : public engine::LocationService {
 public:
  explicit GeoClueLocation(const std::vector<std::filesystem::path>& serviceFolders)
      : enabled_(SystemBusPresent() && GeoClueInstalled(serviceFolders) &&
                 DesktopAllowsLocation()) {}
  ~GeoClueLocation() override {
    // Cancelling first keeps the join short; otherwise it could last as long as the worker's wait
    // for a position. The join must come before the members go, since the worker uses them.
    Stop();
    Join();
  }

  bool isEnabledByUser() const override { return enabled_; }

  void Start() override {
    if (!enabled_) return;
    // The earlier worker must be over first: assigning to a std::thread that is still joinable
    // ends the program. Without a Stop before it, this waits until that worker finishes.
    Join();
    // The status and the cancellable are set before the thread exists, because the worker uses
    // both from its first steps.
    status_ = engine::LocationStatus::Initializing;
    cancel_ = g_cancellable_new();
    worker_ = std::thread([this] { Ask(); });
  }

  // Never waits: the conversation is cancelled and the thread is joined at the next start or
  // at the end.
  void Stop() override {
    if (cancel_) g_cancellable_cancel(cancel_);
    auto status = status_.load();
    // Failed is kept, and any other status becomes Stopped. A failed exchange reloads status, so a
    // Failed set by the worker in the meantime is seen and ends the loop.
    while (status != engine::LocationStatus::Failed &&
           !status_.compare_exchange_weak(status, engine::LocationStatus::Stopped)) {
    }
  }

  engine::LocationStatus status() const override { return status_; }

  engine::LocationFix lastData() const override {
    // The coordinates outlast a Stop and a new Start, so they may come from an earlier run;
    // status() tells whether this run has found a position.
    std::lock_guard lock(fixMutex_);
    return fix_;
  }

 private:
  void Join() {
    // The worker passes cancel_ to its calls, so the thread must have ended before the reference
    // is dropped. With no thread or cancellable this does nothing.
    if (worker_.joinable()) worker_.join();
    if (cancel_) g_object_unref(cancel_);
    cancel_ = nullptr;
  }

  // The worker's outcome, unless a stop came first.
  void Finish(engine::LocationStatus outcome) {
    auto expected = engine::LocationStatus::Initializing;
    // Succeeds only from Initializing: if Stop has already set Stopped, a position found just
    // afterwards does not turn the status to Running.
    status_.compare_exchange_strong(expected, outcome);
  }

  // One call on the bus; null (and the reason logged) on failure.
  GVariant* Call(GDBusConnection* bus, const char* path, const char* interface, const char* method,
                 GVariant* arguments, const char* replyType) {
    GError* error = nullptr;
    // Blocks the worker until the reply, the timeout or a cancel. The call takes over a floating
    // arguments value; the caller must release the reply.
    GVariant* reply = g_dbus_connection_call_sync(bus, kGeoClue, path, interface, method, arguments,
                                                  G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
                                                  kCallTimeoutMs, cancel_, &error);
    if (!reply) {
      // A cancelled call is the expected result of Stop, so it is not logged.
      if (!g_cancellable_is_cancelled(cancel_))
        engine::Log::Info("location: GeoClue ", method, " failed: ", error ? error->message : "?");
      g_clear_error(&error);
    }
    return reply;
  }

  GVariant* Property(GDBusConnection* bus, const char* path, const char* interface,
                     const char* name) {
    GVariant* reply =
        Call(bus, path, kProperties, "Get", g_variant_new("(ss)", interface, name), "(v)");
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    // The value gets a reference of its own, so the reply can be released here; the caller
    // releases the value.
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }

  bool SetProperty(GDBusConnection* bus, const char* path, const char* name, GVariant* value) {
    GVariant* reply =
        Call(bus, path, kProperties, "Set", g_variant_new("(ssv)", kClient, name, value), "()");
    if (reply) g_variant_unref(reply);
    return reply != nullptr;
  }

  // The client's current location object, "" while it has none.
  std::string LocationPath(GDBusConnection* bus, const std::string& client) {
    GVariant* value = Property(bus, client.c_str(), kClient, "Location");
    if (!value) return "";
    // The path "/" stands for no location yet. A value of another type is treated the same way,
    // and a failed read also gives "", so the loop in AskOn tries again.
    std::string path = g_variant_is_of_type(value, G_VARIANT_TYPE_OBJECT_PATH)
                           ? g_variant_get_string(value, nullptr)
                           : "/";
    g_variant_unref(value);
    return path == "/" ? "" : path;
  }

  bool ReadFix(GDBusConnection* bus, const std::string& path) {
    GVariant* lat = Property(bus, path.c_str(), kLocation, "Latitude");
    GVariant* lon = Property(bus, path.c_str(), kLocation, "Longitude");
    // The types are checked before reading, as g_variant_get_double accepts only a double. Either
    // value may be null, hence the separate releases below.
    const bool ok = lat && lon && g_variant_is_of_type(lat, G_VARIANT_TYPE_DOUBLE) &&
                    g_variant_is_of_type(lon, G_VARIANT_TYPE_DOUBLE);
    if (ok) {
      // Both coordinates change under one lock, so a reader cannot get the latitude of one
      // position with the longitude of another.
      std::lock_guard lock(fixMutex_);
      fix_ = {g_variant_get_double(lat), g_variant_get_double(lon)};
    }
    if (lat) g_variant_unref(lat);
    if (lon) g_variant_unref(lon);
    return ok;
  }

  void Ask() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, cancel_, &error);
    if (!bus) {
      engine::Log::Info("location: no system bus: ", error ? error->message : "?");
      g_clear_error(&error);
      return Finish(engine::LocationStatus::Failed);
    }
    const bool found = AskOn(bus);
    g_object_unref(bus);
    Finish(found ? engine::LocationStatus::Running : engine::LocationStatus::Failed);
  }

  bool AskOn(GDBusConnection* bus) {
    GVariant* reply = Call(bus, kManagerPath, kManager, "GetClient", nullptr, "(o)");
    if (!reply) return false;
    const gchar* clientPath = nullptr;
    // The "&o" format points into the reply without copying, so the path is copied to a string
    // before the reply is released.
    g_variant_get(reply, "(&o)", &clientPath);
    const std::string client = clientPath;
    g_variant_unref(reply);
    // GeoClue needs the desktop id before the client is started, so these calls must precede
    // Start.
    if (!SetProperty(bus, client.c_str(), "DesktopId", g_variant_new_string(kDesktopId)) ||
        !SetProperty(bus, client.c_str(), "RequestedAccuracyLevel",
                     g_variant_new_uint32(kCityAccuracy)))
      return false;
    reply = Call(bus, client.c_str(), kClient, "Start", nullptr, "()");
    if (!reply) return false;  // refused: the desktop or its agent says no
    g_variant_unref(reply);
    bool found = false;
    // The steady clock keeps the limit at 25 seconds even if the system time is changed meanwhile.
    const auto until = std::chrono::steady_clock::now() + kFixWait;
    while (!g_cancellable_is_cancelled(cancel_) && std::chrono::steady_clock::now() < until) {
      const std::string path = LocationPath(bus, client);
      if (!path.empty()) {
        // The coordinates are read once: if that fails, the wait ends and the run counts as
        // failed.
        found = ReadFix(bus, path);
        break;
      }
      // In short steps, so that a stop ends the thread soon.
      for (auto slept = std::chrono::milliseconds(0);
           slept < kFixCheck && !g_cancellable_is_cancelled(cancel_); slept += kCancelCheck)
        std::this_thread::sleep_for(kCancelCheck);
    }
    if ((reply = Call(bus, client.c_str(), kClient, "Stop", nullptr, "()"))) g_variant_unref(reply);
    return found;
  }

  const bool enabled_;
  // Atomic because the caller's thread and the worker both change it, through Stop and Finish.
  std::atomic<engine::LocationStatus> status_{engine::LocationStatus::Stopped};
  mutable std::mutex fixMutex_;
  engine::LocationFix fix_;
  // Owned here: made by Start and released by Join. GLib allows a cancel from another thread, so
  // Stop can interrupt a call the worker is blocked in.
  GCancellable* cancel_ = nullptr;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<engine::LocationService> CreateGeoClueLocation(
    std::vector<std::filesystem::path> serviceFolders) {
  return std::make_unique<GeoClueLocation>(serviceFolders);
}

}  // namespace platform
