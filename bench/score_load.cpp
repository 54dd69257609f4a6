// Load generator for the score service: keep-alive connections to one loopback base address,
// a mix of world top-30 reads, posts by random players and a fixed GET (a static file, to set
// a ceiling). Closed loop sends the next request as soon as an answer is in; open loop puts
// requests on a fixed clock and counts latency from the moment each was due, so that a
// server falling behind shows as queueing instead of hiding it. Bounded by a duration and a
// request cap. Prints one line of key=value figures.

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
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

// The defaults pass the checks in ParseOptions as they stand: the mix is 80 + 20 + 0 = 100.
struct Options {
  std::string url = "http://127.0.0.1:8080/";
  int connections = 64;
  int threads = 2;
  double seconds = 10;
  double warmup = 0;
  double rate = 0;  // requests per second; 0 is closed loop
  long maxRequests = 20'000'000;
  int top30 = 80, post = 20, fixedGet = 0;
  std::string staticPath = "/static/top30.txt";
  int players = 10'000;
  bool seedPlayers = false;  // every player posted once, in order, then stop
  unsigned seed = 1;
};

const char* const kUsage =
    "score_load --url http://127.0.0.1:PORT/ [--connections N] [--threads T] [--seconds S]\n"
    "           [--warmup S] [--rate R] [--max-requests N] [--top30 PCT] [--post PCT]\n"
    "           [--static PCT] [--static-path /PATH] [--players P] [--seed-players] [--seed N]\n"
    "score_load --free-port   (prints a loopback port that is free now)\n"
    "  --rate 0 (default) runs a closed loop; R > 0 schedules R requests a second.\n"
    "  The mix percentages must add up to 100. Only loopback addresses are accepted.\n";

enum class Kind { top30, post, fixedGet };

// What one worker thread measured.
struct Tally {
  // One entry for each good answer in the window, so its size equals answered. The tally needs no
  // lock: only connections on one thread's context write it, and main reads it after the join.
  std::vector<std::uint64_t> latencyNs;
  long answered = 0;  // inside the measured window
  long errors = 0;
  // Each failure counted in errors also goes into exactly one of these three.
  long connectErrors = 0, statusErrors = 0, bodyErrors = 0;
};

// Shared by every worker: the clock, the cap and the request templates.
struct Plan {
  Options options;
  score::Url url;
  tcp::endpoint endpoint;
  // In order: start <= measureFrom <= end. What lies between the first two is warmup and stays out
  // of the figures.
  Clock::time_point start, measureFrom, end;
  // Zero selects the closed loop in Next.
  std::chrono::nanoseconds period{0};
  // A ticket counter, which can run past maxRequests because a refused caller has already added
  // one.
  std::atomic<long> issued{0};
  std::atomic<long> nextDue{0};
  std::atomic<long> nextSeed{0};
  std::string top30Request, fixedRequest;
};

// Player 27 posts as bench27 and Player27 with country BB, so a player's identity is the same in
// every run.
std::string PostRequest(const Plan& plan, long player, long score) {
  std::string body = "table=useTrambolt&idUser=bench" + std::to_string(player) + "&name=Player" +
                     std::to_string(player) + "&avatar=Null&score=" + std::to_string(score) +
                     "&country=" + score::CountryOf(player) + "&win=0&lose=0&fail=0";
  return score::FormPost(plan.url, "PostScoreQZ.php", body);
}

