#include "automation/calc/office_connection.h"

#include <signal.h>

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XComponent.hpp>

#include "automation/calc/office_failure.h"
#include "automation/calc/office_pipes.h"
#include "automation/calc/uno_environment.h"
#include "run/text_encoding.h"

namespace kobalist::calc {

namespace {

// The bridge writes to the pipe without MSG_NOSIGNAL: once the office has died, a write
// would raise SIGPIPE and end this program instead of failing the call.
void IgnoreBrokenPipes() {
  struct sigaction current {};
  sigaction(SIGPIPE, nullptr, &current);
  if (current.sa_handler == SIG_DFL) signal(SIGPIPE, SIG_IGN);
}

}  // namespace

std::shared_ptr<OfficeConnection> OfficeConnection::TryConnect(const std::string& pipeName) {
  if (!OwnSocketAccepts(OfficePipeSocketPath(pipeName))) return nullptr;
  IgnoreBrokenPipes();
  const css::uno::Reference<css::uno::XComponentContext> local = LocalUnoContext();
  const rtl::OUString description = "pipe,name=" + OUStringFromUtf8(pipeName);
  const std::u16string doing = u"LibreOffice（パイプ " + FromUtf8(pipeName) + u"）に接続できません";
  css::uno::Reference<css::connection::XConnection> connection;
  try {
    connection = css::connection::Connector::create(local)->connect(description);
  } catch (const css::connection::NoConnectException&) {
    return nullptr;
  } catch (const css::uno::Exception& error) {
    throw OfficeFailure(doing, error);
  }
  return OfficeCall(doing, [&] {
    css::uno::Reference<css::bridge::XBridge> bridge =
        css::bridge::BridgeFactory::create(local)->createBridge("", "urp", connection, nullptr);
    css::uno::Reference<css::uno::XComponentContext> context(
        bridge->getInstance("StarOffice.ComponentContext"), css::uno::UNO_QUERY_THROW);
    css::uno::Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context);
    return std::make_shared<OfficeConnection>(bridge, context, desktop);
  });
}

OfficeConnection::OfficeConnection(css::uno::Reference<css::bridge::XBridge> bridge,
                                   css::uno::Reference<css::uno::XComponentContext> context,
                                   css::uno::Reference<css::frame::XDesktop2> desktop)
    : bridge_(std::move(bridge)), context_(std::move(context)), desktop_(std::move(desktop)) {}

OfficeConnection::~OfficeConnection() {
  desktop_.clear();
  context_.clear();
  try {
    css::uno::Reference<css::lang::XComponent>(bridge_, css::uno::UNO_QUERY_THROW)->dispose();
  } catch (const css::uno::Exception&) {
    // A bridge that the office's end already closed has nothing left to dispose.
  }
}

}  // namespace kobalist::calc
