// The score service: the four score scripts over HTTP, lists ranked in memory, posts
// committed to the store named on the command line; the day's mission and challenge from the
// operator's schedule file; with --social-users, the local social sandbox under /social/.
// `trambolt-server missions ...` shows or sets that schedule, `trambolt-server social users`
// lists the sandbox's test users.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>

#include "Boards.h"
#include "Geocoder.h"
#include "HttpServer.h"
#include "Log.h"
#include "MissionDay.h"
#include "MissionsCommand.h"
#include "MissionsSource.h"
#include "Options.h"
#include "PostWriter.h"
#include "SocialCommand.h"
#include "SocialSandbox.h"
#include "Store.h"

namespace net = boost::asio;
using tcp = net::ip::tcp;

namespace {

std::string BaseAddress(const tcp::endpoint& endpoint, const std::string& basePath) {
  const std::string host = endpoint.address().is_v6() ? "[" + endpoint.address().to_string() + "]"
                                                      : endpoint.address().to_string();
  return "http://" + host + ":" + std::to_string(endpoint.port()) + basePath;
}

// Resolves synchronously, so the local io_context is never run. Only the first result is used,
// even when the host has several addresses.
bool Resolve(const score::Options& options, tcp::endpoint& endpoint, std::string& error) {
  net::io_context resolving;
  tcp::resolver resolver(resolving);
  boost::system::error_code code;
  const auto results =
      resolver.resolve(options.host, std::to_string(options.port),
                       tcp::resolver::passive | tcp::resolver::numeric_service, code);
  if (code || results.empty()) {
    error = "cannot resolve " + options.host + ": " + code.message();
    return false;
  }
  endpoint = results.begin()->endpoint();
  return true;
}

// Runs until a signal stops it. Returns 0 after a normal stop and 1 when any step of the start
// fails. Locals are destroyed in reverse order, so the server goes before the state, writer,
// boards and store declared ahead of it.
int Serve(const score::Options& options) {
  std::string error;
  const std::string shownDb = score::RedactUrl(options.db);
  std::unique_ptr<score::Store> store = score::OpenStore(options.db, &error);
  if (!store) {
    // The reason may quote the URL, password and all.
    for (size_t at = error.find(options.db); at != std::string::npos;
         at = error.find(options.db, at + shownDb.size()))
      error.replace(at, options.db.size(), shownDb);
    score::LogLine("error: cannot open the store " + shownDb + ": " + error);
    return 1;
  }
  // Loads on a thread of its own while the store is read and the service starts.
  score::Geocoder geocoder(options.geocodeData);
  score::Boards boards;
  try {
    boards.PutAll(store->LoadAll());
  } catch (const std::exception& failure) {
    score::LogLine("error: cannot read the store " + shownDb + ": " + failure.what());
    return 1;
  }
  tcp::endpoint endpoint;
  if (!Resolve(options, endpoint, error)) {
    score::LogLine("error: " + error);
    return 1;
  }
  // hardware_concurrency may return 0 when the count is unknown; the max keeps at least one
  // thread, which contexts.front() below relies on.
  const int threads = options.threads > 0
                          ? options.threads
                          : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  score::PostWriter writer(*store, boards);
  score::ServiceState state(options, boards, writer);
  score::MissionsSource missions(options.missions, score::ParseDay(options.today));
  state.missions = &missions;
  if (!options.geocodeData.empty()) state.geocoder = &geocoder;
  // Declared outside the block because state.social is a plain pointer: the sandbox has to outlive
  // the server that uses the state.
  std::unique_ptr<score::SocialSandbox> social;
  if (!options.socialUsers.empty()) {
    const std::string socialDb =
        options.socialDb.empty() ? score::DefaultSocialDb(options.db) : options.socialDb;
    social = score::SocialSandbox::Open({options.socialUsers, socialDb, options.socialTestLogins},
                                        &error);
    if (!social) {
      score::LogLine("error: " + error);
      return 1;
    }
    state.social = social.get();
  }
  std::vector<std::unique_ptr<net::io_context>> contexts;
  // One context for each thread; the hint of 1 tells Asio that a single thread will run it.
  for (int i = 0; i < threads; ++i) contexts.push_back(std::make_unique<net::io_context>(1));
  score::HttpServer server(contexts, state);
  // Listening comes before the pool starts, so a failure can return with no pool threads to join.
  if (!server.Open(endpoint, &error)) {
    score::LogLine("error: cannot listen on " + options.host + ":" + std::to_string(options.port) +
                   ": " + error);
    return 1;
  }
  // The wait sits on the first context, so its handler runs on the main thread, inside run()
  // below. Its references to locals hold because Serve is still in that call.
  net::signal_set signals(*contexts.front(), SIGINT, SIGTERM);
  signals.async_wait([&](boost::system::error_code waited, int signal) {
    // An error here means the wait itself ended, for example by cancellation, and no signal
    // arrived.
    if (waited) return;
    score::LogLine(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    server.Stop();
  });
  server.Start();
  const std::string address = BaseAddress(server.LocalEndpoint(), options.basePath);
  // endl flushes, so a process reading this through a pipe sees the line at once.
  std::cout << "listening " << address << std::endl;
  score::LogLine("started on " + address + " with the store " + shownDb + ", " +
                 std::to_string(threads) + " threads");

  std::vector<std::thread> pool;
  // Starts at 1 because this thread runs context 0: four threads make a pool of three, and one
  // makes none. The capture binds the context itself, not i, which changes while the threads
  // start.
  for (int i = 1; i < threads; ++i) pool.emplace_back([&context = *contexts[i]] { context.run(); });
  contexts.front()->run();
  // Each context must run out of work before its thread can be joined; only then may the locals
  // they use be destroyed.
  for (std::thread& thread : pool) thread.join();
  score::LogLine("stopped");
  return 0;
}

}  // namespace

// Subcommands are matched on the first argument alone, before the options are parsed. A bad
// command line returns 2, apart from the 1 of a failed start.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args.front() == "missions")
    return score::RunMissionsCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
  if (!args.empty() && args.front() == "social")
    return score::RunSocialCommand({args.begin() + 1, args.end()}, std::cout, std::cerr);
  std::string error;
  const auto options = score::ParseOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "trambolt-server: %s\n%s", error.c_str(), score::UsageText().c_str());
    return 2;
  }
  // Help that was asked for goes to stdout with status 0, while the usage after an error goes to
  // stderr.
  if (options->help) {
    std::fputs(score::UsageText().c_str(), stdout);
    return 0;
  }
  return Serve(*options);
}
