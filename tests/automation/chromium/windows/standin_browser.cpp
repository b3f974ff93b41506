// A stand-in browser of our own for the Windows tests: it reads the DevTools protocol from
// its C runtime descriptor 3 and answers on descriptor 4, NUL-separated JSON, as a browser
// started with --remote-debugging-pipe does. It keeps tabs with their address and answers
// the commands the adapter sends for targets and their discovery, sessions, its process,
// window bounds, navigation (with its load events and the new document's main world), page
// functions (which answer with the page's markup, and fill and submit a form) and close; it
// ends when the pipe closes or at Browser.close. Its pages come from the site a test serves
// (standin_site.h): they may open a dialog as they load, never finish loading, or hold a form;
// Page.crash crashes a tab's page as a renderer fault would.
// Two methods of its own serve the tests: StandIn.arguments (its command line, split by the
// C runtime) and StandIn.probeHandle (whether a handle value is open in this process).
#include <io.h>
#include <windows.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/automation/chromium/windows/standin_site.h"

namespace {

using kobalist::standin::FormAction;
using kobalist::standin::NamesElement;
using kobalist::standin::OriginOf;
using kobalist::standin::RecordSitePost;
using kobalist::standin::SitePage;
using kobalist::standin::SitePageAt;
using nlohmann::json;

constexpr int kCommands = 3;
constexpr int kReplies = 4;

std::wstring WideArgument(const wchar_t* argument) { return argument; }

std::string Utf8(const std::wstring& text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length,
                      nullptr, nullptr);
  return utf8;
}

void Send(const json& message) {
  std::string text = message.dump() + '\0';
  for (size_t sent = 0; sent < text.size();) {
    int written = _write(kReplies, text.data() + sent, static_cast<unsigned>(text.size() - sent));
    if (written <= 0) ExitProcess(2);
    sent += static_cast<size_t>(written);
  }
}

struct Tab {
  std::string url = "about:blank";
  int loads = 0;
  // Loading (a page that never loads, or one whose dialog is open): page functions wait.
  bool loading = false;
  bool dialogOpen = false;
  bool crashed = false;
  std::vector<json> waitingCalls;
  json bounds = {
      {"left", 0}, {"top", 0}, {"width", 1024}, {"height", 768}, {"windowState", "normal"}};
};

class StandInBrowser {
 public:
  StandInBrowser(int argc, wchar_t** argv) {
    for (int i = 0; i < argc; ++i) arguments_.push_back(Utf8(WideArgument(argv[i])));
    tabs_["TAB-1"];
  }

