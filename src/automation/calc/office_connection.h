#pragma once

#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <memory>
#include <string>

namespace kobalist::calc {

// One UNO bridge to a running office over its named pipe. Destroying it ends only this
// connection: the office and its documents run on.
class OfficeConnection {
 public:
  // The connection, or nullptr when nothing of this user's listens on the pipe. Throws
  // OperationFailure when the pipe answers but the office cannot be reached through it.
  static std::shared_ptr<OfficeConnection> TryConnect(const std::string& pipeName);

  OfficeConnection(const css::uno::Reference<css::bridge::XBridge>& bridge,
                   const css::uno::Reference<css::uno::XComponentContext>& context,
                   const css::uno::Reference<css::frame::XDesktop2>& desktop);
  ~OfficeConnection();
  OfficeConnection(const OfficeConnection&) = delete;
  OfficeConnection& operator=(const OfficeConnection&) = delete;

  const css::uno::Reference<css::uno::XComponentContext>& Context() const { return context_; }
  const css::uno::Reference<css::frame::XDesktop2>& Desktop() const { return desktop_; }

 private:
  // Throws css::uno::Exception as the runtime raises it.
  static std::shared_ptr<OfficeConnection> ConnectOnce(const std::string& pipeName);

  css::uno::Reference<css::bridge::XBridge> bridge_;
  css::uno::Reference<css::uno::XComponentContext> context_;
  css::uno::Reference<css::frame::XDesktop2> desktop_;
};

}  // namespace kobalist::calc
