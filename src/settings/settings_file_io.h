#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kobalist {

// The folder of the running program, with its separator at the end (UTF-8). Throws
// OperationFailure when the system does not say.
std::string ExecutableFolder();

// The whole content of the file at path (UTF-8); nullopt when no such file exists. Throws
// OperationFailure when it exists but cannot be read.
std::optional<std::string> ReadSettingsBytes(const std::string& path);

// Replaces the file's content whole. The bytes go to a new file in the same folder, reach
// the disk, and only then take the old file's place, so a write that dies half-way leaves the
// old content as it was; the temporary files that killed saves of ended programs left beside
// it are removed. A symbolic link is followed and kept; an existing file keeps its permission
// bits. A read-only file (on POSIX: a mode that grants writing to no one, whoever runs the
// program) is left alone. Throws OperationFailure, with the old file untouched, when any step
// fails.
void ReplaceSettingsBytes(const std::string& path, std::string_view bytes);

}  // namespace kobalist
