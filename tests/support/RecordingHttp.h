#pragma once

// An HTTP client for unit tests: it keeps every request it is given, and the test finishes
// them by hand, so a test decides when and how each answer arrives.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Http.h"

class RecordingRequest : public engine::HttpRequest {
 public:
  bool isDone() const override { return done; }
  const std::string& error() const override { return failure; }
  const std::string& text() const override { return answer; }
  std::shared_ptr<const engine::Texture> texture() const override { return nullptr; }
  // Finishes the request: with an answer, or failed when failure is not empty.
  void Finish(std::string text, std::string why = "") {
    answer = std::move(text);
    failure = std::move(why);
    done = true;
  }
  bool done = false;
  std::string failure, answer;
};

class RecordingHttp : public engine::HttpClient {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;
  struct Sent {
    std::string url;
    Fields fields;
    bool post = false;
    std::shared_ptr<RecordingRequest> request;
  };

  explicit RecordingHttp(std::vector<Sent>* sent) : sent_(sent) {}
  std::shared_ptr<engine::HttpRequest> Get(std::string_view url) override {
    return Record(url, {}, false);
  }
  std::shared_ptr<engine::HttpRequest> PostForm(std::string_view url,
                                                const Fields& fields) override {
    return Record(url, fields, true);
  }

 private:
  std::shared_ptr<engine::HttpRequest> Record(std::string_view url, const Fields& fields,
                                              bool post) {
    sent_->push_back({std::string(url), fields, post, std::make_shared<RecordingRequest>()});
    return sent_->back().request;
  }
  std::vector<Sent>* sent_;
};
