#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <osl/file.hxx>
#include <stdexcept>
#include <string>
#include <string_view>

#include "automation/calc/calc_platform.h"
#include "automation/calc/office_pipes.h"
#include "automation/calc/uno_environment.h"
#include "base/text_encoding.h"

namespace kobalist::testing {

// A folder of its own for one test process, with the options of a headless office that
// has a throw-away profile and a pipe of its own, so tests can run side by side. The
// office a platform launches with these options ends with that platform.
class OfficeTestEnvironment {
 public:
  OfficeTestEnvironment() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kobalist-calc-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp: " + pattern);
    dir_ = pattern;
  }
  // Also removes the sockets that a killed office leaves in /tmp.
  ~OfficeTestEnvironment() {
    const CalcPlatformOptions options = Options();
    std::error_code ignored;
    std::filesystem::remove(calc::OfficePipeSocketPath(options.pipeName), ignored);
    rtl::OUString profileUrl;
    osl::FileBase::getFileURLFromSystemPath(calc::OUStringFromUtf8(options.profileDir), profileUrl);
    std::filesystem::remove(calc::OfficePipeSocketPath(calc::SingleInstancePipeName(profileUrl)),
                            ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  OfficeTestEnvironment(const OfficeTestEnvironment&) = delete;
  OfficeTestEnvironment& operator=(const OfficeTestEnvironment&) = delete;

  CalcPlatformOptions Options() const {
    CalcPlatformOptions options;
    options.headless = true;
    options.profileDir = (dir_ / "profile").string();
    options.pipeName = "kobalist_test_" + dir_.filename().string();
    options.endLaunchedOffice = true;
    return options;
  }

  std::u16string Path(std::string_view name) const { return FromUtf8((dir_ / name).string()); }

  void WriteFile(std::string_view name, std::string_view bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path dir_;
};

}  // namespace kobalist::testing
