#include "PostgresCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The socket lives in the cluster's own folder, so the port only names the socket file and
// never collides with another cluster.
constexpr const char* kPort = "5432";
constexpr const char* kSuperuser = "postgres";

// The newest installed server's programs (Debian keeps them out of PATH).
std::string FindBinaries() {
  std::string best;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = entry.path() / "bin";
    if (!fs::exists(bin / "pg_ctl", ec) || !fs::exists(bin / "initdb", ec)) continue;
    const std::string name = entry.path().filename().string();
    const std::string bestName = best.empty() ? "" : fs::path(best).parent_path().filename();
    if (best.empty() || std::atof(name.c_str()) > std::atof(bestName.c_str())) best = bin;
  }
  return best;
}

std::string Tail(const fs::path& file, size_t bytes) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

}  // namespace

PostgresCluster::PostgresCluster() {
  bin_ = FindBinaries();
  if (bin_.empty()) {
    why_ = "no PostgreSQL server under /usr/lib/postgresql/*/bin (install postgresql)";
    return;
  }
  char pattern[] = "/tmp/trambolt-pg-XXXXXX";
  if (!mkdtemp(pattern)) {
    why_ = "cannot create a temporary folder";
    return;
  }
  folder_ = pattern;
  if (geteuid() == 0) {
    // PostgreSQL refuses to run as root: its programs run as the postgres user.
    const passwd* user = getpwnam(kSuperuser);
    if (!user) {
      why_ = "running as root and there is no postgres user to run PostgreSQL as";
      return;
    }
    runAs_ = static_cast<int>(user->pw_uid);
    runGroup_ = static_cast<int>(user->pw_gid);
    if (chown(folder_.c_str(), user->pw_uid, user->pw_gid) != 0) {
      why_ = "cannot hand " + folder_ + " to the postgres user";
      return;
    }
  }
  const std::string data = folder_ + "/data";
  if (!Run("initdb", "initdb",
           "-D " + data + " -U " + kSuperuser + " -A trust -E UTF8 --locale=C --no-sync"))
    return;
  // Unix socket only; no fsync, since a test cluster never outlives its machine's uptime.
  std::ofstream conf(data + "/postgresql.conf", std::ios::app);
  conf << "listen_addresses = ''\n"
       << "unix_socket_directories = '" << folder_ << "'\n"
       << "port = " << kPort << "\n"
       << "fsync = off\n";
  conf.close();
  if (!conf) {
    why_ = "cannot write " + data + "/postgresql.conf";
    return;
  }
  Start();
}

PostgresCluster::~PostgresCluster() {
  if (!folder_.empty() && fs::exists(folder_ + "/data/postmaster.pid")) Stop();
  std::error_code ec;
  if (!folder_.empty()) fs::remove_all(folder_, ec);
}

bool PostgresCluster::Start() {
  if (!Run("pg_ctl start", "pg_ctl",
           "-D " + folder_ + "/data -l " + folder_ + "/server.log -w -t 60 start"))
    return false;
  url_ = Url(kSuperuser);
  return true;
}

bool PostgresCluster::Stop() {
  url_.clear();
  return Run("pg_ctl stop", "pg_ctl", "-D " + folder_ + "/data -m immediate -w stop");
}

std::string PostgresCluster::NewDatabase() {
  if (url_.empty()) return "";
  const std::string name = "trambolt_" + std::to_string(++databases_);
  std::unique_ptr<PGconn, decltype(&PQfinish)> conn(PQconnectdb(url_.c_str()), &PQfinish);
  // The name is ours, never input; CREATE DATABASE takes no parameters.
  std::unique_ptr<PGresult, decltype(&PQclear)> result(
      PQexec(conn.get(), ("CREATE DATABASE " + name).c_str()), &PQclear);
  if (PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
    why_ = std::string("CREATE DATABASE failed: ") + PQerrorMessage(conn.get());
    return "";
  }
  return Url(name);
}

const std::string& PostgresCluster::url() const {
  return url_;
}
const std::string& PostgresCluster::why() const {
  return why_;
}

std::string PostgresCluster::Url(const std::string& database) const {
  return "postgresql:///" + database + "?host=" + folder_ + "&port=" + kPort +
         "&user=" + kSuperuser;
}

// Runs one of the PostgreSQL programs (as the postgres user when we are root), its output
// going to the folder's command log; on failure why() holds the end of that log.
bool PostgresCluster::Run(const char* step, const std::string& program, const std::string& args) {
  const std::string path = bin_ + "/" + program;
  std::vector<std::string> words = {path};
  std::istringstream split(args);
  for (std::string word; split >> word;) words.push_back(word);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const std::string log = folder_ + "/commands.log";
  const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) {
    why_ = std::string(step) + ": cannot open " + log;
    return false;
  }
  const pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(out, 1);
    dup2(out, 2);
    if (runAs_ >= 0 && (setgroups(0, nullptr) != 0 || setgid(runGroup_) != 0 ||
                        setuid(runAs_) != 0 || chdir(folder_.c_str()) != 0))
      _exit(126);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(out);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    why_ = std::string(step) + " failed (exit " + std::to_string(WEXITSTATUS(status)) +
           "): " + Tail(log, 600) + Tail(folder_ + "/server.log", 600);
    return false;
  }
  return true;
}
