#pragma once

// The real social sandbox for a test: trambolt-server with the shipped test users and a
// social store of its own in `folder`, on an ephemeral loopback port. Link
// trambolt_service_test_support and define TRAMBOLT_SOURCE_DIR. A game is pointed at it with
// `--social-address <address()>`, and with `--social-user ann` (a test user approves every
// login) or `BROWSER=<TRAMBOLT_SOCIAL_BROWSER>` with SOCIAL_BROWSER_PLAN and SOCIAL_BROWSER_LOG.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/ServiceProcess.h"

class SocialSandbox {
 public:
  explicit SocialSandbox(const std::filesystem::path& folder)
      : service_(std::make_unique<score_test::ServiceProcess>(
            std::vector<std::string>{
                "--db", "sqlite:" + (folder / "score.sqlite").string(), "--rate-limit", "off",
                "--social-users",
                std::string(TRAMBOLT_SOURCE_DIR) + "/server/data/social_users.json", "--social-db",
                (folder / "social.sqlite").string()},
            (folder / "server.log").string())) {}

  bool running() const { return service_->running(); }
  const std::string& why() const { return service_->why(); }
  // "http://127.0.0.1:PORT/social/": the graph and the dialog address alike.
  std::string address() const { return service_->baseAddress() + "social/"; }

 private:
  std::unique_ptr<score_test::ServiceProcess> service_;
};
