#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/browser_port.h"
#include "automation/chromium/browser_relay_client.h"
#include "automation/chromium/devtools/devtools_connection.h"

namespace kobalist {

class ChromiumInstance;

struct ChromiumBrowserOptions {
  // Without a window on screen; for tests.
  bool headless = false;
  // Empty: DefaultProfileFolder(). Made private to the user; the seller's login lives there
  // between program runs.
  std::string profileDir;
  // The browser program, or empty for this platform's own choice (FindBrowserProgram).
  std::string executable;
  // A browser this object starts ends when this program ends, however it ends (tests, the
  // demo). Without it the browser stays with the user.
  bool endWithThisProgram = false;
  // How long the browser may stay silent; shorter in tests of a browser that stops answering.
  DevToolsBounds bounds;
};

// Chromium driven over the DevTools protocol on --remote-debugging-pipe: no debugging
// port is opened, so no other process can drive the seller's logged-in browser. The pipe
// is held by a relay of this user (kobalist-browser-relay), so the browser and its windows
// outlive this object and the program; a later start, or a second program on the same
// profile, reaches the same browser through the relay's private socket. The browser
// starts at first use and is started anew when it has ended (its windows of before are
// then gone). Every call blocks the calling thread until the browser has answered.
class ChromiumBrowser : public BrowserApplication {
 public:
  using Options = ChromiumBrowserOptions;

  explicit ChromiumBrowser(Options options = {});
  ~ChromiumBrowser() override;
  ChromiumBrowser(const ChromiumBrowser&) = delete;
  ChromiumBrowser& operator=(const ChromiumBrowser&) = delete;

  // Connects to the relay of the profile, starting relay and browser when none runs; the
  // browser's first answer is awaited by the next call.
  void StartWithoutWindow() override;
  std::vector<std::unique_ptr<BrowserWindow>> OpenWindows() override;
  std::unique_ptr<BrowserWindow> NewWindow(int width, int height) override;

  // Ends the browser this object is connected to, started here or not, and its relay,
  // waiting for both by process id. The program never does: its browser is the user's.
  void QuitBrowser();

  // The messages and bytes that crossed the DevTools pipe of the browser now connected,
  // for measuring; all zero before the first connection.
  DevToolsConnection::Traffic PipeTraffic() const;
  // The running browser's process id; 0 when none runs.
  pid_t ProcessId() const;
  // The process id of the relay holding the browser's pipe; 0 when none runs.
  pid_t RelayProcessIdForTesting() const;
  // Closes the windows whose address contains addressPart, as the user closing them does.
  void CloseWindowsForTesting(const std::string& addressPart);
  // Crashes the renderer of, or reloads, every tab whose address contains addressPart, as
  // a fault or the user's reload button does; returns once the adapter knows of it.
  void CrashWindowsForTesting(const std::string& addressPart);
  void ReloadWindowsForTesting(const std::string& addressPart);

 private:
  ChromiumInstance& Running();
  std::string ProfileDir() const;
  BrowserRelayConnection ConnectRelay(const std::string& profileDir);
  std::string Executable() const;
  // The name of the browser the relay holds, for failure texts; empty when unknown.
  std::string BrowserName(const BrowserRelayConnection& relay) const;
  // Sends method to every tab whose address contains addressPart on a session of its own,
  // as something other than the adapter would; waits until the adapter sees each tab
  // crashed or not, as crashed says.
  void ActOnTabsForTesting(const std::string& addressPart, const std::string& method, bool crashed);
  std::vector<std::string> Arguments(const std::string& profileDir) const;

  Options options_;
  std::shared_ptr<ChromiumInstance> instance_;
  // The relay reached by StartWithoutWindow, its browser not yet asked anything.
  std::optional<BrowserRelayConnection> startedRelay_;
};

}  // namespace kobalist
