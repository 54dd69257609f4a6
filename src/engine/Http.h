#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Texture.h"

namespace engine {

// One web request, polled from the game's timed routines on the main thread.
class HttpRequest {
 public:
  virtual ~HttpRequest() = default;
  virtual bool isDone() const = 0;
  // Empty while running and on success.
  virtual const std::string& error() const = 0;
  virtual const std::string& text() const = 0;
  // The answer decoded as a picture; null when it was not one.
  virtual std::shared_ptr<const Texture> texture() const = 0;
  // The answer's status (0 before it or without one) and, for a redirect that was not
  // followed, where it pointed.
  virtual int status() const { return 0; }
  virtual const std::string& location() const { return kNone; }
  // The body of an answer whose status made it a failure (an error object, say).
  virtual const std::string& failedAnswer() const { return kNone; }

 private:
  static inline const std::string kNone;
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// How one request goes beyond its address and form: extra headers (a bearer token) and
// whether a redirect is followed or handed back (status and location).
struct HttpCallOptions {
  HttpHeaders headers;
  bool followRedirects = true;
};

// The HTTP client the game talks through. Requests never block.
class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual std::shared_ptr<HttpRequest> Get(std::string_view url) = 0;
  virtual std::shared_ptr<HttpRequest> PostForm(
      std::string_view url, const std::vector<std::pair<std::string, std::string>>& fields) = 0;
  // The same with options; a client that cannot honour them sends the plain request.
  virtual std::shared_ptr<HttpRequest> GetWith(std::string_view url,
                                               const HttpCallOptions& /*options*/) {
    return Get(url);
  }
  virtual std::shared_ptr<HttpRequest> PostFormWith(
      std::string_view url, const std::vector<std::pair<std::string, std::string>>& fields,
      const HttpCallOptions& /*options*/) {
    return PostForm(url, fields);
  }
  // Moves the requests in flight along; called once a frame by the executable's loop.
  virtual void Poll() {}
  // Waits up to maxMs for a request in flight to move on; returns at once when none is.
  // Headless runs outpace the clock, and would otherwise end before any answer arrives.
  virtual void WaitForAnswers(int /*maxMs*/) {}
};

// A request that is already finished.
class FinishedRequest : public HttpRequest {
 public:
  FinishedRequest(std::string error, std::string text, std::shared_ptr<const Texture> picture)
      : error_(std::move(error)), text_(std::move(text)), picture_(std::move(picture)) {}
  bool isDone() const override { return true; }
  const std::string& error() const override { return error_; }
  const std::string& text() const override { return text_; }
  std::shared_ptr<const Texture> texture() const override { return picture_; }

 private:
  std::string error_, text_;
  std::shared_ptr<const Texture> picture_;
};

// Without a network back end every request fails at once, so the game shows its defaults.
class OfflineHttpClient : public HttpClient {
 public:
  std::shared_ptr<HttpRequest> Get(std::string_view) override { return Offline(); }
  std::shared_ptr<HttpRequest> PostForm(
      std::string_view, const std::vector<std::pair<std::string, std::string>>&) override {
    return Offline();
  }

 private:
  static std::shared_ptr<HttpRequest> Offline() {
    return std::make_shared<FinishedRequest>("offline", "", nullptr);
  }
};

}  // namespace engine
