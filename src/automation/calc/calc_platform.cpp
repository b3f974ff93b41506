#include "automation/calc/calc_platform.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <thread>

#include "automation/calc/calc_application.h"
#include "automation/calc/calc_files.h"
#include "automation/calc/calc_texts.h"
#include "automation/calc/office_connection.h"
#include "automation/calc/office_failure.h"
#include "automation/calc/office_pipes.h"
#include "automation/calc/office_process.h"
#include "automation/calc/uno_environment.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"

namespace kobalist {

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(100);
// How long a handed-over start gets until the running office listens.
constexpr auto kHandoverTimeout = std::chrono::seconds(10);
// How long an office that is still starting is waited for at most, however short the launch
// timeout: on a heavily loaded machine a start takes minutes.
constexpr auto kStillStartingBound = std::chrono::minutes(3);

// The duration in seconds, to a tenth.
std::u16string SecondsText(std::chrono::milliseconds duration) {
  // Rounds to the nearest tenth: 1460 ms gives (1460 + 50) / 100 = 15 tenths, so "1.5"; 10000 ms
  // gives 100 tenths, so "10" without a fraction.
  const auto tenths = (duration.count() + 50) / 100;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return calc_texts::Seconds(FromUtf8(text));
}

// A name another user made first: the office cannot listen there, and a start would hand
// its command line to whoever listens on the single-instance pipe.
void RefuseForeignName(const std::string& socketPath, std::u16string_view use) {
  const std::optional<uid_t> owner = calc::ForeignOwner(socketPath);
  if (!owner) return;
  throw OperationFailure(
      FailureKind::kApplicationUnavailable, calc_texts::kLaunchFailed,
      calc_texts::ForeignPipe(use, FromUtf8(socketPath), FromUtf8(std::to_string(*owner))));
}

}  // namespace

CalcPlatform::CalcPlatform(CalcPlatform::Options options) : options_(std::move(options)) {
  // Filled in once here, so that the accept string and each connection attempt use the same name.
  if (options_.pipeName.empty()) options_.pipeName = calc::DefaultPipeName();
}

