/*
 * Works out the names and socket paths of the office's pipes and probes what is at such a path. A
 * name comes from the user id or from a hash of the profile URL, OfficePipeSocketPath makes it a
 * path, and the two probes look at that path.
 */
#include "automation/calc/office_pipes.h"

#include <rtl/digest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>

#include "automation/calc/uno_environment.h"

namespace kobalist::calc {

std::string OfficePipeSocketPath(std::string_view pipeName) {
  return "/tmp/OSL_PIPE_" + std::to_string(geteuid()) + "_" + std::string(pipeName);
}

bool OwnSocketAccepts(const std::string& path) {
  struct stat status {};
  // lstat does not follow a symbolic link, so a link at this path fails the socket test even when
  // it points to a socket.
  if (lstat(path.c_str(), &status) != 0) return false;
  if (!S_ISSOCK(status.st_mode) || status.st_uid != geteuid()) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path needs room for its terminating zero, which the copy below includes, hence >= and not
  // >.
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Non-blocking, so that connect reports a full backlog at once instead of waiting for room in
  // it.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
  // A full backlog (EAGAIN) still means someone listens.
  const bool accepts = result == 0 || errno == EAGAIN;
  close(fd);
  return accepts;
}

std::optional<uid_t> ForeignOwner(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0 || status.st_uid == geteuid()) return std::nullopt;
  return status.st_uid;
}

std::string SingleInstancePipeName(const rtl::OUString& profileUrl) {
  sal_uInt8 digest[RTL_DIGEST_LENGTH_MD5];
  // The digest counts bytes and getLength counts 16-bit units, hence the factor of two.
  rtl_digest_MD5(profileUrl.getStr(), static_cast<sal_uInt32>(profileUrl.getLength()) * 2, digest,
                 sizeof(digest));
  std::string name = "SingleOfficeIPC_";
  for (sal_uInt8 byte : digest) {
    char hex[3];
    // Byte 0x0a becomes "a", not "0a", so the length of the name varies with the digest.
    std::snprintf(hex, sizeof(hex), "%x", byte);
    name += hex;
  }
  return name;
}

std::string DefaultPipeName() { return "kobalist_uno_" + std::to_string(geteuid()); }

rtl::OUString DefaultProfileUrl() {
  LocalUnoContext();  // the bootstrap variables that the expansion needs
  rtl::OUString bootstraprc;
  osl::FileBase::getFileURLFromSystemPath(
      OUStringFromUtf8(LibreOfficeProgramDir() + "/bootstraprc"), bootstraprc);
  rtl::OUString url;
  rtl::Bootstrap(bootstraprc).getFrom("UserInstallation", url);
  return url;
}

}  // namespace kobalist::calc
