#pragma once

#include <com/sun/star/frame/XModel.hpp>

namespace kobalist::calc {

// Shows the window of the document's current view; when activate, also makes its frame
// the office's active one (so the document is the current component) and raises it.
// Throws css::uno::Exception as the office raises it.
void ShowDocumentWindow(const css::uno::Reference<css::frame::XModel>& document, bool activate);

}  // namespace kobalist::calc
