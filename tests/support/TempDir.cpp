/*
 * Makes a randomly named folder on construction and deletes it with its contents on destruction.
 */
#include "support/TempDir.h"

#include <random>
#include <string>

TempDir::TempDir(std::string_view prefix) {
  std::random_device entropy;
  path_ = std::filesystem::temp_directory_path() /
          (std::string(prefix) + "-" + std::to_string(entropy()) + std::to_string(entropy()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
