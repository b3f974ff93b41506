#pragma once

#include <filesystem>

namespace kobalist::testing {

// A fresh folder under /tmp (the user's temporary folder on Windows), removed with everything
// in it when this goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kobalist::testing
