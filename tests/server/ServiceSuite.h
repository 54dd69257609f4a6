#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HttpTestClient.h"
#include "support/ServiceProcess.h"

namespace score_test {

// A kind of store the service cases run against: `freshUrl` gives the --db URL of a new,
// empty store each time it is called (an empty string: the store is not available, the case
// is skipped with `why`).
struct StoreMaker {
  std::string name;
  std::function<std::string()> freshUrl;
  std::function<std::string()> why = [] { return std::string(); };
};

inline std::ostream& operator<<(std::ostream& out, const StoreMaker& maker) {
  return out << maker.name;
}

// The service cases: instantiate with INSTANTIATE_TEST_SUITE_P(Name, ServiceTest,
// testing::Values(StoreMaker{...})) for each store.
class ServiceTest : public testing::TestWithParam<StoreMaker> {
 protected:
  void SetUp() override;
  // Starts the service on the test's store with the given extra flags.
  std::unique_ptr<ServiceProcess> Start(std::vector<std::string> flags = {"--rate-limit", "off"});

  std::string db_;
};

}  // namespace score_test
