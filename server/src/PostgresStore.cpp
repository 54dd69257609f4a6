// The PostgreSQL back end: several service processes may share one database, so every rule
// (best only rises, counters add, tie orders) is applied by the database in one statement.
#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Store.h"

namespace score {

namespace {

// Created under an advisory lock: two processes starting at once would otherwise race on
// CREATE ... IF NOT EXISTS. The change column holds the writing transaction's id, which,
// unlike a sequence value, lets a reader find every write committed since its last look
// (see ChangedElsewhere).
constexpr const char* kSchema =
    "BEGIN;"
    "SELECT pg_advisory_xact_lock(7406213);"
    "CREATE SEQUENCE IF NOT EXISTS trambolt_order;"
    "CREATE TABLE IF NOT EXISTS trambolt_players ("
    " idUser text PRIMARY KEY,"
    " name text NOT NULL,"
    " avatar text NOT NULL,"
    " country text NOT NULL,"
    " score bigint NOT NULL,"
    " win bigint NOT NULL,"
    " lose bigint NOT NULL,"
    " fail bigint NOT NULL,"
    " scoreOrder bigint NOT NULL,"
    " winOrder bigint NOT NULL,"
    " change xid8 NOT NULL);"
    "CREATE INDEX IF NOT EXISTS trambolt_players_change ON trambolt_players (change);"
    "COMMIT;";

constexpr const char* kColumns =
    "idUser, name, avatar, country, score, win, lose, fail, scoreOrder, winOrder";

// The orders come from one sequence shared by every process, so ties compare across them.
constexpr const char* kUpsert =
    "INSERT INTO trambolt_players AS p"
    " (idUser, name, avatar, country, score, win, lose, fail, scoreOrder, winOrder, change)"
    " VALUES ($1, $2, $3, $4, $5::bigint, $6::bigint, $7::bigint, $8::bigint,"
    " nextval('trambolt_order'), nextval('trambolt_order'), pg_current_xact_id())"
    " ON CONFLICT (idUser) DO UPDATE SET"
    " name = EXCLUDED.name, avatar = EXCLUDED.avatar, country = EXCLUDED.country,"
    " score = GREATEST(p.score, EXCLUDED.score),"
    " win = p.win + EXCLUDED.win, lose = p.lose + EXCLUDED.lose, fail = p.fail + EXCLUDED.fail,"
    " scoreOrder = CASE WHEN EXCLUDED.score > p.score"
    " THEN EXCLUDED.scoreOrder ELSE p.scoreOrder END,"
    " winOrder = CASE WHEN EXCLUDED.win > 0 THEN EXCLUDED.winOrder ELSE p.winOrder END,"
    " change = EXCLUDED.change"
    " RETURNING idUser, name, avatar, country, score, win, lose, fail, scoreOrder, winOrder";

// The oldest transaction still running: everything committed after this moment was written
// by a transaction with this id or a later one.
constexpr const char* kWatermark = "SELECT pg_snapshot_xmin(pg_current_snapshot())::text";

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

struct ConnectionDeleter {
  void operator()(PGconn* conn) const { PQfinish(conn); }
};
using Connection = std::unique_ptr<PGconn, ConnectionDeleter>;

// libpq's messages end with a line feed; a log line should not. They never hold the password.
std::string OneLine(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\t') c = ' ';
    if (c != ' ' || line.empty() || line.back() != ' ') line += c;
  }
  return line;
}

// The result's own message, or the connection's when there is no result (the link broke).
std::string Why(const PGconn* conn, const PGresult* result) {
  std::string why = OneLine(result ? PQresultErrorMessage(result) : "");
  return why.empty() ? OneLine(PQerrorMessage(conn)) : why;
}

void Log(const char* what, const std::string& why) {
  std::fprintf(stderr, "postgresql store: %s failed: %s\n", what, why.c_str());
}

long long Number(const PGresult* result, int row, int column) {
  const char* text = PQgetvalue(result, row, column);
  long long value = 0;
  std::from_chars(text, text + PQgetlength(result, row, column), value);
  return value;
}

// One row in kColumns order.
PlayerRecord RecordAt(const PGresult* result, int row) {
  PlayerRecord record;
  record.idUser = PQgetvalue(result, row, 0);
  record.name = PQgetvalue(result, row, 1);
  record.avatar = PQgetvalue(result, row, 2);
  record.country = PQgetvalue(result, row, 3);
  record.score = Number(result, row, 4);
  record.win = Number(result, row, 5);
  record.lose = Number(result, row, 6);
  record.fail = Number(result, row, 7);
  record.scoreOrder = Number(result, row, 8);
  record.winOrder = Number(result, row, 9);
  return record;
}

std::vector<PlayerRecord> Records(const PGresult* result) {
  std::vector<PlayerRecord> records;
  records.reserve(static_cast<size_t>(PQntuples(result)));
  for (int row = 0; row < PQntuples(result); ++row) records.push_back(RecordAt(result, row));
  return records;
}

class PostgresStore final : public Store {
 public:
  explicit PostgresStore(Connection conn) : conn_(std::move(conn)) {}

  // Creates the schema and takes the first watermark; false with the reason otherwise.
  bool Prepare(std::string* error) {
    Result schema(PQexec(conn_.get(), kSchema));
    if (PQresultStatus(schema.get()) != PGRES_COMMAND_OK) {
      if (error) *error = "postgresql store: " + Why(conn_.get(), schema.get());
      return false;
    }
    std::string watermark;
    if (!Watermark(&watermark, nullptr)) {
      if (error) *error = "postgresql store: " + OneLine(PQerrorMessage(conn_.get()));
      return false;
    }
    watermark_ = watermark;
    return true;
  }

