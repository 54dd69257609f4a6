// Posts scores to a service that is being killed and restarted under it, and proves that no
// best score it acknowledged with "Done" is lost. Each player has a country of its own, so a
// one-row country list reads back exactly that player's best through the service's answers,
// whatever store sits behind it.
//
// The address comes from a file of one line, "GENERATION URL", rewritten by whoever restarts
// the service. Every change of generation triggers a check of everything acknowledged so far;
// after the last post the driver writes FILE.done, waits for one more restart and checks again.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "score_url.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Options {
  std::string addressFile;
  long posts = 10'000;
  int connections = 4;
  int players = 600;
  double seconds = 600;  // the whole run's bound
  double rate = 0;       // posts a second, spread so that the kills fall among them; 0: flat out
  unsigned seed = 1;
};

// What the file says now; generation 0 when it cannot be read.
struct Address {
  long generation = 0;
  std::string url;
};

Address ReadAddress(const std::string& file) {
  std::ifstream in(file);
  Address a;
  if (!(in >> a.generation >> a.url)) return {};
  return a;
}

// The best score per player: what the service said "Done" to, and the most ever sent (a post
// that got no answer may still have been stored, so the best may be anywhere up to that).
struct Ledger {
  std::mutex mutex;
  std::vector<long> acknowledged, sent;
  long acknowledgedPosts = 0, refusedPosts = 0, retries = 0;

  explicit Ledger(int players) : acknowledged(players, -1), sent(players, -1) {}
};

// One keep-alive connection with every step bounded by a time-out; any failure closes it and
// the caller reconnects to whatever address the file names by then.
class Client {
 public:
  std::optional<std::string> Request(const std::string& url, std::string_view script,
                                     std::string_view body, std::string& why) {
    if (url != url_) {
      Close();
      std::string error;
      auto parsed = score::ParseUrl(url, error);
      auto endpoint = parsed ? score::ResolveLoopback(*parsed, error) : std::nullopt;
      if (!endpoint) {
        why = error;
        return std::nullopt;
      }
      parsed_ = *parsed;
      endpoint_ = *endpoint;
      url_ = url;
    }
    beast::error_code ec;
    if (!stream_.socket().is_open()) {
      stream_.expires_after(2s);
      stream_.async_connect(endpoint_, [&](beast::error_code e) { ec = e; });
      if (!Run(ec, why)) return std::nullopt;
      stream_.socket().set_option(tcp::no_delay(true), ec);
    }
    const std::string request = score::FormPost(parsed_, script, body);
    stream_.expires_after(5s);
    asio::async_write(stream_, asio::buffer(request),
                      [&](beast::error_code e, std::size_t) { ec = e; });
    if (!Run(ec, why)) return std::nullopt;
    http::response<http::string_body> answer;
    stream_.expires_after(5s);
    http::async_read(stream_, buffer_, answer, [&](beast::error_code e, std::size_t) { ec = e; });
    if (!Run(ec, why)) return std::nullopt;
    if (!answer.keep_alive()) Close();
    if (answer.result() != http::status::ok) {
      return "HTTP " + std::to_string(answer.result_int()) + " " + answer.body();
    }
    return std::move(answer.body());
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
    buffer_.clear();
  }

 private:
  bool Run(beast::error_code& ec, std::string& why) {
    io_.restart();
    io_.run();
    if (!ec) return true;
    why = ec.message();
    Close();
    return false;
  }

  asio::io_context io_{1};
  beast::tcp_stream stream_{io_};
  beast::flat_buffer buffer_;
  std::string url_;
  score::Url parsed_;
  tcp::endpoint endpoint_;
};

std::string PostBody(int player, long score) {
  return "table=useTrambolt&idUser=durable" + std::to_string(player) + "&name=D" +
         std::to_string(player) + "&avatar=Null&score=" + std::to_string(score) +
         "&country=" + score::CountryOf(player) + "&win=0&lose=0&fail=0";
}

