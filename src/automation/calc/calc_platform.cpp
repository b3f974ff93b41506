#include "automation/calc/calc_platform.h"

#include <filesystem>
#include <optional>
#include <thread>

#include "automation/calc/calc_application.h"
#include "automation/calc/calc_files.h"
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
// How long a handed-over start or an ended launcher gets until the office listens.
constexpr auto kHandoverTimeout = std::chrono::seconds(10);

}  // namespace

CalcPlatform::CalcPlatform(CalcPlatform::Options options) : options_(std::move(options)) {
  if (options_.pipeName.empty()) options_.pipeName = calc::DefaultPipeName();
}

CalcPlatform::~CalcPlatform() {
  if (!options_.endLaunchedOffice) return;
  for (const auto& process : launched_) process->Terminate();
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::Attach() {
  return calc::OfficeCall(u"起動中の LibreOffice に接続できません", [&] { return AttachOffice(); });
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::Launch() {
  return calc::OfficeCall(u"LibreOffice を起動できません", [&] { return LaunchOffice(); });
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::AttachOffice() {
  if (auto connection = calc::OfficeConnection::TryConnect(options_.pipeName)) {
    return std::make_unique<calc::CalcApplication>(std::move(connection));
  }
  const std::string singleInstance = calc::OfficePipeSocketPath(
      calc::SingleInstancePipeName(calc::OUStringFromUtf8(ProfileUrl())));
  if (!calc::OwnSocketAccepts(singleInstance)) return nullptr;
  // Kept with the launched ones: should the office end meanwhile, this start becomes the
  // office itself.
  launched_.push_back(StartOffice(false));
  if (auto application = ConnectWithin(kHandoverTimeout, *launched_.back())) return application;
  throw OperationFailure(u"起動中の LibreOffice にパイプ " + FromUtf8(options_.pipeName) +
                         u" での接続の受け付けを頼みましたが、応答がありません");
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::LaunchOffice() {
  launched_.push_back(StartOffice(options_.headless));
  launchedPid_ = launched_.back()->Pid();
  if (auto application = ConnectWithin(options_.launchTimeout, *launched_.back())) {
    return application;
  }
  throw OperationFailure(u"LibreOffice を起動しましたが、パイプ " + FromUtf8(options_.pipeName) +
                         u" で応答しません（" +
                         FromUtf8(std::to_string(options_.launchTimeout.count())) +
                         u" ミリ秒待ちました）");
}

pid_t CalcPlatform::LaunchedOfficePidForTesting() const { return launchedPid_; }

std::string CalcPlatform::ProfileUrl() const {
  if (options_.profileDir.empty()) return ToUtf8(calc::FromOUString(calc::DefaultProfileUrl()));
  return ToUtf8(calc::FromOUString(calc::FileUrl(calc::FilePath(FromUtf8(options_.profileDir)))));
}

std::unique_ptr<calc::OfficeProcess> CalcPlatform::StartOffice(bool headless) const {
  std::vector<std::string> argv{
      calc::LibreOfficeProgramDir() + "/soffice", "--nologo", "--norestore", "--nodefault",
      "--accept=pipe,name=" + options_.pipeName + ";urp;StarOffice.ComponentContext"};
  if (headless) argv.emplace_back("--headless");
  if (!options_.profileDir.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(options_.profileDir, ignored);
    argv.push_back("-env:UserInstallation=" + ProfileUrl());
  }
  return calc::OfficeProcess::Start(argv, options_.endLaunchedOffice);
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::ConnectWithin(
    std::chrono::milliseconds timeout, const calc::OfficeProcess& starting) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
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
    // A start that handed its command line to a running office ends at once; that office
    // then listens soon, or never.
    if (!endSeen && starting.HasEnded()) {
      endSeen = true;
      deadline = std::min(deadline, now + kHandoverTimeout);
    }
    if (now >= deadline) {
      if (lastFailure) throw *lastFailure;
      return nullptr;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace kobalist
