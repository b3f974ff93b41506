/*
 * Carries both ends of a profile's relay channel over a Windows named pipe. A profile path is
 * reduced to a stable key that becomes the pipe name, so relay and client find each other without
 * exchanging anything else. The listening side keeps one overlapped instance pending in waiting_.
 * When connected_ is signalled, Accept takes that instance, starts the next one and only then
 * checks the client's user. overlapped_ and connected_ serve one wait at a time, so a result must
 * be read before the next wait begins.
 */
#include "automation/chromium/relay/relay_endpoint_windows.h"

#include <sddl.h>

#include "automation/chromium/devtools/chromium_failure.h"
#include "automation/chromium/relay/relay_texts.h"
#include "automation/chromium/relay/stable_key.h"
#include "automation/chromium/windows/process_user_windows.h"
#include "base/text_encoding.h"
#include "win32/win32_text.h"

namespace kobalist::relay {
namespace {

constexpr DWORD kBufferSize = 1 << 16;
// How long a client waits for an instance when all are busy (another client just took one).
constexpr DWORD kBusyWaitMilliseconds = 2000;

std::string NameText(const std::wstring& name) { return ToUtf8(FromWide(name)); }

[[noreturn]] void Fail(FailureKind kind, const std::string& doing, DWORD error) {
  throw ChromiumFailure(kind, doing, ToUtf8(SystemErrorText(error)));
}

// A self-relative security descriptor whose protected DACL lets this process's user alone
// do anything with the pipe.
std::vector<BYTE> ThisUserOnly(const std::wstring& pipeName) {
  std::optional<std::vector<BYTE>> user = ProcessUser(GetCurrentProcess());
  wchar_t* sid = nullptr;
  if (!user || !ConvertSidToStringSidW(UserSid(*user), &sid)) {
    Fail(FailureKind::kSystemRefused, relay_texts::PipeNotOpened(NameText(pipeName)),
         GetLastError());
  }
  // D:P is a DACL that inherits nothing, and its single entry allows (A) generic all (GA) to the
  // SID. For S-1-5-18 the text is D:P(A;;GA;;;S-1-5-18). A user without an entry gets no access.
  const std::wstring sddl = L"D:P(A;;GA;;;" + std::wstring(sid) + L")";
  LocalFree(sid);
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    Fail(FailureKind::kSystemRefused, relay_texts::PipeNotOpened(NameText(pipeName)),
         GetLastError());
  }
  // A self-relative descriptor holds offsets instead of pointers, so its bytes stay valid when
  // copied into the vector and the system's block can be freed.
  const BYTE* bytes = static_cast<const BYTE*>(descriptor);
  std::vector<BYTE> copy(bytes, bytes + GetSecurityDescriptorLength(descriptor));
  LocalFree(descriptor);
  return copy;
}

}  // namespace

std::string RelayKeyForProfile(const std::string& profileDir) {
  const std::wstring given = WideFromUtf8(profileDir);
  // With no buffer the call returns the size including the terminator, with one it returns the
  // length without it. A full path of 9 characters gives 10, then 9, so length < path.size() means
  // success. On failure the given spelling is used.
  std::wstring path(GetFullPathNameW(given.c_str(), 0, nullptr, nullptr), L'\0');
  const DWORD length =
      path.empty()
          ? 0
          : GetFullPathNameW(given.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
  path = length > 0 && length < path.size() ? path.substr(0, length) : given;
  for (wchar_t& unit : path) {
    if (unit == L'/') unit = L'\\';
  }
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  // Case is folded last, so C:/Data/P/ and c:\data\P both reach StableKey as c:\data\p. The size
  // limit of 3 above keeps the backslash of a root such as C:\.
  CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
  return StableKey(NameText(path));
}

RelayAddress RelayAddressForProfile(const std::string& profileDir) {
  return RelayAddressAt(L"\\\\.\\pipe\\kobalist-browser-" +
                        WideFromUtf8(RelayKeyForProfile(profileDir)));
}

RelayAddress RelayAddressAt(const std::wstring& pipeName) { return {pipeName}; }

// The event is manual-reset and starts unsignalled, so testing it in Accept does not consume the
// signal. Listen checks that it was created.
RelayListener::RelayListener(RelayAddress address, std::vector<BYTE> securityDescriptor)
    : address_(std::move(address)),
      securityDescriptor_(std::move(securityDescriptor)),
      connected_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  overlapped_.hEvent = connected_.get();
}

RelayListener::~RelayListener() {
  // The pending wait writes into overlapped_: it must have ended before overlapped_ goes.
  if (waiting_.valid() && CancelIoEx(waiting_.get(), &overlapped_)) {
    DWORD transferred = 0;
    // CancelIoEx only requests the cancellation; TRUE blocks here until the wait has really ended.
    GetOverlappedResult(waiting_.get(), &overlapped_, &transferred, TRUE);
  }
  // Members are destroyed in reverse order, which would close connected_ before the pipe that
  // signals it.
  waiting_.Reset();
}

