/*
 * Serves HTTP over a set of io_contexts: HttpServer accepts connections and deals them out in
 * turn, and a Session carries each one through reading, checking, answering and reading again. A
 * session is kept alive by the shared pointers in its pending handlers; the session map holds weak
 * ones, so a connection ends when nothing is pending. Posts and geocoding requests may finish
 * later, but come back to the session's executor before answering. Stop sets the shared stopping
 * flag, closes the acceptor and tells each session to finish.
 */
#include "HttpServer.h"

#include <array>
#include <chrono>
#include <optional>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "Log.h"

namespace score {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {
// After refusing a request, what the client still sends is read away (up to this much, for a
// second) so that closing does not reset the connection before the answer is read.
constexpr size_t kDrainLimit = 64 * 1024;

// How long a geocoding request waits for the boundaries still loading at start-up.
constexpr auto kGeocodeReadyWait = std::chrono::seconds(10);
constexpr auto kGeocodeReadyCheck = std::chrono::milliseconds(20);
constexpr const char* kXmlType = "application/xml; charset=UTF-8";

// Keeps fractions: 0.5 becomes half a second instead of being cut to zero.
std::chrono::steady_clock::duration Seconds(double seconds) {
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}
}  // namespace

ServiceState::ServiceState(const Options& opts, Boards& b, PostWriter& w)
    : options(opts),
      boards(b),
      writer(w),
      addressLimiter(opts.addressRate, opts.addressBurst),
      userLimiter(opts.userRate, opts.userBurst) {}

// One connection: read a request, check it, answer, and again while it is kept alive.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket&& socket, ServiceState& state) : stream_(std::move(socket)), state_(state) {
    // A peer that is already gone leaves the address empty instead of throwing.
    boost::system::error_code error;
    const auto remote = stream_.socket().remote_endpoint(error);
    if (!error) address_ = remote.address().to_string();
  }
  ~Session() {
    // Takes the sessions lock, so the last reference to a session must not be dropped by code
    // already holding that lock.
    std::lock_guard lock(state_.sessionsMutex);
    state_.sessions.erase(this);
  }

  void Start() {
    // The accept handler runs on the acceptor's context, so the first read is moved to the
    // connection's own executor.
    net::dispatch(stream_.get_executor(),
                  beast::bind_front_handler(&Session::Read, shared_from_this()));
  }

  void PostStop() {
    // The stop comes from another executor; posting keeps the session's fields to its own one. The
    // captured pointer keeps the session alive until OnStop has run.
    net::post(stream_.get_executor(), [self = shared_from_this()] { self->OnStop(); });
  }

  // On a stop: a connection waiting for its next request is closed; one in the middle of a
  // request finishes it and then closes.
  void OnStop() {
    // Idle means a read is pending and not one byte of a request has come, neither to the parser
    // nor to the buffer. Closing the socket makes that read end with an error, and OnRead finishes
    // up.
    if (reading_ && parser_ && !parser_->got_some() && buffer_.size() == 0) {
      boost::system::error_code ignored;
      stream_.socket().close(ignored);
    }
  }

 private:
  void Read() {
    if (state_.stopping) return Close();
    // A parser serves one message only, so each request gets a new one. The buffer is kept, as it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(kHeaderLimit);
    parser_->body_limit(kBodyLimit);
    // The first request has to arrive within the normal time-out; later ones on a kept connection
    // get the idle one.
    stream_.expires_after(
        Seconds(served_ ? state_.options.idleTimeoutSeconds : state_.options.timeoutSeconds));
    reading_ = true;
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Session::OnRead, shared_from_this()));
  }

  void OnRead(beast::error_code error, size_t) {
    reading_ = false;
    // The rest of a request refused here is still unread, so the connection cannot be reused and
    // keep-alive is off.
    if (error == http::error::header_limit) return Answer(431, "Header too large", false);
    if (error == http::error::body_limit) return Answer(413, "Request too large", false);
    if (error == http::error::end_of_stream || error == http::error::partial_message)
      return Close();
    // Only the category is compared, so any other parsing error also gets 400, not just a bad
    // target.
    if (error && error.category() == http::make_error_code(http::error::bad_target).category())
      return Answer(400, "Bad request", false);
    if (error) return Close();  // time-outs, resets, a stop
    served_ = true;
    Handle(parser_->get());
  }

  void Handle(const http::request<http::string_body>& request) {
    // Stored because the answer may be written long after this call, from OnCommitted or the
    // geocoding timer.
    version_ = request.version();
    keepAlive_ = request.keep_alive();
    if (state_.social && IsSocialTarget(request.target())) return HandleSocial(request);
    CheckedRequest checked = CheckRequest(request.method_string(), request.target(), request.body(),
                                          state_.options.basePath);
    // Answered ahead of the limiter, so health checks neither use up an address's allowance nor
    // get 429.
    if (checked.kind == RequestKind::Health) return Answer(200, "ok", keepAlive_);
    const bool limited = state_.options.rateLimit;
    // Comes before the switch, so refused requests count against the address as well.
    if (limited && !state_.addressLimiter.Allow(address_))
      return Answer(429, "Too many requests", keepAlive_);
    Boards& boards = state_.boards;
    switch (checked.kind) {
      case RequestKind::Refused:
        return Answer(checked.status, std::move(checked.refusal), keepAlive_);
      case RequestKind::World:
        return Answer(200, boards.World(checked.limit), keepAlive_);
      case RequestKind::Country:
        return Answer(200, boards.Country(checked.country, checked.limit), keepAlive_);
      case RequestKind::Multiplayer:
        return Answer(200, boards.Multiplayer(checked.limit), keepAlive_);
      case RequestKind::Missions:
      case RequestKind::Challenge:
        return Answer(200, MissionsAnswer(checked.kind), keepAlive_);
      case RequestKind::Post:
        // A post has to pass both limiters, first by address and then by user.
        if (limited && !state_.userLimiter.Allow(checked.post.idUser))
          return Answer(429, "Too many requests", keepAlive_);
        return SubmitPost(std::move(checked.post));
      case RequestKind::Geocode:
        // The deadline is fixed once here and handed along unchanged, so repeated checks cannot
        // extend the wait.
        return AnswerGeocode(checked.point, std::chrono::steady_clock::now() + kGeocodeReadyWait);
      case RequestKind::Health:
        break;
    }
  }

  // The sandbox answers at once: its writes are small commits of its own file.
  void HandleSocial(const http::request<http::string_body>& request) {
    if (state_.options.rateLimit && !state_.addressLimiter.Allow(address_))
      return Answer(429, "Too many requests", keepAlive_);
    const auto field = [&](http::field name) {
      const auto it = request.find(name);
      return it == request.end() ? std::string_view() : std::string_view(it->value());
    };
    SocialAnswer answer =
        state_.social->Handle({request.method_string(), request.target(), request.body(),
                               field(http::field::content_type), field(http::field::authorization),
                               field(http::field::cookie)});
    Answer(static_cast<unsigned>(answer.status), std::move(answer.body), keepAlive_,
           answer.contentType.c_str(), answer.headers);
  }

  std::string MissionsAnswer(RequestKind kind) {
    if (!state_.missions) return "null";
    return state_.missions->Answer(kind == RequestKind::Missions ? MissionKind::Mission
                                                                 : MissionKind::Challenge);
  }

  void SubmitPost(ScorePost post) {
    // The wait for the writer holds the io_context open, so a stop still answers this post.
    pendingWork_.emplace(net::make_work_guard(stream_.get_executor()));
    // Whichever thread runs the callback, the post brings the result back to the session's
    // executor. The captured pointer keeps the session alive while no socket operation is pending.
    state_.writer.Submit(
        std::move(post), [self = shared_from_this()](std::optional<PlayerRecord> record) {
          net::post(self->stream_.get_executor(),
                    [self, committed = record.has_value()] { self->OnCommitted(committed); });
        });
  }

  void OnCommitted(bool committed) {
    // The guard has done its job: the write started by Answer is pending work of its own.
    pendingWork_.reset();
    if (committed) return Answer(200, "Done", keepAlive_);
    LogLine("error: a post could not be committed; answered 500");
    Answer(500, "Not saved", keepAlive_);
  }

  // Waits on a timer, never on the connection's thread, while the boundaries still load.
  void AnswerGeocode(std::optional<GeoPoint> point, std::chrono::steady_clock::time_point until) {
    const Geocoder* geocoder = state_.geocoder;
    // Checks again every 20 ms until the load ends, the deadline passes or a stop begins; then
    // GeocodeAnswer reports whatever state it finds. A missing point or geocoder is answered at
    // once.
    if (point && geocoder && geocoder->state() == Geocoder::State::Loading &&
        std::chrono::steady_clock::now() < until && !state_.stopping) {
      geocodeWait_.expires_after(kGeocodeReadyCheck);
      // The timer's error is ignored because the conditions are tested afresh either way.
      geocodeWait_.async_wait([self = shared_from_this(), point, until](beast::error_code) {
        self->AnswerGeocode(point, until);
      });
      return;
    }
    Answer(200, GeocodeAnswer(point, geocoder), keepAlive_, kXmlType);
  }

  void Answer(unsigned status, std::string body, bool keepAlive,
              const char* contentType = "text/plain; charset=utf-8",
              const std::vector<std::pair<std::string, std::string>>& headers = {}) {
    // A version of zero falls back to 11, meaning HTTP/1.1.
    auto response = std::make_unique<http::response<http::string_body>>(
        static_cast<http::status>(status), version_ ? version_ : 11);
    response->set(http::field::server, "trambolt-server");
    response->set(http::field::content_type, contentType);
    // Inserted, not set, so a header name that occurs several times keeps all its values.
    for (const auto& [name, value] : headers) response->insert(name, value);
    // During a stop each answer is the connection's last, whatever the client asked for.
    response->keep_alive(keepAlive && !state_.stopping);
    response->body() = std::move(body);
    response->prepare_payload();
    // The write only refers to the message, so it has to live in the session until OnWrite.
    response_ = std::move(response);
    stream_.expires_after(Seconds(state_.options.timeoutSeconds));
    http::async_write(stream_, *response_,
                      beast::bind_front_handler(&Session::OnWrite, shared_from_this()));
  }

  void OnWrite(beast::error_code error, size_t) {
    // Both flags are worked out before the reset below destroys the response they read.
    const bool again = !error && response_->keep_alive();
    // An unfinished parser means the request was refused partway, so the client may still be
    // sending.
    const bool refusedMidRequest = !error && !again && parser_ && !parser_->is_done();
    response_.reset();
    if (again) return Read();
    if (refusedMidRequest) return Drain();
    Close();
  }

  void Drain() {
    boost::system::error_code ignored;
    // Tells the client that the answer is complete while its remaining bytes can still be
    // received.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    // Set once for the whole drain; DrainSome does not renew it, so a slow sender cannot stretch
    // it.
    stream_.expires_after(std::chrono::seconds(1));
    DrainSome();
  }

  void DrainSome() {
    stream_.async_read_some(net::buffer(drain_),
                            [self = shared_from_this()](beast::error_code error, size_t bytes) {
                              self->drained_ += bytes;
                              // When this stops asking for more, no handler holds the session any
                              // longer, and its destruction closes the socket.
                              if (!error && self->drained_ < kDrainLimit) self->DrainSome();
                            });
  }

  // Starts no new operation, so the session is destroyed, and the socket closed, once the current
  // handler lets go of it.
  void Close() {
    boost::system::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
  }

  beast::tcp_stream stream_;
  ServiceState& state_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::unique_ptr<http::response<http::string_body>> response_;
  // Held from the submission of a post until its result is back.
  std::optional<net::executor_work_guard<net::any_io_executor>> pendingWork_;
  std::array<char, 4096> drain_{};
  size_t drained_ = 0;
  unsigned version_ = 11;
  bool keepAlive_ = true;
  bool served_ = false;
  // True only while a request read is pending; OnStop relies on it to tell an idle connection from
  // a busy one.
  bool reading_ = false;
  // Built from the stream's executor, so it has to be declared after stream_.
  net::steady_timer geocodeWait_{stream_.get_executor()};
};

