#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/spreadsheet_port.h"

namespace kobalist {

namespace calc {
class OfficeProcess;
}

struct CalcPlatformOptions {
  // Starts the office without windows (tests).
  bool headless = false;
  // The office's profile folder; empty: the user's own LibreOffice profile.
  std::string profileDir;
  // The UNO pipe the office listens on; empty: a per-user default name.
  std::string pipeName;
  // Ends the office this platform launched when the platform goes, or when this program
  // ends without that (tests). In real use the office belongs to the user and runs on.
  bool endLaunchedOffice = false;
  // How long a launched office may take until it answers on the pipe.
  std::chrono::milliseconds launchTimeout = std::chrono::seconds(60);
  // The program that starts the office; empty: LibreOffice's soffice (tests start their own).
  std::string officeProgram;
};

// LibreOffice Calc as the spreadsheet application, over UNO on a named pipe of this user.
class CalcPlatform : public SpreadsheetPlatform {
 public:
  using Options = CalcPlatformOptions;

  explicit CalcPlatform(CalcPlatform::Options options = {});
  ~CalcPlatform() override;
  CalcPlatform(const CalcPlatform&) = delete;
  CalcPlatform& operator=(const CalcPlatform&) = delete;

  // The office listening on the pipe. When none does but this user's LibreOffice runs
  // with the profile, asks it to listen (a second start with the accept string hands its
  // command line to the running office) and connects. nullptr when no office runs.
  std::unique_ptr<SpreadsheetApplication> Attach() override;
  // Starts soffice listening on the pipe and connects once it answers, within
  // launchTimeout. Fails at once, naming the user, when another user has made the pipe's
  // or the single-instance pipe's name first.
  std::unique_ptr<SpreadsheetApplication> Launch() override;

  // The options, with the pipe's default name filled in.
  const Options& options() const { return options_; }
  // The process id of the office Launch started last, 0 when none; for tests that end it.
  pid_t LaunchedOfficePidForTesting() const;

 private:
  std::unique_ptr<SpreadsheetApplication> AttachOffice();
  std::unique_ptr<SpreadsheetApplication> LaunchOffice();
  std::string ProfileUrl() const;
  std::unique_ptr<calc::OfficeProcess> StartOffice(bool headless) const;
  std::string SingleInstanceSocketPath() const;
  // The application once the office answers on the pipe, or nullptr after timeout, or
  // sooner when the start ended with nothing of it left running (it handed over to a running
  // office): that office gets a while of its own. An office whose launcher ended but which
  // still starts is waited for, up to a bound of its own on a slow machine. endedAfter, when
  // given, tells when a hand-over was seen, and waited how long it waited in all.
  std::unique_ptr<SpreadsheetApplication> ConnectWithin(
      std::chrono::milliseconds timeout, const calc::OfficeProcess& starting,
      std::optional<std::chrono::milliseconds>* endedAfter,
      std::chrono::milliseconds* waited) const;

  Options options_;
  // Every soffice this platform started, hand-overs to a running office included.
  std::vector<std::unique_ptr<calc::OfficeProcess>> launched_;
  pid_t launchedPid_ = 0;
};

}  // namespace kobalist