std::unique_ptr<RelayListener> RelayListener::Listen(const RelayAddress& address) {
  std::unique_ptr<RelayListener> listener(
      new RelayListener(address, ThisUserOnly(address.pipeName)));
  if (!listener->connected_.valid()) {
    Fail(FailureKind::kSystemRefused, relay_texts::PipeNotOpened(NameText(address.pipeName)),
         GetLastError());
  }
  listener->WaitForClient(true);
  // WaitForClient leaves waiting_ invalid only when the name is already held; its other failures
  // throw.
  if (!listener->waiting_.valid()) return nullptr;
  return listener;
}

void RelayListener::WaitForClient(bool first) {
  SECURITY_ATTRIBUTES attributes{sizeof attributes, securityDescriptor_.data(), FALSE};
  const DWORD openMode =
      PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
  waiting_ = UniqueHandle(
      CreateNamedPipeW(address_.pipeName.c_str(), openMode,
                       PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                       PIPE_UNLIMITED_INSTANCES, kBufferSize, kBufferSize, 0, &attributes));
  if (!waiting_.valid()) {
    const DWORD error = GetLastError();
    // The first instance is the lock: another relay's pipe of that name refuses it.
    if (first && (error == ERROR_ACCESS_DENIED || error == ERROR_PIPE_BUSY)) return;
    Fail(FailureKind::kSystemRefused, relay_texts::PipeNotOpened(NameText(address_.pipeName)),
         error);
  }
  // The event is still set from the previous client. Resetting it after ConnectNamedPipe could
  // erase the signal of a client that had just arrived.
  ResetEvent(connected_.get());
  if (ConnectNamedPipe(waiting_.get(), &overlapped_)) return;
  switch (const DWORD error = GetLastError()) {
    case ERROR_IO_PENDING:
      return;
    case ERROR_PIPE_CONNECTED:  // the client came before the wait began
      // No wait is pending in this case, so nothing else would signal the event and Accept would
      // never see the client.
      SetEvent(connected_.get());
      return;
    default:
      Fail(FailureKind::kSystemRefused, relay_texts::PipeNotOpened(NameText(address_.pipeName)),
           error);
  }
}

UniqueHandle RelayListener::Accept() {
  if (WaitForSingleObject(connected_.get(), 0) != WAIT_OBJECT_0) return {};
  DWORD transferred = 0;
  const bool connected = GetOverlappedResult(waiting_.get(), &overlapped_, &transferred, FALSE) ||
                         GetLastError() == ERROR_PIPE_CONNECTED;
  UniqueHandle client = std::move(waiting_);
  // The accepted handle is still open here, so the pipe keeps at least one handle throughout and
  // its name, which is the lock, is not released. Doing this before the user check also leaves an
  // instance waiting when the client is refused.
  WaitForClient(false);
  if (!connected) return {};
  ULONG clientPid = 0;
  if (!GetNamedPipeClientProcessId(client.get(), &clientPid) || !RunsAsThisUser(clientPid)) {
    DisconnectNamedPipe(client.get());
    return {};
  }
  return client;
}

std::optional<RelayPeer> ConnectToRelay(const RelayAddress& address) {
  const std::string name = NameText(address.pipeName);
  // A successful WaitNamedPipeW reserves nothing: another client may take the instance first, so
  // the open is tried again.
  for (;;) {
    // Identification only: the relay may learn who we are, never act as us.
    UniqueHandle pipe(CreateFileW(address.pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                  nullptr, OPEN_EXISTING,
                                  SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
    if (!pipe.valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND) return std::nullopt;
      // If the pipe vanishes during the wait, the next open reports ERROR_FILE_NOT_FOUND and the
      // result is nullopt. A wait that times out falls through to Fail with ERROR_PIPE_BUSY.
      if (error == ERROR_PIPE_BUSY &&
          (WaitNamedPipeW(address.pipeName.c_str(), kBusyWaitMilliseconds) ||
           GetLastError() == ERROR_FILE_NOT_FOUND)) {
        continue;
      }
      Fail(FailureKind::kApplicationUnavailable, relay_texts::NotConnected(name), error);
    }
    ULONG serverPid = 0;
    if (!GetNamedPipeServerProcessId(pipe.get(), &serverPid)) {
      Fail(FailureKind::kApplicationUnavailable, relay_texts::NotConnected(name), GetLastError());
    }
    // Checked before the pipe is handed out, so no message goes to another user's process; the
    // throw closes the handle.
    if (!RunsAsThisUser(serverPid)) {
      throw ChromiumFailure(FailureKind::kSystemRefused, relay_texts::NotConnecting(name),
                            relay_texts::kAnsweredByOtherUser);
    }
    return RelayPeer{std::move(pipe), serverPid};
  }
}

}  // namespace kobalist::relay
