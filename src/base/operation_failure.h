#pragma once

#include <exception>
#include <memory>
#include <string>

namespace kobalist {

// What went wrong, in terms a caller can act on without reading the text.
enum class FailureKind {
  // The spreadsheet application or the browser ended, or the connection to it broke.
  kApplicationGone,
  // The spreadsheet application or the browser could not be found, started or reached.
  kApplicationUnavailable,
  // The application refused the call while its user works in it (a cell being edited, a
  // dialog open).
  kRefusedByUser,
  // The application failed a call, or answered in a way that could not be understood.
  kCallFailed,
  // The browser window was closed, or the page in it crashed.
  kWindowClosed,
  // No workbook or worksheet could be opened, taken or bound.
  kWorkbookUnavailable,
  // A cell could not be read or painted, or its value is no text (a truth value, a date,
  // an error value).
  kCellUnreadable,
  // The page has no element of the name, or the element belongs to no form.
  kElementMissing,
  // A page did not load or did not finish, its script failed, it showed a dialog, or it
  // lacks what the run reads from it.
  kPageFailed,
  // A text typed in the window or read from the workbook is not a number of the kind wanted.
  kInputUnreadable,
  // A number read or computed leaves the range the run works in (32-bit integers, prices
  // of at least 1 yen).
  kNumberOutOfRange,
  // The operating system refused what the operation needed: a file, a folder, a process,
  // a pipe, a conversion.
  kSystemRefused,
};

// The one error type that crosses the ports. Adapters translate their native errors
// (UNO exceptions, DevTools errors, OS errors) into it at their edge. It carries its kind,
// what was being done and why it failed; the text the user reads is rendered from these
// in one place (Description), so no caller needs to read or compare texts.
class OperationFailure : public std::exception {
 public:
  // doing: the operation that failed, in the user's words ("ファイル X をブックとして開けません").
  // cause: why, when known: a native error's own text or a fixed reason; may be empty.
  OperationFailure(FailureKind kind, std::u16string doing, std::u16string cause = {});
  // A failure that another one brought about: the underlying one is its cause.
  OperationFailure(FailureKind kind, std::u16string doing, const OperationFailure& underlying);

  FailureKind kind() const { return kind_; }
  const std::u16string& doing() const { return doing_; }
  const std::u16string& cause() const { return cause_; }
  // The failure that brought this one about, or null.
  const OperationFailure* underlying() const { return underlying_.get(); }

  // The text for the user: what failed, then why.
  const std::u16string& Description() const { return description_; }
  // The description in UTF-8.
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  FailureKind kind_;
  std::u16string doing_;
  std::u16string cause_;
  std::shared_ptr<const OperationFailure> underlying_;
  std::u16string description_;
  std::string utf8_;
};

}  // namespace kobalist
