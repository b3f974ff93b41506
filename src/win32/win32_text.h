#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kobalist {

// Our UTF-16 text as the Windows API's wide characters, and back; the units are the same.
std::wstring WideText(std::u16string_view text);
std::u16string FromWide(std::wstring_view text);
// A UTF-8 path or name as the API's wide characters.
std::wstring WideFromUtf8(std::string_view text);

// The system's description of an error code (GetLastError) or an HRESULT, with the code
// itself: "アクセスが拒否されました。 (0x80070005)". Codes the system has no text for give
// the code alone.
std::u16string SystemErrorText(DWORD error);
std::u16string HresultText(HRESULT result);

}  // namespace kobalist
