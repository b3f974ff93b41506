#pragma once

#include <string>
#include <vector>

// What of the browser's start differs by platform; chromium_browser.cpp holds the rest.
namespace kobalist {

// The browser program to start, as a path. chosen is a program name or path; on Windows also
// "edge" or "chrome". Empty: on Linux the first of chromium, chromium-browser, google-chrome
// on PATH; on Windows the choice in the KOBALIST_BROWSER environment variable, and without
// one Microsoft Edge, else Google Chrome. Throws OperationFailure naming what was looked for
// when there is none.
std::string FindBrowserProgram(const std::string& chosen);

// The browser's name as its user knows it, told by its program's file name: "Microsoft
// Edge", "Google Chrome", "Chromium"; the file's own name for any other.
std::string BrowserDisplayName(const std::string& executable);

// The arguments this platform adds to every browser start of this process.
std::vector<std::string> PlatformBrowserArguments();

}  // namespace kobalist
