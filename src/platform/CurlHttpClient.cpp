/*
 * Runs HTTP requests on one libcurl multi handle, driven by the caller's polling. The public
 * request methods lead to Start, which checks the address and headers, sets up an easy handle,
 * lists a Transfer and hands back a shared request object at once. Poll moves the transfers along
 * and has Finish fill in that object before the handle is freed. A request that cannot start comes
 * back as a finished one carrying its error, so callers handle both cases the same way.
 */
#include "platform/CurlHttpClient.h"

#include <algorithm>

#include <curl/curl.h>

#include "engine/Log.h"
#include "platform/PercentEncode.h"
#include "platform/PictureDecode.h"

namespace platform {

namespace {

// The caller's view of a request, shared with its Transfer so that it outlives the libcurl handle.
// Finish fills it during Poll; until then done is false and the strings are empty.
class CurlRequest : public engine::HttpRequest {
 public:
  bool isDone() const override { return done; }
  const std::string& error() const override { return failure; }
  const std::string& text() const override { return answer; }
  std::shared_ptr<const engine::Texture> texture() const override { return picture; }
  int status() const override { return code; }
  const std::string& location() const override { return redirect; }
  const std::string& failedAnswer() const override { return refused; }

  bool done = false;
  int code = 0;
  std::string failure, answer, redirect, refused;
  std::shared_ptr<const engine::Texture> picture;
};

// libcurl is set up once for the process, before the first handle.
bool CurlReady() {
  // A static local is initialized once, so a failed setup is remembered and not tried again.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

std::shared_ptr<engine::HttpRequest> Failed(std::string why) {
  return std::make_shared<engine::FinishedRequest>(std::move(why), "", nullptr);
}

}  // namespace

// What a running request needs until it ends. It is held by pointer because libcurl keeps its
// address for Write and Poll, so it must not move when transfers_ grows.
struct CurlHttpClient::Transfer {
  CURL* easy = nullptr;
  std::shared_ptr<CurlRequest> request;
  std::string body;  // libcurl reads the posted body from here until the end
  std::string received;
  std::size_t limit = 0;
  // Set by Write, since libcurl reports a refused chunk only as a write error; Finish reads this
  // flag to give the real reason.
  bool tooLarge = false;
  bool picture = false;
  bool followRedirects = true;
  curl_slist* headers = nullptr;  // freed with the handle

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& transfer = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // Tested before appending, so received stays within the limit even when the server announces
    // no size. With a limit of 2097152 and 2097000 bytes held, a chunk of 152 fits and one of 153
    // aborts.
    if (transfer.received.size() + bytes > transfer.limit) {
      transfer.tooLarge = true;
      return 0;  // aborts the transfer
    }
    transfer.received.append(data, bytes);
    return bytes;
  }
};

CurlHttpClient::CurlHttpClient(HttpLimits limits) : limits_(limits) {
  if (CurlReady()) multi_ = curl_multi_init();
  if (!multi_) engine::Log::Error("http: libcurl could not start; every request fails");
}

CurlHttpClient::~CurlHttpClient() {
  // An easy handle must leave the multi handle before its cleanup, and the header list goes after
  // the handle that points to it. Requests that callers still hold remain readable but do not
  // become done.
  for (auto& transfer : transfers_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
  }
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::string CurlHttpClient::EncodeForm(
    const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    // The '=' below is written even for an empty name and value, so the body is empty only before
    // the first field: a=1 and b=2 give "a=1&b=2".
    if (!body.empty()) body += '&';
    body += PercentEncode(name) + '=' + PercentEncode(value);
  }
  return body;
}

std::shared_ptr<engine::HttpRequest> CurlHttpClient::Get(std::string_view url) {
  // A null body makes this a GET, and also makes Finish try the answer as a picture.
  return Start(url, nullptr, {});
}

std::shared_ptr<engine::HttpRequest> CurlHttpClient::PostForm(
    std::string_view url, const std::vector<std::pair<std::string, std::string>>& fields) {
  const std::string body = EncodeForm(fields);
  // Start copies the body, so this local may go away on return. An empty field list still posts,
  // with an empty body.
  return Start(url, &body, {});
}

std::shared_ptr<engine::HttpRequest> CurlHttpClient::GetWith(
    std::string_view url, const engine::HttpCallOptions& options) {
  return Start(url, nullptr, options);
}

std::shared_ptr<engine::HttpRequest> CurlHttpClient::PostFormWith(
    std::string_view url, const std::vector<std::pair<std::string, std::string>>& fields,
    const engine::HttpCallOptions& options) {
  const std::string body = EncodeForm(fields);
  return Start(url, &body, options);
}

namespace {

// A header line of a name and a value; nothing for one that would split the request.
bool HeaderLine(const std::string& name, const std::string& value, std::string& line) {
  const auto splits = [](const std::string& text) {
    // A line break would end the header early, and a zero byte would cut the C string passed to
    // libcurl.
    return text.find_first_of("\r\n", 0) != std::string::npos ||
           text.find('\0') != std::string::npos;
  };
  // The first colon ends a header's name, so a name may not hold one; a value such as "a:b" is
  // fine.
  if (name.empty() || name.find(':') != std::string::npos || splits(name) || splits(value))
    return false;
  line = name + ": " + value;
  return true;
}

}  // namespace

std::shared_ptr<engine::HttpRequest> CurlHttpClient::Start(std::string_view url,
                                                           const std::string* body,
                                                           const engine::HttpCallOptions& options) {
  if (!multi_) return Failed("no http client");
  const std::string address(url);
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
    return Failed("not an http address");
  CURL* easy = curl_easy_init();
  if (!easy) return Failed("no http handle");
  auto transfer = std::make_unique<Transfer>();
  transfer->easy = easy;
  transfer->request = std::make_shared<CurlRequest>();
  transfer->limit = limits_.maxAnswerBytes;
  transfer->picture = body == nullptr;
  transfer->followRedirects = options.followRedirects;
  for (const auto& [name, value] : options.headers) {
    std::string line;
    if (!HeaderLine(name, value, line)) {
      // Transfer has no destructor to free its libcurl objects, so until the multi handle has
      // accepted the request, each failing path releases the list and the handle itself.
      curl_slist_free_all(transfer->headers);
      curl_easy_cleanup(easy);
      // Only the name is reported, cut to 40 characters; the value may be a secret.
      return Failed("bad request header " + name.substr(0, 40));
    }
    // On failure the append returns null and leaves the old list alive, so the result is kept
    // apart until checked; otherwise the old list could no longer be freed.
    curl_slist* more = curl_slist_append(transfer->headers, line.c_str());
    if (!more) {
      curl_slist_free_all(transfer->headers);
      curl_easy_cleanup(easy);
      return Failed("no memory for request headers");
    }
    transfer->headers = more;
  }
  if (transfer->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
  // Ends a transfer early when the server announces a larger size; Write enforces the same bound
  // on what actually arrives.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                   static_cast<curl_off_t>(limits_.maxAnswerBytes));
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  // Lets Poll find the Transfer again from the easy handle in a message.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
  if (body) {
    // libcurl does not copy posted fields, so the option must point at the Transfer's own string,
    // filled beforehand. Setting it also turns the request into a POST.
    transfer->body = *body;
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                     static_cast<curl_off_t>(transfer->body.size()));
  }
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_slist_free_all(transfer->headers);
    curl_easy_cleanup(easy);
    return Failed("http request not started");
  }
  // Taken before the move below, which leaves transfer null.
  std::shared_ptr<engine::HttpRequest> request = transfer->request;
  transfers_.push_back(std::move(transfer));
  return request;
}

