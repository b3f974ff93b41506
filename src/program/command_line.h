#pragma once

#include <string>
#include <vector>

namespace kobalist {

// What the program's arguments ask for. The program takes no other options: its settings
// are the window's.
enum class CommandLineRequest { kRun, kHelp, kVersion, kUnknownOption };

// argv without the program's name. "--help", "-h" and "/?" ask for the usage, "--version" for
// the version; no argument runs the window; anything else is unknown.
CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments);

// The usage text, in Japanese and English, and the version line ("Kobalist 1.0.0").
std::string UsageText();
std::string VersionText();

}  // namespace kobalist
