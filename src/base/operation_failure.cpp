#include "base/operation_failure.h"

#include "base/text_encoding.h"

namespace kobalist {

OperationFailure::OperationFailure(std::u16string description)
    : description_(std::move(description)), utf8_(ToUtf8(description_)) {}

}  // namespace kobalist