  // False once the browser is to end.
  bool Handle(const json& command) {
    const std::string method = command.value("method", "");
    const json params = command.value("params", json::object());
    json reply{{"id", command.value("id", 0)}, {"result", json::object()}};
    if (command.contains("sessionId")) reply["sessionId"] = command["sessionId"];
    json& result = reply["result"];
    const std::string tab = TabOf(command);
    bool running = true;
    if (method == "Browser.getVersion") {
      result = {{"product", "StandInBrowser/1.0"}, {"protocolVersion", "1.3"}};
    } else if (method == "SystemInfo.getProcessInfo") {
      result["processInfo"] = {{{"type", "browser"}, {"id", GetCurrentProcessId()}}};
    } else if (method == "Target.setDiscoverTargets") {
      // Discovery tells of the targets there are, then of every change.
      for (const auto& [id, open] : tabs_) {
        Send({{"method", "Target.targetCreated"}, {"params", {{"targetInfo", TargetInfo(id)}}}});
      }
    } else if (method == "Target.getTargetInfo") {
      std::string id = params.value("targetId", "");
      if (!tabs_.contains(id)) return Error(reply, "No target with given id found");
      result["targetInfo"] = TargetInfo(id);
    } else if (method == "Target.getTargets") {
      result["targetInfos"] = json::array();
      for (const auto& [id, open] : tabs_) result["targetInfos"].push_back(TargetInfo(id));
    } else if (method == "Target.createTarget") {
      std::string id = "TAB-" + std::to_string(++lastTab_);
      tabs_[id].url = params.value("url", "about:blank");
      result["targetId"] = id;
      Send({{"method", "Target.targetCreated"}, {"params", {{"targetInfo", TargetInfo(id)}}}});
    } else if (method == "Target.attachToTarget") {
      std::string id = params.value("targetId", "");
      if (!tabs_.contains(id)) return Error(reply, "No target with given id found");
      std::string session = "SESSION-" + std::to_string(++lastSession_);
      sessions_[session] = id;
      result["sessionId"] = session;
    } else if (method == "Target.closeTarget") {
      std::string id = params.value("targetId", "");
      tabs_.erase(id);
      Send({{"method", "Target.targetDestroyed"}, {"params", {{"targetId", id}}}});
    } else if (method == "Runtime.enable") {
      Send(reply);
      MainWorldCreated(command, tab);
      return true;
    } else if (method == "Page.getFrameTree") {
      const Tab& open = tabs_[tab];
      result["frameTree"] = {
          {"frame",
           {{"id", tab}, {"loaderId", "LOADER-" + std::to_string(open.loads)}, {"url", open.url}}}};
    } else if (method == "Browser.getWindowForTarget") {
      std::string id = params.value("targetId", "");
      if (!tabs_.contains(id)) return Error(reply, "No target with given id found");
      result = {{"windowId", WindowOf(id)}, {"bounds", tabs_[id].bounds}};
    } else if (method == "Browser.setWindowBounds") {
      for (auto& [id, open] : tabs_) {
        if (WindowOf(id) == params.value("windowId", 0)) open.bounds.update(params["bounds"]);
      }
    } else if (method == "Page.navigate") {
      Tab& open = tabs_[tab];
      open.url = params.value("url", "");
      const std::string loader = "LOADER-" + std::to_string(++open.loads);
      result = {{"frameId", tab}, {"loaderId", loader}};
      Send(reply);
      Navigated(command, tab, loader);
      return true;
    } else if (method == "Runtime.evaluate") {
      result["result"] = {{"type", "string"}, {"value", "complete"}};
    } else if (method == "Runtime.callFunctionOn") {
      Tab& open = tabs_[tab];
      // A crashed page answers nothing; a loading one once it has loaded.
      if (open.crashed) return true;
      if (open.loading) {
        open.waitingCalls.push_back(command);
        return true;
      }
      return CallFunction(command, tab);
    } else if (method == "Page.handleJavaScriptDialog") {
      Send(reply);
      if (tabs_[tab].dialogOpen) FinishLoad(command, tab);
      return true;
    } else if (method == "Page.crash") {
      Crash(command, tab);
      return true;
    } else if (method == "Browser.close") {
      running = false;
    } else if (method == "StandIn.arguments") {
      result["arguments"] = arguments_;
    } else if (method == "StandIn.probeHandle") {
      DWORD flags = 0;
      // The test sends a handle value of its own process, to be looked up here.
      auto* handle = reinterpret_cast<HANDLE>(  // NOLINT(performance-no-int-to-ptr)
          static_cast<uintptr_t>(params.value("handle", 0ull)));
      result["open"] = GetHandleInformation(handle, &flags) != 0;
    }
    Send(reply);
    return running;
  }