// One request at a time runs through Next, Send, Write, Read and Answered, which calls Next again;
// Fail rejoins at Next after a pause. Each pending handler holds a shared_ptr to the connection,
// so when Next returns without starting anything, the last reference goes and the connection ends.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(asio::io_context& io, Plan& plan, Tally& tally, unsigned seed)
      : socket_(io), timer_(io), plan_(plan), tally_(tally), random_(seed) {}

  void Start() { Next(); }

 private:
  void Next() {
    const Options& o = plan_.options;
    if (o.seedPlayers) {
      // The shared counter gives each number to one connection only, whichever thread it runs on.
      // Seeding ends when the numbers run out; the rate, the end time and the request cap play no
      // part.
      const long player = plan_.nextSeed.fetch_add(1);
      if (player >= o.players) return;
      kind_ = Kind::post;
      out_ = PostRequest(plan_, player, Score());
      Send(Clock::now());
      return;
    }
    Clock::time_point due = Clock::now();
    if (plan_.period.count() > 0) {
      const long index = plan_.nextDue.fetch_add(1);
      // At 200 requests a second the period is 5 ms, so slot 3 is due 15 ms after start. A slot
      // already in the past is sent at once but keeps its due time.
      due = plan_.start + plan_.period * index;
      // The second test keeps a backlog of overdue slots from being worked off after the end.
      if (due >= plan_.end || Clock::now() >= plan_.end) return;
    } else if (due >= plan_.end) {
      return;
    }
    // The ticket is taken after the time checks, so that slots given up at the end are not counted
    // as issued; Report relies on this for unsent.
    if (plan_.issued.fetch_add(1) >= o.maxRequests) return;
    Choose();
    if (due > Clock::now()) {
      timer_.expires_at(due);
      timer_.async_wait([self = shared_from_this(), due](beast::error_code ec) {
        if (!ec) self->Send(due);
      });
    } else {
      Send(due);
    }
  }

  void Choose() {
    const Options& o = plan_.options;
    // With a mix of 80/20/0, picks 0 to 79 read the top 30 and 80 to 99 post. The fixed GET takes
    // whatever remains, which is why the shares must add up to 100.
    const int pick = static_cast<int>(random_() % 100);
    if (pick < o.top30) {
      kind_ = Kind::top30;
      out_ = plan_.top30Request;
    } else if (pick < o.top30 + o.post) {
      kind_ = Kind::post;
      out_ = PostRequest(plan_, static_cast<long>(random_() % o.players), Score());
    } else {
      kind_ = Kind::fixedGet;
      out_ = plan_.fixedRequest;
    }
  }

  long Score() { return static_cast<long>(random_() % 1'000'000); }

  void Send(Clock::time_point due) {
    due_ = due;
    // Both the first request and one after Close find the socket closed and connect here. The time
    // to connect is part of the latency, as due_ is already set.
    if (!socket_.is_open()) {
      socket_.async_connect(plan_.endpoint, [self = shared_from_this()](beast::error_code ec) {
        if (ec) return self->Fail();
        // Requests are small, and Nagle's algorithm could hold them back and distort the
        // latencies.
        self->socket_.set_option(tcp::no_delay(true));
        self->Write();
      });
      return;
    }
    Write();
  }

  void Write() {
    // The buffer only refers to out_, so the string must stay untouched until the write is done.
    // Next replaces it only after an answer or a failure.
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        if (ec) return self->Fail();
                        self->Read();
                      });
  }

  void Read() {
    // A parser serves one message only, so each answer gets a new one. buffer_ stays, since it may
    // hold bytes read past the previous answer.
    parser_.emplace();
    // A body over 1 MiB ends the read with an error and goes to Fail.
    parser_->body_limit(1 << 20);
    http::async_read(socket_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->Fail();
                       self->Answered();
                     });
  }

  void Answered() {
    const auto now = Clock::now();
    const auto& answer = parser_->get();
    // The five seconds match the grace period in main: a request sent before the end and answered
    // late still counts, which keeps the slow tail in the percentiles.
    const bool inWindow = now >= plan_.measureFrom && now <= plan_.end + std::chrono::seconds(5);
    // Status 200 is not enough: a post must be answered with exactly "Done", and a read with a
    // body that is not empty.
    bool good = answer.result() == http::status::ok;
    if (!good) {
      if (inWindow) ++tally_.statusErrors;
    } else if (kind_ == Kind::post ? answer.body() != "Done" : answer.body().empty()) {
      good = false;
      if (inWindow) ++tally_.bodyErrors;
    }
    if (inWindow) {
      if (good) {
        ++tally_.answered;
        // Due at 15 ms, sent at 40 ms and answered at 42 ms counts as 27 ms, not 2 ms.
        tally_.latencyNs.push_back(
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - due_).count());
      } else {
        ++tally_.errors;
      }
    }
    // Must come before Next, whose Send looks at whether the socket is open.
    if (!answer.keep_alive()) Close();
    Next();
  }

  // A refused or broken connection counts once, then the next request reconnects after a
  // short pause, so that a dead server does not turn the loop into a spin.
  void Fail() {
    if (Clock::now() >= plan_.measureFrom) {
      ++tally_.errors;
      ++tally_.connectErrors;
    }
    Close();
    // The timer is free here: it otherwise only waits for a slot, before anything is sent.
    timer_.expires_after(std::chrono::milliseconds(10));
    // The failed request is not repeated; Next takes a new slot and ticket.
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->Next();
    });
  }

  void Close() {
    beast::error_code ignored;
    // The peer may be gone already, so errors are taken into a code that nobody reads instead of
    // being thrown.
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    // Leftover bytes belong to the old connection and would corrupt the first answer on the next
    // one.
    buffer_.clear();
  }

  tcp::socket socket_;
  asio::steady_timer timer_;
  Plan& plan_;
  Tally& tally_;
  std::mt19937_64 random_;
  beast::flat_buffer buffer_;
  std::optional<http::response_parser<http::string_body>> parser_;
  std::string out_;
  Kind kind_ = Kind::top30;
  Clock::time_point due_;
};

