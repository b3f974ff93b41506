#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/text_encoding.h"

namespace kobalist {

// A fresh folder under the system's temporary folder, removed with everything in it.
class SettingsTestFolder {
 public:
  SettingsTestFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kobalist-settings-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
    root_ = pattern;
  }
  ~SettingsTestFolder() { std::filesystem::remove_all(root_); }
  SettingsTestFolder(const SettingsTestFolder&) = delete;
  SettingsTestFolder& operator=(const SettingsTestFolder&) = delete;

  std::filesystem::path Path(std::string_view name) const { return root_ / name; }
  // The path as the settings operations take it.
  std::u16string IniName(std::string_view name) const { return FromUtf8(Path(name).string()); }

  void Put(std::string_view name, std::string_view bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Bytes(std::string_view name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace kobalist
