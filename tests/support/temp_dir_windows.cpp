/*
 * Makes a randomly named folder under the system temporary folder and deletes its whole tree on
 * destruction.
 */
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/support/temp_dir.h"

namespace kobalist::testing {

TempDir::TempDir() {
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    path_ = base / ("kobalist-test-" + std::to_string(random()));
    // create_directory returns false when a folder of that name already exists, so the loop draws
    // another number.
    if (std::filesystem::create_directory(path_)) return;
  }
  throw std::runtime_error("cannot create a temporary folder under " + base.string());
}

TempDir::~TempDir() {
  std::error_code ignored;  // a destructor has no one to report to
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kobalist::testing