  std::optional<PlayerRecord> Apply(const ScorePost& post) override {
    if (!Connected("apply")) return std::nullopt;
    if (!Command("BEGIN", "apply")) return std::nullopt;
    const std::string score = std::to_string(post.score);
    const std::string win = std::to_string(post.win);
    const std::string lose = std::to_string(post.lose);
    const std::string fail = std::to_string(post.fail);
    const std::array<const char*, 8> values = {
        post.idUser.c_str(), post.name.c_str(), post.avatar.c_str(), post.country.c_str(),
        score.c_str(),       win.c_str(),       lose.c_str(),        fail.c_str()};
    Result upsert(PQexecParams(conn_.get(), kUpsert, static_cast<int>(values.size()), nullptr,
                               values.data(), nullptr, nullptr, 0));
    if (PQresultStatus(upsert.get()) != PGRES_TUPLES_OK || PQntuples(upsert.get()) != 1) {
      Failed("apply", upsert.get());
      Result rollback(PQexec(conn_.get(), "ROLLBACK"));
      return std::nullopt;
    }
    // A COMMIT of a failed transaction answers "ROLLBACK" with a success status: check the tag.
    Result commit(PQexec(conn_.get(), "COMMIT"));
    if (PQresultStatus(commit.get()) != PGRES_COMMAND_OK ||
        std::string_view(PQcmdStatus(commit.get())) != "COMMIT") {
      Failed("apply commit", commit.get());
      return std::nullopt;
    }
    return RecordAt(upsert.get(), 0);
  }

  std::vector<PlayerRecord> LoadAll() override { return Since(nullptr, "load"); }

  std::vector<PlayerRecord> ChangedElsewhere() override {
    return Since(watermark_.c_str(), "changes");
  }

 private:
  // A connection that broke (the server restarted) is opened again before the next call.
  bool Connected(const char* what) {
    if (!broken_ && PQstatus(conn_.get()) == CONNECTION_OK) return true;
    PQreset(conn_.get());
    broken_ = PQstatus(conn_.get()) != CONNECTION_OK;
    if (!broken_) return true;
    Log(what, OneLine(PQerrorMessage(conn_.get())));
    return false;
  }

  // Logs a failed call. libpq does not always mark a connection whose server went away as
  // bad, so an error that is not the database's own answer (no SQL state), a connection
  // error or a shutdown also opens the connection again on the next call.
  void Failed(const char* what, const PGresult* result) {
    Log(what, Why(conn_.get(), result));
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const std::string_view code = state ? state : "";
    if (code.empty() || code.starts_with("08") || code.starts_with("57")) broken_ = true;
  }

  bool Command(const char* sql, const char* what) {
    Result result(PQexec(conn_.get(), sql));
    if (PQresultStatus(result.get()) == PGRES_COMMAND_OK) return true;
    Failed(what, result.get());
    return false;
  }

  bool Watermark(std::string* watermark, const char* what) {
    Result result(PQexec(conn_.get(), kWatermark));
    if (PQresultStatus(result.get()) != PGRES_TUPLES_OK || PQntuples(result.get()) != 1) {
      if (what) Failed(what, result.get());
      return false;
    }
    *watermark = PQgetvalue(result.get(), 0, 0);
    return true;
  }

  // Every record (since == null) or those written by transactions from `since` on. The new
  // watermark is taken before the read, so a write committing during the read is found next
  // time; a write seen twice is harmless, as applying a record again changes nothing.
  std::vector<PlayerRecord> Since(const char* since, const char* what) {
    if (!Connected(what)) return {};
    std::string next;
    if (!Watermark(&next, what)) return {};
    const std::string select = std::string("SELECT ") + kColumns + " FROM trambolt_players" +
                               (since ? " WHERE change >= $1::xid8" : "");
    const char* const values[] = {since};
    Result rows(PQexecParams(conn_.get(), select.c_str(), since ? 1 : 0, nullptr,
                             since ? values : nullptr, nullptr, nullptr, 0));
    if (PQresultStatus(rows.get()) != PGRES_TUPLES_OK) {
      Failed(what, rows.get());
      return {};
    }
    watermark_ = next;
    return Records(rows.get());
  }

  Connection conn_;
  bool broken_ = false;
  std::string watermark_;
};

// Defaults first, so that the URL's own settings win.
Connection Connect(std::string_view url) {
  const std::string dbname(url);
  const char* const keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* const values[] = {"5", "trambolt-server", dbname.c_str(), nullptr};
  return Connection(PQconnectdbParams(keywords, values, 1));
}

std::unique_ptr<Store> OpenPostgres(std::string_view url, std::string* error) {
  Connection conn = Connect(url);
  if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
    if (error)
      *error = "postgresql store: " +
               (conn ? OneLine(PQerrorMessage(conn.get())) : std::string("out of memory"));
    return nullptr;
  }
  // The server's notices ("already exists, skipping", shutdown warnings) are not errors of
  // ours; failures are logged by the call that meets them.
  PQsetNoticeProcessor(
      conn.get(), [](void*, const char*) {}, nullptr);
  auto store = std::make_unique<PostgresStore>(std::move(conn));
  if (!store->Prepare(error)) return nullptr;
  return store;
}

}  // namespace

const bool postgresqlRegistered = RegisterStore("postgresql", OpenPostgres);
const bool postgresRegistered = RegisterStore("postgres", OpenPostgres);

}  // namespace score