 private:
  std::string TabOf(const json& command) const {
    auto found = sessions_.find(command.value("sessionId", ""));
    return found == sessions_.end() ? "" : found->second;
  }
  json TargetInfo(const std::string& id) const {
    return {{"targetId", id}, {"type", "page"}, {"url", tabs_.at(id).url}, {"attached", false}};
  }
  static int WindowOf(const std::string& tab) { return std::stoi(tab.substr(tab.find('-') + 1)); }
  // What the adapter's page functions answer on a loaded page: the form's fill and submit for
  // the one called with fields and a submitter, else the page's markup, which those that only
  // wait leave unread.
  bool CallFunction(const json& command, const std::string& tab) {
    const json arguments = command["params"].value("arguments", json::array());
    if (arguments.size() == 2 && arguments[0].value("value", json()).is_array()) {
      return Submit(command, tab, arguments[0]["value"], arguments[1].value("value", ""));
    }
    const std::string url = tabs_.at(tab).url;
    const SitePage page = SitePageAt(url);
    Answer(command, {{"status", "ok"},
                     {"url", url},
                     {"httpStatus", 200},
                     {"html", "<html><head></head><body>" + page.body + "</body></html>"}});
    return true;
  }
  static void Answer(const json& command, const json& value) {
    Send({{"id", command.value("id", 0)},
          {"sessionId", command.value("sessionId", "")},
          {"result", {{"result", {{"type", "object"}, {"value", value}}}}}});
  }
  // As a form's script submission: every field and the submitter must be elements of the page,
  // the submitter in a form; the form's answer then loads in the tab.
  bool Submit(const json& command, const std::string& tab, const json& fields,
              const std::string& submitter) {
    const std::string url = tabs_.at(tab).url;
    const std::string body = SitePageAt(url).body;
    for (const json& field : fields) {
      const std::string name = field[0];
      if (!NamesElement(body, name)) {
        Answer(command,
               {{"status", "no-element"}, {"url", url}, {"element", name}, {"setting", true}});
        return true;
      }
    }
    if (!NamesElement(body, submitter)) {
      Answer(command, {{"status", "no-element"}, {"url", url}, {"element", submitter}});
      return true;
    }
    const std::string action = FormAction(body);
    if (action.empty()) {
      Answer(command, {{"status", "no-form"}, {"url", url}, {"element", submitter}});
      return true;
    }
    RecordSitePost(action, fields);
    const std::string answer = OriginOf(url) + action;
    Send({{"method", "Page.frameRequestedNavigation"},
          {"params",
           {{"frameId", tab},
            {"reason", "formSubmissionPost"},
            {"url", answer},
            {"disposition", "currentTab"}}},
          {"sessionId", command.value("sessionId", "")}});
    Answer(command, {{"status", "ok"}, {"url", url}});
    Tab& open = tabs_[tab];
    open.url = answer;
    Navigated(command, tab, "LOADER-" + std::to_string(++open.loads));
    return true;
  }
  // The renderer's end: the tab's session and the browser both tell of it; the pending page
  // functions never answer.
  void Crash(const json& command, const std::string& tab) {
    Tab& open = tabs_[tab];
    open.crashed = true;
    open.waitingCalls.clear();
    Send({{"method", "Inspector.targetCrashed"},
          {"params", json::object()},
          {"sessionId", command.value("sessionId", "")}});
    Send({{"method", "Target.targetCrashed"},
          {"params", {{"targetId", tab}, {"status", "crashed"}, {"errorCode", 139}}}});
  }
  void MainWorldCreated(const json& command, const std::string& tab) {
    Send({{"method", "Runtime.executionContextCreated"},
          {"params",
           {{"context",
             {{"id", ++lastWorld_}, {"auxData", {{"isDefault", true}, {"frameId", tab}}}}}}},
          {"sessionId", command.value("sessionId", "")}});
  }
  static bool Error(json& reply, const std::string& message) {
    reply.erase("result");
    reply["error"] = {{"code", -32000}, {"message", message}};
    Send(reply);
    return true;
  }
  // The events of a navigation, as the session sees them: the new document commits, then
  // opens its dialog, or never loads, or loads.
  void Navigated(const json& command, const std::string& tab, const std::string& loader) {
    const json session = command.value("sessionId", "");
    Tab& open = tabs_[tab];
    const std::string url = open.url;
    Send({{"method", "Page.frameStartedLoading"},
          {"params", {{"frameId", tab}}},
          {"sessionId", session}});
    Send({{"method", "Runtime.executionContextsCleared"}, {"sessionId", session}});
    Send({{"method", "Page.frameNavigated"},
          {"params", {{"frame", {{"id", tab}, {"loaderId", loader}, {"url", url}}}}},
          {"sessionId", session}});
    MainWorldCreated(command, tab);
    const SitePage page = SitePageAt(url);
    open.loading = page.neverLoads || !page.dialog.empty();
    if (!page.dialog.empty()) {
      open.dialogOpen = true;
      Send({{"method", "Page.javascriptDialogOpening"},
            {"params",
             {{"url", url},
              {"message", page.dialogText},
              {"type", page.dialog},
              {"hasBrowserHandler", false},
              {"defaultPrompt", ""}}},
            {"sessionId", session}});
    }
    if (!open.loading) FinishLoad(command, tab);
  }
  // The load's end, and the answers of the page functions that waited for it.
  void FinishLoad(const json& command, const std::string& tab) {
    const json session = command.value("sessionId", "");
    Tab& open = tabs_[tab];
    open.loading = false;
    open.dialogOpen = false;
    Send({{"method", "Page.loadEventFired"},
          {"params", {{"timestamp", 1.0}}},
          {"sessionId", session}});
    Send({{"method", "Page.frameStoppedLoading"},
          {"params", {{"frameId", tab}}},
          {"sessionId", session}});
    for (const json& call : std::exchange(open.waitingCalls, {})) CallFunction(call, tab);
  }

  std::vector<std::string> arguments_;
  std::map<std::string, Tab> tabs_;
  std::map<std::string, std::string> sessions_;
  int lastTab_ = 1;
  int lastSession_ = 0;
  int lastWorld_ = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  StandInBrowser browser(argc, argv);
  std::string received;
  char buffer[4096];
  for (;;) {
    int got = _read(kCommands, buffer, sizeof buffer);
    if (got <= 0) return 0;  // the pipe closed: a browser then quits
    received.append(buffer, static_cast<size_t>(got));
    for (size_t end; (end = received.find('\0')) != std::string::npos;) {
      json command = json::parse(received.substr(0, end), nullptr, false);
      received.erase(0, end + 1);
      if (!command.is_discarded() && !browser.Handle(command)) return 0;
    }
  }
}
