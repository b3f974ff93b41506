/*
 * Builds the error's user-facing text once, at construction, and keeps it in both UTF-16 and
 * UTF-8, so that what() can return a pointer without converting or allocating.
 */
#include "base/operation_failure.h"

#include "base/failure_texts.h"
#include "base/text_encoding.h"

namespace kobalist {
namespace {

// An underlying failure contributes its full description, so a chain of causes is spelled out to
// its end.
std::u16string Render(const std::u16string& doing, const std::u16string& cause,
                      const OperationFailure* underlying) {
  std::u16string text = doing;
  if (!cause.empty()) text += failure_texts::kCauseSeparator + cause;
  if (underlying != nullptr) text += failure_texts::kUnderlyingLead + underlying->Description();
  return text;
}

}  // namespace

// Initialisation follows the declaration order in the class: description_ reads doing_ and cause_,
// and utf8_ reads description_, so those members must stay declared in that order.
OperationFailure::OperationFailure(FailureKind kind, std::u16string doing, std::u16string cause)
    : kind_(kind),
      doing_(std::move(doing)),
      cause_(std::move(cause)),
      description_(Render(doing_, cause_, nullptr)),
      utf8_(ToUtf8(description_)) {}

OperationFailure::OperationFailure(FailureKind kind, std::u16string doing,
                                   const OperationFailure& underlying)
    : kind_(kind),
      doing_(std::move(doing)),
      underlying_(std::make_shared<const OperationFailure>(underlying)),
      description_(Render(doing_, cause_, underlying_.get())),
      utf8_(ToUtf8(description_)) {}

}  // namespace kobalist
