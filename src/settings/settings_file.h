#pragma once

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

// "kobalist.ini" in the folder of the running executable, whatever the working folder.
// Throws OperationFailure when the executable's path cannot be read.
std::u16string SettingsFilePath();

}  // namespace kobalist
