#include "automation/calc/calc_platform.h"

#include <algorithm>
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

// "10 秒", "1.5 秒".
std::u16string SecondsText(std::chrono::milliseconds duration) {
  const auto tenths = (duration.count() + 50) / 100;
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return FromUtf8(text) + u" 秒";
}

// A name another user made first: the office cannot listen there, and a start would hand
// its command line to whoever listens on the single-instance pipe.
void RefuseForeignName(const std::string& socketPath, std::u16string_view use) {
  const std::optional<uid_t> owner = calc::ForeignOwner(socketPath);
  if (!owner) return;
  throw OperationFailure(
      u"LibreOffice を起動できません: " + std::u16string(use) + u"の名前 " + FromUtf8(socketPath) +
      u" を別のユーザー（ユーザーID " + FromUtf8(std::to_string(*owner)) +
      u"）が先に作っています。そのユーザーに消してもらうか、管理者に相談してください");
}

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
  if (!calc::OwnSocketAccepts(SingleInstanceSocketPath())) return nullptr;
  // Kept with the launched ones: should the office end meanwhile, this start becomes the
  // office itself.
  launched_.push_back(StartOffice(false));
  if (auto application = ConnectWithin(kHandoverTimeout, *launched_.back(), nullptr)) {
    return application;
  }
  throw OperationFailure(u"起動中の LibreOffice にパイプ " + FromUtf8(options_.pipeName) +
                         u" での接続の受け付けを頼みましたが、" + SecondsText(kHandoverTimeout) +
                         u"待っても応答がありません");
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::LaunchOffice() {
  RefuseForeignName(calc::OfficePipeSocketPath(options_.pipeName), u"接続用のパイプ");
  RefuseForeignName(SingleInstanceSocketPath(), u"起動の受け渡し用のパイプ");
  launched_.push_back(StartOffice(options_.headless));
  launchedPid_ = launched_.back()->Pid();
  std::optional<std::chrono::milliseconds> endedAfter;
  if (auto application = ConnectWithin(options_.launchTimeout, *launched_.back(), &endedAfter)) {
    return application;
  }
  const std::u16string pipe = u"パイプ " + FromUtf8(options_.pipeName);
  if (!endedAfter) {
    throw OperationFailure(u"LibreOffice を起動しましたが、" + SecondsText(options_.launchTimeout) +
                           u"待っても" + pipe + u" で応答しません");
  }
  const auto waitedAfter =
      std::clamp(options_.launchTimeout - *endedAfter, std::chrono::milliseconds(0),
                 std::chrono::milliseconds(kHandoverTimeout));
  throw OperationFailure(u"LibreOffice（soffice）を起動しましたが、" + SecondsText(*endedAfter) +
                         u"で終了しました（同じプロファイルで動いている LibreOffice に起動を渡した"
                         u"とみられます）。その後 " +
                         SecondsText(waitedAfter) + u"待っても" + pipe + u" で応答しません");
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

std::string CalcPlatform::SingleInstanceSocketPath() const {
  return calc::OfficePipeSocketPath(
      calc::SingleInstancePipeName(calc::OUStringFromUtf8(ProfileUrl())));
}

std::unique_ptr<SpreadsheetApplication> CalcPlatform::ConnectWithin(
    std::chrono::milliseconds timeout, const calc::OfficeProcess& starting,
    std::optional<std::chrono::milliseconds>* endedAfter) {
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
    // A start that handed its command line to a running office ends at once; that office
    // then listens soon, or never.
    if (!endSeen && starting.HasEnded()) {
      endSeen = true;
      deadline = std::min(deadline, now + kHandoverTimeout);
      if (endedAfter != nullptr) {
        *endedAfter = std::chrono::duration_cast<std::chrono::milliseconds>(now - start);
      }
    }
    if (now >= deadline) {
      if (lastFailure) throw *lastFailure;
      return nullptr;
    }
    std::this_thread::sleep_for(kRetryPause);
  }
}

}  // namespace kobalist
