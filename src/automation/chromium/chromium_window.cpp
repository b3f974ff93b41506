#include "automation/chromium/chromium_window.h"

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/devtools/chromium_texts.h"
#include "automation/chromium/devtools/devtools_call.h"
#include "automation/chromium/page_scripts.h"
#include "base/text_encoding.h"

namespace kobalist {

using nlohmann::json;

namespace {

// Errors of a call that met a document being replaced: the call is made again on the
// new document.
bool DocumentWasReplaced(const std::string& error) {
  // These are matched as substrings, so a longer message that contains one counts too. An error
  // that matches none ends the retry loop in CallOnDocument and goes back to its caller.
  for (const char* text : {"Execution context was destroyed", "Cannot find context",
                           "Inspected target navigated or closed"}) {
    if (error.find(text) != std::string::npos) return true;
  }
  return false;
}

std::string ExceptionText(const json& details) {
  if (details.contains("exception")) {
    const json& exception = details["exception"];
    if (exception.contains("description")) return exception["description"].get<std::string>();
    // The value is written as JSON, so a script that throws the plain string x is reported as "x"
    // with its quotes.
    if (exception.contains("value")) return exception["value"].dump();
  }
  return details.value("text", std::string(chromium_texts::kUnknownScriptError));
}

// The root markup a page function answered with; none when it brought none.
std::optional<std::u16string> MarkupOf(const json& answer) {
  auto html = answer.find("html");
  if (html == answer.end() || !html->is_string()) return std::nullopt;
  return FromUtf8(html->get_ref<const std::string&>());
}

}  // namespace

ChromiumWindow::ChromiumWindow(std::shared_ptr<ChromiumInstance> browser, std::string targetId)
    : browser_(std::move(browser)), targetId_(std::move(targetId)) {}

std::u16string ChromiumWindow::LocationURL() {
  return DevToolsCall(chromium_texts::kReadAddress, [&] {
    // The command below carries no session id, so the connection's own check for closed sessions
    // would not stop it; a closed tab has to be caught here.
    browser_->tabs().CheckTargetOpen(targetId_);
    json info = browser_->connection().Call("Target.getTargetInfo", {{"targetId", targetId_}});
    return FromUtf8(info.at("targetInfo").value("url", std::string()));
  });
}

void ChromiumWindow::Navigate(const std::u16string& url) {
  DevToolsCall(chromium_texts::NavigationTo(ToUtf8(url)), [&] {
    PageSession& session = Session();
    std::string address = ToUtf8(url);
    // Armed before the command goes out, so that a WaitWhileBusy called straight afterwards
    // already finds a navigation to wait for.
    int armed = session.ArmNavigation();
    // Post does not wait, so a refused navigation is not thrown from here: the handler tells the
    // session during some later wait. It holds the session by reference, which must therefore
    // outlive the reply.
    browser_->connection().Post("Page.navigate", {{"url", address}}, session.sessionId(),
                                [&session, address, armed](const json& reply) {
                                  session.OnNavigateReply(reply, address, armed);
                                });
  });
}

json ChromiumWindow::BrowserWindowOfTab() {
  browser_->tabs().CheckTargetOpen(targetId_);
  return browser_->connection().Call("Browser.getWindowForTarget", {{"targetId", targetId_}});
}

// The state belongs to the whole browser window, so other tabs in the same window are minimized or
// restored with this one.
void ChromiumWindow::SetWindowState(const json& window, const char* state) {
  browser_->connection().Call("Browser.setWindowBounds", {{"windowId", window.at("windowId")},
                                                          {"bounds", {{"windowState", state}}}});
}

void ChromiumWindow::SetVisible(bool visible) {
  DevToolsCall(chromium_texts::kShowWindow, [&] {
    const json window = BrowserWindowOfTab();
    if (!visible) {
      SetWindowState(window, "minimized");
      return;
    }
    // Only a minimized window is changed; setting "normal" regardless would shrink a maximized
    // one.
    if (window.at("bounds").value("windowState", "") == "minimized") {
      SetWindowState(window, "normal");
    }
    browser_->connection().Call("Target.activateTarget", {{"targetId", targetId_}});
  });
}

void ChromiumWindow::WaitWhileBusy() {
  DevToolsCall(chromium_texts::kAwaitLoad, [&] {
    PageSession& session = Session();
    AwaitPage(session, [&] { return !session.Busy(); });
    CheckLoadedPage(session);
  });
}

void ChromiumWindow::CheckLoadedPage(PageSession& session) {
  Session();
  if (auto unreachable = session.TakeUnreachablePage()) {
    std::string error = unreachable->error.empty() ? ErrorPageCode(session, unreachable->frameId)
                                                   : unreachable->error;
    throw ChromiumFailure(FailureKind::kPageFailed,
                          chromium_texts::PageOpenFailed(unreachable->url), error);
  }
}

std::string ChromiumWindow::ErrorPageCode(PageSession& session, const std::string& frameId) {
  constexpr const char* kUnknown = chromium_texts::kUnknownNetworkError;
  DevToolsConnection& connection = browser_->connection();
  // The error page's own world may be gone by now (the browser retries such a page on its
  // own); a world of ours in that frame reads the code the page shows.
  auto world =
      connection.TryCall("Page.createIsolatedWorld", {{"frameId", frameId}}, session.sessionId());
  if (world.error) return kUnknown;
  auto code = connection.TryCall("Runtime.evaluate",
                                 {{"expression", page_scripts::kErrorPageCode},
                                  {"contextId", world.result.value("executionContextId", 0)},
                                  {"returnByValue", true}},
                                 session.sessionId());
  if (code.error) return kUnknown;
  // The script answers an empty string when the page has no element with an error code.
  std::string text = code.result.at("result").value("value", std::string());
  return text.empty() ? kUnknown : text;
}

std::optional<json> ChromiumWindow::AwaitReadyState(bool read) {
  PageSession& session = Session();
  // The new document's ready state is awaited in the page as soon as it has committed:
  // the answer comes as the state turns complete, ahead of the renderer's work after the
  // load event, behind which a call made after that event would wait.
  AwaitPage(session, [&] { return !session.Busy() || session.AwaitedDocumentCommitted(); });
  if (!session.Busy()) {
    CheckLoadedPage(session);
    // A document that has fired its load event reads "complete" at once; the answer also
    // tells the site's HTTP status, which is looked at once per document.
    if (session.CurrentDocumentLoaded() && session.CurrentDocumentStatusChecked()) {
      return std::nullopt;
    }
  }
  auto reply =
      CallOnDocument(session, page_scripts::kReadyStateComplete, json::array({read}), true);
  ReportPendingFailure(session);
  // The load event comes right after the state turned complete; the busy period's end is
  // what tells whether the frame ended on the browser's error page instead.
  AwaitPage(session, [&] { return !session.Busy(); });
  CheckLoadedPage(session);
  if (reply.error) {
    throw ChromiumFailure(FailureKind::kPageFailed,
                          chromium_texts::ReadyWaitFailed(AddressForFailure()), *reply.error);
  }
  json answer = reply.result.at("result").value("value", json::object());
  session.OnCurrentDocumentStatusChecked();
  // The site refused the request: whatever the page shows, it is no answer of the site's
  // to what was asked.
  const int status = answer.value("httpStatus", 0);
  if (status >= 400) {
    throw ChromiumFailure(FailureKind::kPageFailed,
                          chromium_texts::ErrorStatus(answer.value("url", std::string()), status));
  }
  return answer;
}

void ChromiumWindow::WaitForReadyStateComplete() {
  DevToolsCall(chromium_texts::kAwaitLoad, [&] { AwaitReadyState(false); });
}

std::u16string ChromiumWindow::ReadyRootOuterHTML() {
  return DevToolsCall(chromium_texts::kAwaitLoad, [&] {
    const std::optional<json> answer = AwaitReadyState(true);
    if (answer) {
      if (std::optional<std::u16string> html = MarkupOf(*answer)) return *html;
    }
    // Read as its own call: the document was ready before, or it replaced itself and has
    // no root yet.
    return RootMarkup();
  });
}

std::u16string ChromiumWindow::RootOuterHTML() {
  return DevToolsCall(chromium_texts::kReadRootOuterHtml, [&] { return RootMarkup(); });
}

std::u16string ChromiumWindow::RootMarkup() {
  const json answer =
      RunOnDocument(page_scripts::kRootMarkup, json::array(), chromium_texts::kReadRootOuterHtml);
  return MarkupOf(answer).value_or(std::u16string());
}

void ChromiumWindow::FillAndSubmitForm(std::span<const FormField> fields,
                                       const std::u16string& submitter) {
  const std::string element = ToUtf8(submitter);
  const std::string doing = chromium_texts::SubmitFormOf(element);
  DevToolsCall(doing, [&] {
    PageSession& session = Session();
    json values = json::array();
    for (const FormField& field : fields) {
      values.push_back(json::array({ToUtf8(field.name), ToUtf8(field.value)}));
    }
    session.ArmSubmission();
    try {
      RunOnDocument(page_scripts::kFillAndSubmit, json::array({std::move(values), element}), doing,
                    element);
    } catch (...) {
      session.DisarmBusy();
      throw;
    }
    session.OnSubmitted();
  });
}

PageSession& ChromiumWindow::Session() {
  PageSession& session = browser_->tabs().Session(targetId_);
  ReportPendingFailure(session);
  return session;
}

void ChromiumWindow::ReportPendingFailure(PageSession& session) {
  if (auto failure = session.TakePendingFailure()) throw *failure;
}

DevToolsConnection::Reply ChromiumWindow::CallOnDocument(PageSession& session, const char* function,
                                                         json arguments, bool awaitPromise) {
  DevToolsConnection& connection = browser_->connection();
  json callArguments = json::array();
  for (auto& argument : arguments) callArguments.push_back({{"value", std::move(argument)}});
  json params = {{"functionDeclaration", function},
                 {"arguments", std::move(callArguments)},
                 {"returnByValue", true},
                 {"awaitPromise", awaitPromise}};
  // The function runs in the main world, whose global object is its `this`; a world that
  // went with its document before the browser told us is waited for anew.
  for (;;) {
    int world = session.MainWorld();
    if (world != 0) {
      params["executionContextId"] = world;
      auto reply = connection.TryCall(
          "Runtime.callFunctionOn", params, session.sessionId(),
          awaitPromise ? connection.bounds().pageLoad : connection.bounds().reply);
      if (!reply.error || !DocumentWasReplaced(*reply.error)) {
        if (!reply.error && reply.result.contains("exceptionDetails")) {
          return {json(),
                  chromium_texts::ScriptError(ExceptionText(reply.result["exceptionDetails"]))};
        }
        return reply;
      }
    }
    AwaitPage(session, [&] { return session.MainWorld() != world; });
    // A window closed or a page crashed meanwhile leaves no world to wait for.
    Session();
  }
}

void ChromiumWindow::AwaitPage(PageSession& session, const std::function<bool()>& done) {
  DevToolsConnection& connection = browser_->connection();
  connection.WaitUntil(
      [&] {
        return done() || session.HasPendingFailure() ||
               connection.SessionClosedReason(session.sessionId()).has_value();
      },
      connection.bounds().pageLoad, chromium_texts::kAwaitLoad);
}

json ChromiumWindow::RunOnDocument(const char* function, const json& arguments,
                                   const std::string& doing, const std::string& elementName) {
  PageSession& session = Session();
  auto reply = CallOnDocument(session, function, arguments, false);
  // A document that took the loaded one's place (a page replacing itself from its load
  // handler) has no root element until it is parsed: it is waited for, as after a
  // navigation.
  while (!reply.error &&
         reply.result.at("result").value("value", json::object()).value("status", std::string()) ==
             "no-root" &&
         !session.CurrentDocumentLoaded()) {
    const int world = session.MainWorld();
    AwaitPage(session,
              [&] { return session.CurrentDocumentLoaded() || session.MainWorld() != world; });
    Session();
    reply = CallOnDocument(session, function, arguments, false);
  }
  ReportPendingFailure(session);
  if (reply.error) {
    throw ChromiumFailure(FailureKind::kPageFailed,
                          chromium_texts::PageOperationFailed(AddressForFailure(), doing),
                          *reply.error);
  }
  json& result = reply.result.at("result");
  auto value = result.find("value");
  json answer = value != result.end() ? std::move(*value) : json::object();
  std::string status = answer.value("status", std::string());
  std::string url = answer.value("url", std::string());
  // A function that handles several elements names the one it missed.
  const std::string element = answer.value("element", elementName);
  if (status == "no-element") {
    const std::string what =
        answer.value("setting", false) ? chromium_texts::SetValueOf(element) : doing;
    throw ChromiumFailure(FailureKind::kElementMissing,
                          chromium_texts::ElementMissing(url, element, what));
  }
  if (status == "no-form") {
    throw ChromiumFailure(FailureKind::kElementMissing,
                          chromium_texts::ElementWithoutForm(url, element, doing));
  }
  if (status == "refused") {
    throw ChromiumFailure(
        FailureKind::kPageFailed,
        chromium_texts::PageOperationFailed(url, chromium_texts::SetValueOf(element)),
        chromium_texts::ScriptError(answer.value("error", std::string())));
  }
  if (status != "ok") {
    throw ChromiumFailure(FailureKind::kPageFailed, chromium_texts::NoRootElement(url, doing));
  }
  return answer;
}

std::string ChromiumWindow::AddressForFailure() {
  // This runs while another failure is being put together, so an error reply must not throw and
  // take its place.
  auto info = browser_->connection().TryCall("Target.getTargetInfo", {{"targetId", targetId_}});
  if (info.error) return chromium_texts::kUnknownAddress;
  return info.result.at("targetInfo").value("url", std::string());
}

}  // namespace kobalist
