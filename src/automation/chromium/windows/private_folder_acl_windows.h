#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace kobalist {

// The access list of the browser's profile folder: the user this process runs as may do
// anything in it and below it, nobody else anything. Throws OperationFailure naming path
// when it cannot be made.
std::unique_ptr<ACL, decltype(&LocalFree)> PrivateFolderAcl(const std::wstring& path);

}  // namespace kobalist