// strtod needs a terminated string, hence the copy. Empty text, "12x", "inf", "nan" and negative
// numbers are refused; "1e3" is accepted.
bool ParseNumber(std::string_view text, double& out) {
  char* end = nullptr;
  const std::string copy(text);
  out = std::strtod(copy.c_str(), &end);
  return end != copy.c_str() && *end == '\0' && std::isfinite(out) && out >= 0;
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--seed-players") {
      o.seedPlayers = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const std::string_view value = argv[++i];
    double n = 0;
    // The two text options are handled before ParseNumber, which would refuse them.
    if (arg == "--url") {
      o.url = value;
      continue;
    }
    if (arg == "--static-path") {
      o.staticPath = value;
      continue;
    }
    if (!ParseNumber(value, n)) return std::nullopt;
    if (arg == "--connections")
      o.connections = static_cast<int>(n);
    else if (arg == "--threads")
      o.threads = static_cast<int>(n);
    else if (arg == "--seconds")
      o.seconds = n;
    else if (arg == "--warmup")
      o.warmup = n;
    else if (arg == "--rate")
      o.rate = n;
    else if (arg == "--max-requests")
      o.maxRequests = static_cast<long>(n);
    else if (arg == "--top30")
      o.top30 = static_cast<int>(n);
    else if (arg == "--post")
      o.post = static_cast<int>(n);
    else if (arg == "--static")
      o.fixedGet = static_cast<int>(n);
    else if (arg == "--players")
      o.players = static_cast<int>(n);
    else if (arg == "--seed")
      o.seed = static_cast<unsigned>(n);
    else
      return std::nullopt;
  }
  // At least one player is required because Choose takes a remainder by that number. Negative
  // values never get this far, as ParseNumber refuses them.
  if (o.connections < 1 || o.connections > 10'000 || o.threads < 1 || o.threads > 64 ||
      o.players < 1 || o.top30 + o.post + o.fixedGet != 100 || o.seconds <= 0 || o.seconds > 3600 ||
      o.warmup > 600) {
    return std::nullopt;
  }
  // Leaves no thread without a connection.
  o.threads = std::min(o.threads, o.connections);
  return o;
}

// Nearest rank on sorted input, in milliseconds: for five samples and q = 0.5, ceil(2.5) = 3 picks
// index 2, the middle one.
double Percentile(const std::vector<std::uint64_t>& sorted, double q) {
  if (sorted.empty()) return 0;
  const auto rank = static_cast<std::size_t>(std::ceil(q * static_cast<double>(sorted.size())));
  return static_cast<double>(sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1]) / 1e6;
}

void Report(const Plan& plan, std::vector<Tally>& tallies, double measuredSeconds) {
  Tally all;
  // Open loop: slots that fell due before the end but found no free connection in time.
  long unsent = 0;
  if (plan.period.count() > 0) {
    // A 10 s run with a 5 ms period has 2000 slots, warmup included, just as issued includes it.
    // Slots beyond the request cap were never meant to go out, hence the min.
    const long due = static_cast<long>((plan.end - plan.start) / plan.period);
    unsent = std::max(0L, std::min(due, plan.options.maxRequests) - plan.issued.load());
  }
  for (auto& t : tallies) {
    all.latencyNs.insert(all.latencyNs.end(), t.latencyNs.begin(), t.latencyNs.end());
    all.answered += t.answered;
    all.errors += t.errors;
    all.connectErrors += t.connectErrors;
    all.statusErrors += t.statusErrors;
    all.bodyErrors += t.bodyErrors;
  }
  std::sort(all.latencyNs.begin(), all.latencyNs.end());
  const Options& o = plan.options;
  std::printf(
      "mode=%s connections=%d rate=%.0f seconds=%.2f answered=%ld rps=%.1f errors=%ld "
      "unsent=%ld p50_ms=%.3f p90_ms=%.3f p99_ms=%.3f max_ms=%.3f\n",
      o.seedPlayers ? "seed" : (o.rate > 0 ? "open" : "closed"), o.connections, o.rate,
      measuredSeconds, all.answered, measuredSeconds > 0 ? all.answered / measuredSeconds : 0.0,
      all.errors, unsent, Percentile(all.latencyNs, 0.50), Percentile(all.latencyNs, 0.90),
      Percentile(all.latencyNs, 0.99),
      all.latencyNs.empty() ? 0.0 : static_cast<double>(all.latencyNs.back()) / 1e6);
  // Goes to stderr so that stdout keeps its single line.
  if (all.errors > 0) {
    std::fprintf(stderr, "errors: connection %ld, status %ld, unexpected answer %ld\n",
                 all.connectErrors, all.statusErrors, all.bodyErrors);
  }
  std::fflush(stdout);
}

