/*
 * Keeps one social login per app and graph address in the desktop's Secret Service through
 * libsecret. Each public call starts its own Deadline, passes through Ready, and only then
 * searches, stores or clears, so connecting and the work itself share one time budget. The first
 * failure, a timeout or a locked collection included, sets a flag that makes later calls on the
 * same object return at once without reaching the bus.
 */
#include "platform/TokenKeyring.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/Log.h"

namespace platform {

namespace {

// The schema name and these attribute names are what saved items are matched by, so changing any
// of them leaves earlier logins unfindable. The null name ends the attribute list.
const SecretSchema kSchema = {"org.trambolt.SocialLogin",
                              SECRET_SCHEMA_NONE,
                              {{"app-id", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {"graph-address", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {"user-id", SECRET_SCHEMA_ATTRIBUTE_STRING},
                               {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                              0,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr};

// Cancels the keyring's calls once the deadline passes, so a bus or daemon that never answers
// cannot hold up the game.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds after) : cancel_(g_cancellable_new()) {
    // Started in the body rather than the initializer list, so the mutex, condition and flag the
    // thread uses already exist.
    watchdog_ = std::thread([this, after] {
      std::unique_lock lock(mutex_);
      // The predicate covers spurious wake-ups and a destructor that sets the flag before this
      // wait begins; false means time ran out with the work still going on.
      if (!wake_.wait_for(lock, after, [this] { return done_; })) g_cancellable_cancel(cancel_);
    });
  }
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_one();
    // Joining comes before the unref because the watchdog may still be cancelling through this
    // object.
    watchdog_.join();
    g_object_unref(cancel_);
  }
  GCancellable* cancellable() const { return cancel_; }

 private:
  GCancellable* cancel_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread watchdog_;
};

// Attribute tables borrow the strings they are given.
GHashTable* Attributes(const std::string& appId, const std::string& graphAddress,
                       const std::string* userId = nullptr) {
  // No destroy functions are given, so unreferencing the table frees none of the strings; they
  // must outlive it.
  GHashTable* table = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(table, const_cast<char*>("app-id"), const_cast<char*>(appId.c_str()));
  g_hash_table_insert(table, const_cast<char*>("graph-address"),
                      const_cast<char*>(graphAddress.c_str()));
  // Without a user id the table matches a login of any user for that app and address, which is
  // what lookups and clears rely on.
  if (userId)
    g_hash_table_insert(table, const_cast<char*>("user-id"), const_cast<char*>(userId->c_str()));
  return table;
}

// Takes ownership of the error and frees it, so callers must not touch their pointer afterwards.
// The fallback serves calls that fail without setting an error.
std::string Message(GError* error, const char* otherwise) {
  std::string text = error && error->message ? error->message : otherwise;
  g_clear_error(&error);
  return text;
}

class SecretServiceKeyring : public TokenKeyring {
 public:
  explicit SecretServiceKeyring(std::chrono::milliseconds deadline) : deadline_(deadline) {}
  ~SecretServiceKeyring() override {
    if (service_) g_object_unref(service_);
  }

  bool Store(const std::string& appId, const std::string& graphAddress, const std::string& userId,
             const std::string& token) override {
    Deadline deadline(deadline_);
    if (!Ready(deadline)) return false;
    // One login per app and network: another person's replaces it.
    ClearWith(deadline, appId, graphAddress);
    GHashTable* attributes = Attributes(appId, graphAddress, &userId);
    // A length of -1 means the token is null-terminated. The text/plain type matters on the way
    // back: secret_value_get_text returns null for other types.
    SecretValue* secret = secret_value_new(token.c_str(), -1, "text/plain");
    GError* error = nullptr;
    const bool stored =
        secret_service_store_sync(service_, &kSchema, attributes, SECRET_COLLECTION_DEFAULT,
                                  "Trambolt social login", secret, deadline.cancellable(), &error);
    secret_value_unref(secret);
    g_hash_table_unref(attributes);
    if (!stored) GiveUp(Message(error, "the keyring did not keep the login"));
    return stored;
  }

  std::optional<KeptLogin> Lookup(const std::string& appId,
                                  const std::string& graphAddress) override {
    Deadline deadline(deadline_);
    if (!Ready(deadline)) return std::nullopt;
    GHashTable* attributes = Attributes(appId, graphAddress);
    GError* error = nullptr;
    // Without SECRET_SEARCH_ALL at most one item comes back, and without SECRET_SEARCH_UNLOCK no
    // prompt appears. Finding nothing is an empty list with no error, so it does not give up on
    // the keyring.
    GList* items = secret_service_search_sync(
        service_, &kSchema, attributes, SECRET_SEARCH_LOAD_SECRETS, deadline.cancellable(), &error);
    g_hash_table_unref(attributes);
    if (error) {
      GiveUp(Message(error, ""));
      return std::nullopt;
    }
    std::optional<KeptLogin> kept;
    if (items) kept = Read(static_cast<SecretItem*>(items->data));
    g_list_free_full(items, g_object_unref);
    return kept;
  }

  void Clear(const std::string& appId, const std::string& graphAddress) override {
    Deadline deadline(deadline_);
    if (Ready(deadline)) ClearWith(deadline, appId, graphAddress);
  }

 private:
  // Yields a login only when both user id and token are present and non-empty. The secret is null
  // if it was not loaded, as for a locked item.
  static std::optional<KeptLogin> Read(SecretItem* item) {
    SecretValue* secret = secret_item_get_secret(item);
    GHashTable* attributes = secret_item_get_attributes(item);
    const auto* userId = static_cast<const char*>(g_hash_table_lookup(attributes, "user-id"));
    const char* token = secret ? secret_value_get_text(secret) : nullptr;
    std::optional<KeptLogin> kept;
    if (userId && *userId && token && *token) kept = KeptLogin{userId, token};
    if (secret) secret_value_unref(secret);
    g_hash_table_unref(attributes);
    return kept;
  }

  void ClearWith(const Deadline& deadline, const std::string& appId,
                 const std::string& graphAddress) {
    GHashTable* attributes = Attributes(appId, graphAddress);
    GError* error = nullptr;
    secret_service_clear_sync(service_, &kSchema, attributes, deadline.cancellable(), &error);
    g_hash_table_unref(attributes);
    if (error) GiveUp(Message(error, ""));
  }

  // A Secret Service with an unlocked default collection; it is never asked to unlock one,
  // since that would prompt the person at a moment they did not choose.
  bool Ready(const Deadline& deadline) {
    if (unavailable_) return false;
    GError* error = nullptr;
    // The connection is made once and reused, while the collection below is looked up on every
    // call because it can be locked in between.
    if (!service_) {
      service_ =
          secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.cancellable(), &error);
      if (!service_) return GiveUp(Message(error, "no Secret Service"));
    }
    SecretCollection* collection =
        secret_collection_for_alias_sync(service_, SECRET_COLLECTION_DEFAULT,
                                         SECRET_COLLECTION_NONE, deadline.cancellable(), &error);
    // A missing default collection gives null without an error, and then the fallback text is
    // logged.
    if (!collection) return GiveUp(Message(error, "it has no default collection"));
    const bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    return locked ? GiveUp("it is locked") : true;
  }

  // Always returns false so that Ready can return it directly. The flag is never reset, so the
  // reason is logged once per object.
  bool GiveUp(const std::string& why) {
    if (!unavailable_)
      engine::Log::Info(
          "social: the login is kept for this run only; the desktop's keyring "
          "cannot keep it: ",
          why);
    unavailable_ = true;
    return false;
  }

  std::chrono::milliseconds deadline_;
  SecretService* service_ = nullptr;
  bool unavailable_ = false;
};

}  // namespace

std::unique_ptr<TokenKeyring> CreateSecretServiceKeyring(std::chrono::milliseconds deadline) {
  return std::make_unique<SecretServiceKeyring>(deadline);
}

}  // namespace platform