void CurlHttpClient::Poll() {
  if (!multi_ || transfers_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    if (!transfer) continue;
    // The order matters: Finish still queries the handle, and the message is invalid once the
    // handle is removed. The Transfer goes last because the handle points into it.
    Finish(*transfer, static_cast<int>(message->data.result));
    curl_multi_remove_handle(multi, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    curl_slist_free_all(transfer->headers);
    std::erase_if(transfers_, [transfer](const auto& t) { return t.get() == transfer; });
  }
}

void CurlHttpClient::WaitForAnswers(int maxMs) {
  if (!multi_ || transfers_.empty() || maxMs <= 0) return;
  // Sleeps until there is network activity or maxMs runs out, but moves no data; a Poll must
  // follow to collect answers.
  curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, maxMs, nullptr);
}

void CurlHttpClient::Finish(Transfer& transfer, int result) {
  CurlRequest& request = *transfer.request;
  request.done = true;
  // Stays 0 when no response came, as after a failed connection.
  long status = 0;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
  request.code = static_cast<int>(status);
  // A redirect handed back is an answer of its own: its status and where it points.
  const bool redirect = !transfer.followRedirects && status >= 300 && status <= 399;
  if (redirect) {
    const char* where = nullptr;
    curl_easy_getinfo(transfer.easy, CURLINFO_REDIRECT_URL, &where);
    // The address belongs to the handle, so it is copied before Poll frees it; it is null when the
    // answer names no target.
    if (where) request.redirect = where;
  }
  // Tested first, because a transfer aborted by Write also has a result other than CURLE_OK.
  if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    request.failure = "answer too large";
  } else if (result != CURLE_OK) {
    request.failure = curl_easy_strerror(static_cast<CURLcode>(result));
  } else if ((status < 200 || status > 299) && !redirect) {
    // A 404 gives the error "HTTP 404", an empty text() and the server's body in failedAnswer().
    request.failure = "HTTP " + std::to_string(status);
    request.refused = std::move(transfer.received);
  }
  if (!request.failure.empty() || redirect) return;  // a failed request reads as ""
  // Decoding reads received, so it comes before the move below empties it.
  if (transfer.picture) request.picture = DecodePicture(transfer.received, limits_.maxPictureSide);
  request.answer = std::move(transfer.received);
}

}  // namespace platform