HttpServer::HttpServer(std::vector<std::unique_ptr<net::io_context>>& contexts, ServiceState& state)
    : contexts_(contexts),
      state_(state),
      acceptor_(*contexts.front()),
      retry_(acceptor_.get_executor()) {
  // The first context is kept running by the pending accept; the others would return from run()
  // before their first connection without a guard. The list of contexts must not be empty.
  for (size_t i = 1; i < contexts.size(); ++i) keep_.push_back(net::make_work_guard(*contexts[i]));
}

bool HttpServer::Open(const tcp::endpoint& endpoint, std::string* error) {
  boost::system::error_code code;
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + code.message();
    return false;
  };
  if (acceptor_.open(endpoint.protocol(), code)) return fail("open");
  if (acceptor_.set_option(net::socket_base::reuse_address(true), code)) return fail("set_option");
  if (acceptor_.bind(endpoint, code)) return fail("bind");
  if (acceptor_.listen(net::socket_base::max_listen_connections, code)) return fail("listen");
  return true;
}

// Gives the port actually bound, which matters when port 0 was asked for; on an error it is a
// default endpoint.
tcp::endpoint HttpServer::LocalEndpoint() const {
  boost::system::error_code ignored;
  return acceptor_.local_endpoint(ignored);
}

void HttpServer::Start() {
  Accept();
}