int PrintFreePort() {
  asio::io_context io;
  // Port 0 lets the system choose. The acceptor closes on return, so the port is not reserved.
  tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::address_v4::loopback(), 0));
  std::printf("%u\n", acceptor.local_endpoint().port());
  return 0;
}

}  // namespace

// Exits with 2 for bad options or a refused address, and with 1 when a seeding run had errors; a
// load run with errors still returns 0 and only reports them.
int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--free-port") return PrintFreePort();
  const auto options = ParseOptions(argc, argv);
  if (!options) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  Plan plan;
  plan.options = *options;
  std::string why;
  const auto url = score::ParseUrl(options->url, why);
  if (!url) {
    std::fprintf(stderr, "score_load: %s\n", why.c_str());
    return 2;
  }
  plan.url = *url;
  const auto endpoint = score::ResolveLoopback(plan.url, why);
  if (!endpoint) {
    std::fprintf(stderr, "score_load: %s\n", why.c_str());
    return 2;
  }
  plan.endpoint = *endpoint;
  plan.top30Request = score::FormPost(plan.url, "GetScoreQZ.php", "table=useTrambolt&limit=30");
  plan.fixedRequest = score::Get(plan.url, options->staticPath);

  const auto seconds = [](double s) {
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s));
  };
  // Connections start right away; the clock starts a moment later, once they are set up.
  plan.start = Clock::now() + std::chrono::milliseconds(options->seedPlayers ? 0 : 20);
  // Warmup lengthens the run: 2 s of warmup and 10 s of measuring end 12 s after start.
  plan.measureFrom = plan.start + seconds(options->warmup);
  plan.end = plan.measureFrom + seconds(options->seconds);
  if (options->seedPlayers) plan.measureFrom = plan.start;  // every post counts
  if (options->rate > 0) {
    plan.period = std::chrono::nanoseconds(static_cast<long>(1e9 / options->rate));
  }

  const int threads = options->threads;
  // Sized once and never resized, because connections keep references to the elements.
  std::vector<Tally> tallies(threads);
  std::vector<std::unique_ptr<asio::io_context>> contexts;
  // One context per thread, so handlers of a connection never run at the same time and need no
  // locks.
  for (int t = 0; t < threads; ++t) contexts.push_back(std::make_unique<asio::io_context>(1));
  for (int c = 0; c < options->connections; ++c) {
    // Dealt out in turn: five connections on two threads make three and two.
    const int t = c % threads;
    auto connection = std::make_shared<Connection>(
        *contexts[t], plan, tallies[t], options->seed * 7919u + static_cast<unsigned>(c));
    // Queued before the threads start, since run_for returns at once on a context without work.
    // The captured pointer keeps the connection alive until Start has run.
    asio::post(*contexts[t], [connection] { connection->Start(); });
  }
  // A hard bound for answers that never come: the window plus a grace period.
  const auto limit = plan.end - Clock::now() + std::chrono::seconds(5);
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    // t is captured by value because the loop goes on changing it.
    workers.emplace_back([&, t] { contexts[t]->run_for(limit); });
  }
  for (auto& w : workers) w.join();

  // A run that finishes early, say after 4 s at the request cap, is divided by those 4 s; the
  // grace period never lengthens the divisor.
  const auto stop = std::min(Clock::now(), plan.end);
  const double measured = std::chrono::duration<double>(stop - plan.measureFrom).count();
  Report(plan, tallies, measured);
  long errors = 0;
  for (const auto& t : tallies) errors += t.errors;
  return errors > 0 && options->seedPlayers ? 1 : 0;
}
