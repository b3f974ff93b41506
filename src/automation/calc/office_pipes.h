#pragma once

#include <sys/types.h>

#include <optional>
#include <rtl/ustring.hxx>
#include <string>
#include <string_view>

namespace kobalist::calc {

// The office's named pipes are Unix sockets that its runtime puts, for a pipe named N of
// the user with id U, at /tmp/OSL_PIPE_U_N.
std::string OfficePipeSocketPath(std::string_view pipeName);

// True when path is a socket owned by this user (only this user's own processes can have
// made it) that accepts connections now. A socket left behind by a crash accepts none.
bool OwnSocketAccepts(const std::string& path);

// The owner of whatever is at path when that is another user: a name there, made first,
// keeps the office from taking it. nullopt when nothing is there or it is this user's.
std::optional<uid_t> ForeignOwner(const std::string& path);

// The pipe through which a running office takes the command lines of later starts with
// the same profile ("file:///home/u/.config/libreoffice/4"): named after the MD5 of the
// profile URL's UTF-16 code units, each byte in hex without leading zero.
std::string SingleInstancePipeName(const rtl::OUString& profileUrl);

// "kobalist_uno_<uid>": one pipe per user, which the socket path makes private as well.
std::string DefaultPipeName();

// The profile URL LibreOffice uses when none is given (bootstraprc's UserInstallation).
rtl::OUString DefaultProfileUrl();

}  // namespace kobalist::calc