CalcPlatform::~CalcPlatform() {
  // Starts made by Attach are in launched_ as well and are ended along with the launched office.
  if (!options_.endLaunchedOffice) return;
  for (const auto& process : launched_) process->Terminate();
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::Attach() {
  return calc::OfficeCall(FailureKind::kApplicationUnavailable, calc_texts::kAttachFailed,
                          [&] { return AttachOffice(); });
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::Launch() {
  return calc::OfficeCall(FailureKind::kApplicationUnavailable, calc_texts::kLaunchFailed,
                          [&] { return LaunchOffice(); });
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::AttachOffice() {
  if (auto connection = calc::OfficeConnection::TryConnect(options_.pipeName)) {
    return std::make_unique<calc::CalcApplication>(std::move(connection));
  }
  if (!calc::OwnSocketAccepts(SingleInstanceSocketPath())) return nullptr;
  // Kept with the launched ones: should the office end meanwhile, this start becomes the
  // office itself.
  launched_.push_back(StartOffice(false));
  if (auto application = ConnectWithin(kHandoverTimeout, *launched_.back(), nullptr, nullptr)) {
    return application;
  }
  throw OperationFailure(
      FailureKind::kApplicationUnavailable,
      calc_texts::HandoverUnanswered(FromUtf8(options_.pipeName), SecondsText(kHandoverTimeout)));
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::LaunchOffice() {
  RefuseForeignName(calc::OfficePipeSocketPath(options_.pipeName), calc_texts::kConnectionPipe);
  RefuseForeignName(SingleInstanceSocketPath(), calc_texts::kHandoverPipe);
  launched_.push_back(StartOffice(options_.headless));
  launchedPid_ = launched_.back()->Pid();
  std::optional<std::chrono::milliseconds> endedAfter;
  std::chrono::milliseconds waited = options_.launchTimeout;
  if (auto application =
          ConnectWithin(options_.launchTimeout, *launched_.back(), &endedAfter, &waited)) {
    return application;
  }
  const std::u16string pipe = FromUtf8(options_.pipeName);
  if (!endedAfter) {
    throw OperationFailure(FailureKind::kApplicationUnavailable,
                           calc_texts::LaunchUnanswered(pipe, SecondsText(waited)));
  }
  const auto waitedAfter =
      std::clamp(options_.launchTimeout - *endedAfter, std::chrono::milliseconds(0),
                 std::chrono::milliseconds(kHandoverTimeout));
  throw OperationFailure(
      FailureKind::kApplicationUnavailable,
      calc_texts::LauncherHandedOver(pipe, SecondsText(*endedAfter), SecondsText(waitedAfter)));
}

pid_t CalcPlatform::LaunchedOfficePidForTesting() const { return launchedPid_; }

// Serves both the command line and SingleInstanceSocketPath. If the two used different URLs, the
// check would look at another office's socket than the one soffice uses.
std::string CalcPlatform::ProfileUrl() const {
  if (options_.profileDir.empty()) return ToUtf8(calc::FromOUString(calc::DefaultProfileUrl()));
  return ToUtf8(calc::FromOUString(calc::FileUrl(calc::FilePath(FromUtf8(options_.profileDir)))));
}

std::unique_ptr<calc::OfficeProcess> CalcPlatform::StartOffice(bool headless) const {
  std::vector<std::string> argv{
      options_.officeProgram.empty() ? calc::LibreOfficeProgramDir() + "/soffice"
                                     : options_.officeProgram,
      "--nologo", "--norestore", "--nodefault",
      "--accept=pipe,name=" + options_.pipeName + ";urp;StarOffice.ComponentContext"};
  if (headless) argv.emplace_back("--headless");
  if (!options_.profileDir.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(options_.profileDir, ignored);
    argv.push_back("-env:UserInstallation=" + ProfileUrl());
  }
  return calc::OfficeProcess::Start(argv, options_.endLaunchedOffice);
}

std::string CalcPlatform::SingleInstanceSocketPath() const {
  return calc::OfficePipeSocketPath(
      calc::SingleInstancePipeName(calc::OUStringFromUtf8(ProfileUrl())));
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::ConnectWithin(
    std::chrono::milliseconds timeout, const calc::OfficeProcess& starting,
    std::optional<std::chrono::milliseconds>* endedAfter, std::chrono::milliseconds* waited) const {
  const auto start = std::chrono::steady_clock::now();
  auto deadline = start + timeout;
  bool endSeen = false;
  std::optional<OperationFailure> lastFailure;
  for (;;) {
    // A starting office may take connections before it can serve them.
    try {
      if (auto connection = calc::OfficeConnection::TryConnect(options_.pipeName)) {
        return std::make_unique<calc::CalcApplication>(std::move(connection));
      }
    } catch (const OperationFailure& failure) {
      lastFailure = failure;
    }
    const auto now = std::chrono::steady_clock::now();
    // A start that handed its command line to a running office ends at once with nothing of
    // it left; that office then listens soon, or never. A launcher that ended while the
    // office it started still runs is no hand-over: that office is still starting.
    if (!endSeen && starting.HasEnded() && !starting.GroupLives()) {
      endSeen = true;
      deadline = std::min(deadline, now + kHandoverTimeout);
      if (endedAfter != nullptr) {
        *endedAfter = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
      }
    }
    if (now >= deadline && !endSeen && starting.HasEnded() && starting.GroupLives()) {
      deadline = std::max(deadline, std::min(now + kRetryPause, start + kStillStartingBound));
    }
    if (now >= deadline) {
      if (lastFailure) throw *lastFailure;
      if (waited != nullptr)
        *waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
      return nullptr;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace kobalist
