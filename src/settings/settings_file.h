#pragma once

#include <functional>
#include <string>

namespace kobalist {

// The settings file "kobalist.ini", one value per call; each call reads or rewrites the
// file by itself and keeps nothing. ININame is the file's path. Neither operation reports a
// failure other than through its result.

// The value of KEY in Section; "ERROR" when the file, the section or the key does not exist
// or the file cannot be read; the empty text for a key with an empty value. At most 254
// bytes of the file's code page 932 come back.
std::u16string GetINIValue(const std::u16string& KEY, const std::u16string& Section,
                           const std::u16string& ININame);

// Writes KEY=Value into Section, creating the file or the section as needed. The file is
// replaced whole or not at all: false leaves it as it was.
bool SetINIValue(const std::u16string& Value, const std::u16string& KEY,
                 const std::u16string& Section, const std::u16string& ININame);

// Where "kobalist.ini" is kept: in the folder of the running executable (whatever the
// working folder) when a kobalist.ini stands there already or the folder lets the user write,
// as for a copy run from a folder of its own; otherwise, as for an installed program, in the
// user's settings folder, which the first save makes. Throws OperationFailure when the place
// cannot be told.
std::u16string SettingsFilePath();

// The same choice over a given program folder and the user's settings folder (UTF-8), the
// latter looked up only when it is needed.
std::u16string SettingsFilePathFor(const std::string& programFolder,
                                   const std::function<std::string()>& userSettingsFolder);

}  // namespace kobalist
