/*
 * Creates a uniquely named folder on construction and deletes it with its contents on destruction.
 */
#include "tests/support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace kobalist::testing {

TempDir::TempDir() {
  std::string pattern = "/tmp/kobalist-test-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real folder name only after this call.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder from " + pattern + ": " +
                             std::strerror(errno));
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;  // a destructor has no one to report to
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kobalist::testing
