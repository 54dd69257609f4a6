#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Http.h"

namespace platform {

// What one request may cost: the answers come from the network, so each has a bound.
struct HttpLimits {
  long connectTimeoutMs = 5000;
  long totalTimeoutMs = 20000;
  std::size_t maxAnswerBytes = 2 * 1024 * 1024;  // text and pictures alike
  long maxRedirects = 3;
  int maxPictureSide = 2048;  // wider or taller pictures are not decoded
};

// The game's web client on libcurl's multi interface: nothing blocks and no thread is made;
// Poll, once a frame, moves every request along. Only http and https addresses are followed.
class CurlHttpClient : public engine::HttpClient {
 public:
  explicit CurlHttpClient(HttpLimits limits = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::shared_ptr<engine::HttpRequest> Get(std::string_view url) override;
  std::shared_ptr<engine::HttpRequest> PostForm(
      std::string_view url,
      const std::vector<std::pair<std::string, std::string>>& fields) override;
  // Header values (a bearer token) are sent and never logged.
  std::shared_ptr<engine::HttpRequest> GetWith(std::string_view url,
                                               const engine::HttpCallOptions& options) override;
  std::shared_ptr<engine::HttpRequest> PostFormWith(
      std::string_view url, const std::vector<std::pair<std::string, std::string>>& fields,
      const engine::HttpCallOptions& options) override;
  void Poll() override;
  void WaitForAnswers(int maxMs) override;

  // The URL-encoded body of a form, field by field in the given order.
  static std::string EncodeForm(const std::vector<std::pair<std::string, std::string>>& fields);

 private:
  struct Transfer;
  std::shared_ptr<engine::HttpRequest> Start(std::string_view url, const std::string* body,
                                             const engine::HttpCallOptions& options);
  void Finish(Transfer& transfer, int result);

  HttpLimits limits_;
  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform
