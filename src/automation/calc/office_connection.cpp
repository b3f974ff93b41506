/*
 * Opens a UNO bridge to the office over its named pipe and holds the remote context and desktop
 * for as long as the connection lives. TryConnect checks the socket, then runs ConnectOnce, and
 * repeats when the connection is dropped midway. An office that does not listen gives nullptr,
 * while other trouble becomes a failure. Destruction gives up the remote objects first and then
 * disposes of the bridge.
 */
#include "automation/calc/office_connection.h"

#include <signal.h>

#include <chrono>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <thread>

#include "automation/calc/calc_texts.h"
#include "automation/calc/office_failure.h"
#include "automation/calc/office_pipes.h"
#include "automation/calc/uno_environment.h"
#include "base/text_encoding.h"

namespace kobalist::calc {

namespace {

// The bridge writes to the pipe without MSG_NOSIGNAL: once the office has died, a write
// would raise SIGPIPE and end this program instead of failing the call.
void IgnoreBrokenPipes() {
  struct sigaction current {};
  sigaction(SIGPIPE, nullptr, &current);
  // A handler that the program has already set is left in place; just the default, which ends the
  // process, is replaced.
  if (current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
}

}  // namespace

std::shared_ptr<OfficeConnection> OfficeConnection::TryConnect(const std::string& pipeName) {
  const std::u16string doing = calc_texts::ConnectFailed(FromUtf8(pipeName));
  // A busy office now and then drops a connection during its first exchange.
  constexpr int kAttempts = 3;
  for (int attempt = 1;; ++attempt) {
    // Checked again before each attempt, so an office that went away between two tries yields
    // nullptr and not a failure.
    if (!OwnSocketAccepts(OfficePipeSocketPath(pipeName))) return nullptr;
    try {
      return ConnectOnce(pipeName);
    } catch (const css::connection::NoConnectException&) {
      return nullptr;
    } catch (const css::lang::DisposedException& error) {
      // Must come before the handler for css::uno::Exception, its base class. The first two drops
      // are followed by a pause of 100 ms and a new try; the third is thrown as kApplicationGone.
      if (attempt == kAttempts) throw OfficeFailure(FailureKind::kApplicationGone, doing, error);
    } catch (const css::uno::Exception& error) {
      throw OfficeFailure(FailureKind::kApplicationUnavailable, doing, error);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

std::shared_ptr<OfficeConnection> OfficeConnection::ConnectOnce(const std::string& pipeName) {
  // Comes before the bridge exists, so that no write can meet the signal's default action.
  IgnoreBrokenPipes();
  const css::uno::Reference<css::uno::XComponentContext> local = LocalUnoContext();
  css::uno::Reference<css::connection::XConnection> connection =
      css::connection::Connector::create(local)->connect("pipe,name=" + OUStringFromUtf8(pipeName));
  // The nullptr means that this side offers no objects for the office to fetch by name.
  css::uno::Reference<css::bridge::XBridge> bridge =
      css::bridge::BridgeFactory::create(local)->createBridge("", "urp", connection, nullptr);
  // The name must be the one in the office's accept string, which CalcPlatform::StartOffice
  // builds. UNO_QUERY_THROW turns an empty answer into an exception, which TryConnect reports.
  css::uno::Reference<css::uno::XComponentContext> context(
      bridge->getInstance("StarOffice.ComponentContext"), css::uno::UNO_QUERY_THROW);
  css::uno::Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context);
  return std::make_shared<OfficeConnection>(bridge, context, desktop);
}

OfficeConnection::OfficeConnection(const css::uno::Reference<css::bridge::XBridge>& bridge,
                                   const css::uno::Reference<css::uno::XComponentContext>& context,
                                   const css::uno::Reference<css::frame::XDesktop2>& desktop)
    : bridge_(bridge), context_(context), desktop_(desktop) {}

OfficeConnection::~OfficeConnection() {
  // The remote references are released while the bridge can still carry the release to the office;
  // dispose() then closes it.
  desktop_.clear();
  context_.clear();
  try {
    css::uno::Reference<css::lang::XComponent>(bridge_, css::uno::UNO_QUERY_THROW)->dispose();
  } catch (const css::uno::Exception&) {
    // A bridge that the office's end already closed has nothing left to dispose.
  }
}

}  // namespace kobalist::calc