void HttpServer::Accept() {
  // The new socket belongs to the chosen context, so a connection's work stays there; with three
  // contexts the connections go round them in turn.
  net::io_context& context = *contexts_[next_++ % contexts_.size()];
  // The handler holds a plain pointer, so the server must outlive the running of its contexts.
  acceptor_.async_accept(context, beast::bind_front_handler(&HttpServer::OnAccept, this));
}

void HttpServer::OnAccept(boost::system::error_code error, tcp::socket socket) {
  if (state_.stopping || error == net::error::operation_aborted) return;
  if (error) {
    // Out of descriptors and the like: say so, and try again shortly rather than spin.
    LogLine("error: accept failed: " + error.message());
    retry_.expires_after(std::chrono::milliseconds(100));
    retry_.async_wait([this](boost::system::error_code waited) {
      if (!waited && !state_.stopping) Accept();
    });
    return;
  }
  auto session = std::make_shared<Session>(std::move(socket), state_);
  {
    std::lock_guard lock(state_.sessionsMutex);
    // Registered before it starts, so that a stop can find it from its first read on.
    state_.sessions[session.get()] = session;
  }
  session->Start();
  Accept();
}

void HttpServer::Stop() {
  // Runs on the acceptor's executor like OnAccept, so no connection can be registered halfway
  // through the stop.
  net::post(acceptor_.get_executor(), [this] {
    // Set first, so that a session finishing an answer meanwhile closes instead of reading again.
    state_.stopping = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    retry_.cancel();
    // Collected here and released after the lock: dropping a last reference under it would run
    // ~Session, which takes the same mutex.
    std::vector<std::shared_ptr<Session>> open;
    {
      std::lock_guard lock(state_.sessionsMutex);
      for (const auto& [key, weak] : state_.sessions)
        if (auto session = weak.lock()) open.push_back(std::move(session));
    }
    for (auto& session : open) session->PostStop();
    keep_.clear();  // each context ends once its connections have
  });
}

}  // namespace score
