/*
 * Gives a settings test its own folder on the real file system, and helpers that write and read
 * files there byte for byte. The object owns the folder, which lasts as long as it does.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/text_encoding.h"

namespace kobalist {

// A fresh folder under the system's temporary folder, removed with everything in it.
class SettingsTestFolder {
 public:
  SettingsTestFolder() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      root_ = std::filesystem::temp_directory_path() /
              ("kobalist-settings-" + std::to_string(random()));
      // The call returns false for a folder that already exists, so one from another run is never
      // shared and a new number is tried.
      if (std::filesystem::create_directory(root_)) return;
    }
    throw std::runtime_error("no fresh folder under " +
                             std::filesystem::temp_directory_path().string());
  }
  ~SettingsTestFolder() { std::filesystem::remove_all(root_); }
  // A copy would delete the folder while the first object still uses it.
  SettingsTestFolder(const SettingsTestFolder&) = delete;
  SettingsTestFolder& operator=(const SettingsTestFolder&) = delete;

  std::filesystem::path Path(std::string_view name) const { return root_ / name; }
  // The path as the settings operations take it.
  std::u16string IniName(std::string_view name) const { return FromUtf8(Path(name).string()); }

  void Put(std::string_view name, std::string_view bytes) const {
    // Binary mode keeps line ends as given. The temporary stream closes with this statement, so
    // the bytes can be read right after.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Bytes(std::string_view name) const {
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace kobalist