// Sends one post until some answer comes (a connection failure means the service is being
// restarted: wait a little and try again at the address the file names then).
bool PostUntilAnswered(Client& client, const Options& o, Ledger& ledger, int player, long score,
                       Clock::time_point deadline) {
  {
    std::lock_guard lock(ledger.mutex);
    ledger.sent[player] = std::max(ledger.sent[player], score);
  }
  const std::string body = PostBody(player, score);
  while (Clock::now() < deadline) {
    const Address address = ReadAddress(o.addressFile);
    std::string why;
    const auto answer = address.generation > 0
                            ? client.Request(address.url, "PostScoreQZ.php", body, why)
                            : std::nullopt;
    if (answer) {
      std::lock_guard lock(ledger.mutex);
      if (*answer == "Done") {
        ++ledger.acknowledgedPosts;
        ledger.acknowledged[player] = std::max(ledger.acknowledged[player], score);
      } else {
        ++ledger.refusedPosts;
      }
      return true;
    }
    {
      std::lock_guard lock(ledger.mutex);
      ++ledger.retries;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

// "D17;Null;12345\n" -> 12345; "null" -> -1; nullopt when the row is not this player's.
std::optional<long> BestFromList(const std::string& answer, int player) {
  if (answer == "null" || answer.empty()) return -1;
  const std::string prefix = "D" + std::to_string(player) + ";Null;";
  if (answer.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  try {
    return std::stol(answer.substr(prefix.size()));
  } catch (...) {
    return std::nullopt;
  }
}

struct Check {
  bool complete = false;  // false: the service went away during it
  long lost = 0, wrong = 0;
  std::vector<std::string> findings;
};

// Reads back every acknowledged player's best from the service at one address. The floor is
// what was acknowledged before the check began; the ceiling is what had been sent by the
// time the answer came, since posts go on meanwhile.
Check CheckAll(Client& client, const std::string& url, const std::vector<long>& acknowledged,
               Ledger& ledger) {
  Check check;
  for (int player = 0; player < static_cast<int>(acknowledged.size()); ++player) {
    if (acknowledged[player] < 0) continue;
    std::string why;
    const std::string body = "table=useTrambolt&limit=1&country=" + score::CountryOf(player);
    const auto answer = client.Request(url, "GetScoreCountryQZ.php", body, why);
    if (!answer) return check;
    long sent = 0;
    {
      std::lock_guard lock(ledger.mutex);
      sent = ledger.sent[player];
    }
    const auto best = BestFromList(*answer, player);
    if (best && *best >= acknowledged[player] && *best <= sent) continue;
    std::ostringstream line;
    line << "player " << player << ": acknowledged best " << acknowledged[player] << ", most sent "
         << sent << ", service answers \"" << answer->substr(0, answer->find_last_not_of('\n') + 1)
         << "\"";
    check.findings.push_back(line.str());
    if (best && *best > sent)
      ++check.wrong;
    else
      ++check.lost;
  }
  check.complete = true;
  return check;
}

struct Totals {
  long checks = 0, lost = 0, wrong = 0;
  std::vector<std::string> findings;
};

// Checks against the given generation until one check runs to its end (or the file moves on,
// in which case the newer server is checked instead).
void CheckGeneration(Client& client, const Options& o, Ledger& ledger, Totals& totals,
                     Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    const Address address = ReadAddress(o.addressFile);
    if (address.generation == 0) {
      std::this_thread::sleep_for(20ms);
      continue;
    }
    std::vector<long> acknowledged;
    {
      std::lock_guard lock(ledger.mutex);
      acknowledged = ledger.acknowledged;
    }
    Check check = CheckAll(client, address.url, acknowledged, ledger);
    if (!check.complete) {
      std::this_thread::sleep_for(20ms);
      continue;
    }
    ++totals.checks;
    totals.lost += check.lost;
    totals.wrong += check.wrong;
    for (auto& f : check.findings) {
      std::fprintf(stderr, "after restart %ld: %s\n", address.generation, f.c_str());
      totals.findings.push_back(std::move(f));
    }
    return;
  }
}

// Waits for the file to name a newer generation than `seen`; false at the deadline.
bool WaitForGeneration(const Options& o, long seen, Clock::time_point deadline,
                       const std::atomic<bool>* stop) {
  while (Clock::now() < deadline && !(stop && *stop)) {
    if (ReadAddress(o.addressFile).generation > seen) return true;
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    const std::string value = argv[i + 1];
    try {
      if (arg == "--address-file")
        o.addressFile = value;
      else if (arg == "--posts")
        o.posts = std::stol(value);
      else if (arg == "--connections")
        o.connections = std::stoi(value);
      else if (arg == "--players")
        o.players = std::stoi(value);
      else if (arg == "--seconds")
        o.seconds = std::stod(value);
      else if (arg == "--rate")
        o.rate = std::stod(value);
      else if (arg == "--seed")
        o.seed = static_cast<unsigned>(std::stoul(value));
      else
        return std::nullopt;
    } catch (...) {
      return std::nullopt;
    }
  }
  if (argc % 2 == 0 || o.addressFile.empty() || o.posts < 1 || o.posts > 10'000'000 ||
      o.connections < 1 || o.connections > 256 || o.players < 1 || o.players > 676 ||
      o.seconds <= 0 || o.rate < 0) {
    return std::nullopt;
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  const auto parsed = ParseOptions(argc, argv);
  if (!parsed) {
    std::fputs(
        "score_durability --address-file FILE [--posts N] [--connections C] [--players P<=676]\n"
        "                 [--seconds S] [--rate POSTS_A_SECOND] [--seed N]\n"
        "FILE holds one line \"GENERATION http://127.0.0.1:PORT/\", rewritten at every restart.\n",
        stderr);
    return 2;
  }
  const Options o = *parsed;
  const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<double>(o.seconds));
  Ledger ledger(o.players);
  Totals totals;

  // Checks after each restart, beside the posting connections.
  std::atomic<bool> postingDone{false};
  std::thread checker([&] {
    Client client;
    long seen = ReadAddress(o.addressFile).generation;
    while (WaitForGeneration(o, seen, deadline, &postingDone)) {
      seen = ReadAddress(o.addressFile).generation;
      CheckGeneration(client, o, ledger, totals, deadline);
    }
  });

  const auto start = Clock::now();
  const auto due = [&](long i) {
    return start + std::chrono::duration_cast<Clock::duration>(
                       std::chrono::duration<double>(o.rate > 0 ? i / o.rate : 0.0));
  };
  std::atomic<long> next{0};
  std::atomic<bool> timedOut{false};
  std::vector<std::thread> posters;
  for (int c = 0; c < o.connections; ++c) {
    posters.emplace_back([&, c] {
      Client client;
      std::mt19937_64 random(o.seed * 7919u + static_cast<unsigned>(c));
      for (long i = next++; i < o.posts; i = next++) {
        const int player = static_cast<int>(random() % o.players);
        const long score = static_cast<long>(random() % 1'000'000);
        std::this_thread::sleep_until(due(i));
        if (!PostUntilAnswered(client, o, ledger, player, score, deadline)) {
          timedOut = true;
          return;
        }
      }
    });
  }
  for (auto& p : posters) p.join();
  postingDone = true;
  checker.join();

  // The last word after one more kill: ask for it, wait for it, check.
  const long last = ReadAddress(o.addressFile).generation;
  std::ofstream(o.addressFile + ".done") << "done\n";
  const bool restarted =
      WaitForGeneration(o, last, std::min(deadline, Clock::now() + 60s), nullptr);
  Client client;
  CheckGeneration(client, o, ledger, totals, deadline + 30s);

  long acknowledgedPlayers = 0;
  for (long best : ledger.acknowledged) acknowledgedPlayers += best >= 0;
  std::printf(
      "posts=%ld acknowledged=%ld refused=%ld retries=%ld players=%ld checks=%ld "
      "final_after_restart=%s lost=%ld wrong=%ld%s\n",
      o.posts, ledger.acknowledgedPosts, ledger.refusedPosts, ledger.retries, acknowledgedPlayers,
      totals.checks, restarted ? "yes" : "no", totals.lost, totals.wrong,
      timedOut ? " timed_out=yes" : "");
  std::fflush(stdout);
  const bool sound = totals.lost == 0 && totals.wrong == 0 && !timedOut && totals.checks > 0 &&
                     ledger.acknowledgedPosts > 0;
  return sound ? 0 : 1;
}
