/*
 * Starts or finds the profile's browser through its relay and hands out its windows. Calls that
 * need the browser go through Running(), which returns the live instance_ or replaces it, using up
 * the connection StartWithoutWindow left in startedRelay_ before making a new one. The windows are
 * given instance_ as a shared pointer, so Running() has to come before they are made. Plain
 * queries such as ProcessId() look at instance_ alone and never start a browser.
 */
#include "automation/chromium/chromium_browser.h"

#include <utility>

#include "automation/chromium/browser_program.h"
#include "automation/chromium/browser_relay_client.h"
#include "automation/chromium/chromium_instance.h"
#include "automation/chromium/chromium_window.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "automation/chromium/devtools/devtools_call.h"
#include "automation/chromium/profile_folder.h"
#include "base/text_encoding.h"

namespace kobalist {

ChromiumBrowser::ChromiumBrowser(Options options) : options_(std::move(options)) {}

ChromiumBrowser::~ChromiumBrowser() {
  // Windows given out earlier may still share the instance, so dropping our pointer might not end
  // the connection; Disconnect does it now.
  if (instance_) instance_->Disconnect();
}

void ChromiumBrowser::StartWithoutWindow() {
  // A second call does nothing while the browser runs or a fresh connection still waits to be used
  // by Running().
  if ((instance_ && instance_->IsRunning()) || startedRelay_) return;
  startedRelay_ = ConnectRelay(ProfileDir());
}

std::vector<std::unique_ptr<BrowserWindow>> ChromiumBrowser::OpenWindows() {
  return DevToolsCall(chromium_texts::kListWindows, [&] {
    std::vector<std::unique_ptr<BrowserWindow>> windows;
    for (auto& targetId : Running().tabs().PageTargets()) {
      windows.push_back(std::make_unique<ChromiumWindow>(instance_, std::move(targetId)));
    }
    return windows;
  });
}

std::unique_ptr<BrowserWindow> ChromiumBrowser::NewWindow(int width, int height) {
  return DevToolsCall(chromium_texts::kNewWindow, [&]() -> std::unique_ptr<BrowserWindow> {
    // Running() may replace instance_, so it has to be called before instance_ is passed to the
    // window below.
    std::string targetId = Running().tabs().CreateWindow(width, height);
    return std::make_unique<ChromiumWindow>(instance_, std::move(targetId));
  });
}

DevToolsConnection::Traffic ChromiumBrowser::PipeTraffic() const {
  return instance_ ? instance_->connection().traffic() : DevToolsConnection::Traffic{};
}

pid_t ChromiumBrowser::ProcessId() const {
  return instance_ && instance_->IsRunning() ? instance_->Pid() : 0;
}

pid_t ChromiumBrowser::RelayProcessIdForTesting() const {
  return instance_ && instance_->IsRunning() ? instance_->RelayPid() : 0;
}

void ChromiumBrowser::QuitBrowser() {
  if (instance_) instance_->QuitBrowser();
  // With instance_ empty, the next call that needs a browser connects or starts one anew.
  instance_.reset();
}

void ChromiumBrowser::CloseWindowsForTesting(const std::string& addressPart) {
  for (const auto& window : OpenWindows()) {
    if (ToUtf8(window->LocationURL()).find(addressPart) == std::string::npos) continue;
    // OpenWindows() has gone through Running(), so instance_ is set here, and it makes nothing but
    // ChromiumWindow objects, which the cast relies on.
    instance_->connection().Call("Target.closeTarget",
                                 {{"targetId", static_cast<ChromiumWindow&>(*window).targetId()}});
  }
}

void ChromiumBrowser::CrashWindowsForTesting(const std::string& addressPart) {
  ActOnTabsForTesting(addressPart, "Page.crash", true);
}

void ChromiumBrowser::ReloadWindowsForTesting(const std::string& addressPart) {
  ActOnTabsForTesting(addressPart, "Page.reload", false);
}

void ChromiumBrowser::ActOnTabsForTesting(const std::string& addressPart, const std::string& method,
                                          bool crashed) {
  // Running() comes first, as it may replace the instance whose tabs are taken on the next line.
  DevToolsConnection& connection = Running().connection();
  BrowserTabs& tabs = instance_->tabs();
  nlohmann::json targets = connection.Call("Target.getTargets");
  for (const auto& info : targets.at("targetInfos")) {
    if (info.value("url", std::string()).find(addressPart) == std::string::npos) continue;
    std::string targetId = info.value("targetId", std::string());
    auto attached =
        connection.TryCall("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}});
    if (attached.error) continue;  // closed meanwhile
    // Posted without waiting for a reply, since a renderer that has just crashed may never send
    // one; the wait below looks for the effect instead. For a reload crashed is false, so a tab
    // that had not crashed meets the condition from the start.
    connection.Post(method, nlohmann::json::object(),
                    attached.result.value("sessionId", std::string()));
    connection.WaitUntil([&] { return tabs.IsCrashed(targetId) == crashed; },
                         connection.bounds().reply, method);
  }
}

ChromiumInstance& ChromiumBrowser::Running() {
  if (instance_ && instance_->IsRunning()) return *instance_;
  if (instance_) instance_->Disconnect();
  // Emptied before connecting: if the relay or the browser cannot be reached, the exception leaves
  // no dead instance behind and the next call tries again.
  instance_.reset();

  const std::string profileDir = ProfileDir();
  // Moving from an optional leaves it engaged, so exchange is what empties startedRelay_;
  // otherwise a later restart would take the used-up connection again.
  std::optional<BrowserRelayConnection> relay = std::exchange(startedRelay_, std::nullopt);
  BrowserRelayConnection connection = relay ? std::move(*relay) : ConnectRelay(profileDir);
  // Has to be read before connection is moved into the instance.
  const std::string browserName = BrowserName(connection);
  instance_ = std::make_shared<ChromiumInstance>(std::move(connection), profileDir, options_.bounds,
                                                 browserName);
  return *instance_;
}

std::string ChromiumBrowser::ProfileDir() const {
  return options_.profileDir.empty() ? DefaultProfileFolder() : options_.profileDir;
}

BrowserRelayConnection ChromiumBrowser::ConnectRelay(const std::string& profileDir) {
  PrepareProfileFolder(profileDir);
  // The function runs only when no relay holds the profile. A browser already running is therefore
  // reached even where no browser program can be found, and it keeps the arguments it was started
  // with, so headless has no effect on it.
  return ConnectBrowserRelay(profileDir, [&] {
    return BrowserStart{Executable(), Arguments(profileDir), options_.endWithThisProgram};
  });
}

std::string ChromiumBrowser::Executable() const { return FindBrowserProgram(options_.executable); }

std::string ChromiumBrowser::BrowserName(const BrowserRelayConnection& relay) const {
  if (relay.started) return BrowserDisplayName(relay.browserExecutable);
  // A relay of before holds the browser this program would start.
  try {
    return BrowserDisplayName(Executable());
  } catch (const OperationFailure&) {
    // The name serves failure texts only, so a failed search for the program leaves it empty and
    // does not spoil a connection that works.
    return {};
  }
}

// The command line for a browser about to be started. The pipe switch is what makes it speak
// DevTools over the relay's pipe, and the profile folder must be the one the relay was looked up
// by; the platform's own arguments come last.
std::vector<std::string> ChromiumBrowser::Arguments(const std::string& profileDir) const {
  std::vector<std::string> arguments = {
      "--remote-debugging-pipe",
      "--user-data-dir=" + profileDir,
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      // Autofill would send a query about every form page to Google's server; where that
      // server is out of reach, each query keeps an HTTP-cache file open in the network
      // service, and after some 750 rows every load fails with ERR_INSUFFICIENT_RESOURCES.
      // It would also tell Google about every page of the seller's run.
      "--disable-features=AutofillServerCommunication",
      // The first window is the one the binding opens, not a new-tab page beside it.
      "--no-startup-window",
  };
  if (options_.headless) arguments.emplace_back("--headless");
  for (std::string& argument : PlatformBrowserArguments()) arguments.push_back(std::move(argument));
  return arguments;
}

}  // namespace kobalist
