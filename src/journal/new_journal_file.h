#pragma once

#include <filesystem>
#include <memory>

#include "journal/journal_folder.h"

namespace kobalist {

// A new, empty file at path (its folder there already). The name is taken in the same step
// that makes the file, so of programs making the same file at once only one gets it: nullptr
// for the others, as whenever anything of that name is there, a link that leads nowhere
// included. Throws OperationFailure when the system refuses for another reason.
std::unique_ptr<JournalFile> CreateNewJournalFile(const std::filesystem::path& path);

}  // namespace kobalist
