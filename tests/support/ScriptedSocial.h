/*
 * Plays the part of a social network by noting each request in a public list or counter and
 * queueing the callback with its answer. Callbacks run in Poll and never inside the request
 * itself, so a test makes the game ask, calls Poll, and then looks at the outcome. Answers for
 * graph queries, shares and app requests are copied when the request is made, while a read login
 * looks at `loginAnswer` only during Poll.
 */
#pragma once

// A social network for unit tests that answers from tables, at the next Poll as the real one
// does, and records what the game asked of it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Social.h"

class ScriptedSocial : public engine::SocialNetwork {
 public:
  static constexpr const char* kGraph = "http://127.0.0.1:9/social/";

  // What the next read login answers; a success logs in as `id`.
  engine::SocialResult loginAnswer;
  std::string id = "1001";
  bool approves = false;
  // Graph answers by query; pictures answer every picture query not listed here.
  std::map<std::string, engine::SocialResult> answers;
  engine::SocialResult shareAnswer;
  engine::SocialResult appRequestAnswer;
  // Width and height of the made-up picture, read when the query is made, so a change affects
  // later queries only.
  int pictureSide = 200;

  bool loggedIn = false;
  int readLogins = 0, publishLogins = 0, activations = 0;
  std::vector<std::string> gets;
  std::vector<std::pair<std::string, std::string>> posts;  // path, score
  std::vector<engine::ShareContent> shares;
  std::vector<engine::AppRequestContent> appRequests;

  bool isInitialized() const override { return initialized_; }
  void Init(std::function<void()> done) override {
    // The network counts as initialized at once, while `done` still waits for the next Poll.
    initialized_ = true;
    Later([done = std::move(done)] {
      if (done) done();
    });
  }
  void ActivateApp() override { ++activations; }
  void LogInWithReadPermissions(const std::vector<std::string>&,
                                engine::SocialCallback callback) override {
    ++readLogins;
    Later([this, callback = std::move(callback)] {
      // An error or a cancelled login leaves `loggedIn` as it was; it does not log anyone out.
      if (loginAnswer.error.empty() && !loginAnswer.cancelled) loggedIn = true;
      engine::SocialResult result = loginAnswer;
      // A test that sets its own `rawText` keeps it; this text only fills an empty one.
      if (result.rawText.empty() && loggedIn) result.rawText = R"({"granted":["public_profile"]})";
      callback(result);
    });
  }
  void LogInWithPublishPermissions(const std::vector<std::string>&,
                                   engine::SocialCallback callback) override {
    ++publishLogins;
    // Publish logins answer with a default result whatever `loginAnswer` holds, and leave
    // `loggedIn` alone.
    Answer(std::move(callback), engine::SocialResult{});
  }
  bool isLoggedIn() const override { return loggedIn; }
  std::string userId() const override { return loggedIn ? id : std::string(); }
  bool approvesLoginsItself() const override { return approves; }

  void GraphGet(const std::string& query, engine::SocialCallback callback) override {
    gets.push_back(query);
    // The exact query in the table wins, so a test can script a failing picture. Any other query
    // containing "picture" gets a texture, and the rest fail with the error below.
    if (auto it = answers.find(query); it != answers.end()) {
      Answer(std::move(callback), it->second);
    } else if (query.find("picture") != std::string::npos) {
      engine::SocialResult picture;
      picture.texture = Picture();
      Answer(std::move(callback), picture);
    } else {
      engine::SocialResult unknown;
      unknown.error = "status 404";
      unknown.rawText = R"({"error":{"message":"unknown","type":"OAuthException","code":803}})";
      Answer(std::move(callback), unknown);
    }
  }
  void GraphPost(const std::string& path,
                 const std::vector<std::pair<std::string, std::string>>& fields,
                 engine::SocialCallback callback) override {
    // Keeps the value of the first field whatever its name: fields {"score", "120"} and {"a", "b"}
    // are recorded as "120".
    posts.emplace_back(path, fields.empty() ? std::string() : fields.front().second);
    engine::SocialResult done;
    done.rawText = R"({"success":true})";
    Answer(std::move(callback), done);
  }
  std::string graphAddress() const override { return kGraph; }
  void ShareLink(const engine::ShareContent& content, engine::SocialCallback callback) override {
    shares.push_back(content);
    Answer(std::move(callback), shareAnswer);
  }
  void AppRequest(const engine::AppRequestContent& content,
                  engine::SocialCallback callback) override {
    appRequests.push_back(content);
    Answer(std::move(callback), appRequestAnswer);
  }
  void Poll() override {
    // The queue is emptied before its calls run. A callback may therefore make a new request: it
    // lands in the fresh `pending_` and is answered at the next Poll, without disturbing this
    // loop.
    for (auto& call : std::exchange(pending_, {})) call();
  }

  // Makes a successful answer with the given raw text, for filling `answers` and the other answer
  // fields.
  static engine::SocialResult Text(std::string text) {
    engine::SocialResult result;
    result.rawText = std::move(text);
    return result;
  }

 private:
  void Later(std::function<void()> call) { pending_.push_back(std::move(call)); }
  void Answer(engine::SocialCallback callback, engine::SocialResult result) {
    // Without a callback nothing is queued, though the callers have already recorded the request.
    if (!callback) return;
    Later([callback = std::move(callback), result = std::move(result)] { callback(result); });
  }
  std::shared_ptr<const engine::Texture> Picture() const {
    auto picture = std::make_shared<engine::Texture>();
    picture->width = picture->height = pictureSide;
    // Four values a pixel, all 200: a side of 200 gives 160000 of them. The cast comes first so
    // that the product is not computed in int.
    picture->pixels.assign(static_cast<size_t>(pictureSide) * pictureSide * 4, 200);
    return picture;
  }

  bool initialized_ = false;
  std::vector<std::function<void()>> pending_;
};
