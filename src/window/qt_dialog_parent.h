#pragma once

class QWidget;

namespace kobalist {

// The window a modal dialog of the tool stands over: the active window, or else the tool's
// visible window (the seller may be working in the browser when a prompt comes up); null
// when neither exists.
QWidget* DialogParent();

}  // namespace kobalist
