/*
 * Reaches a document's window through its current controller and frame and makes it visible. On
 * request it also activates the frame and then brings the window to the front.
 */
#include "automation/calc/calc_document_window.h"

#include <com/sun/star/awt/XTopWindow.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XFrame.hpp>

namespace kobalist::calc {

void ShowDocumentWindow(const css::uno::Reference<css::frame::XModel>& document, bool activate) {
  const css::uno::Reference<css::frame::XFrame> frame =
      document->getCurrentController()->getFrame();
  const css::uno::Reference<css::awt::XWindow> window = frame->getContainerWindow();
  window->setVisible(true);
  if (!activate) return;
  frame->activate();
  // The query gives an empty reference when the container window is not a top window; raising is
  // then skipped.
  css::uno::Reference<css::awt::XTopWindow> top(window, css::uno::UNO_QUERY);
  if (top.is()) top->toFront();
}

}  // namespace kobalist::calc
