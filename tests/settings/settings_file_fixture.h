#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "settings/settings_file.h"
#include "settings_test_folder.h"

namespace kobalist {

// A settings file "kobalist.ini" in a fresh folder.
class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsTestFolder folder_;
  std::u16string ini_ = folder_.IniName("kobalist.ini");

  void Put(std::string_view bytes) { folder_.Put("kobalist.ini", bytes); }
  std::string Bytes() { return folder_.Bytes("kobalist.ini"); }
};

}  // namespace kobalist
