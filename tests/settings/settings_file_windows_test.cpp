/*
 * Checks that SetINIValue refuses a file with the Windows read-only attribute, and leaves its
 * bytes alone and no temporary file beside it.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "settings_file_fixture.h"

namespace kobalist {
namespace {

TEST_F(SettingsFileTest, ReadOnlyFileIsNotReplaced) {
  Put("[Data]\r\nK=1\r\n");
  const std::wstring path = folder_.Path("kobalist.ini").wstring();
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));

  EXPECT_FALSE(SetINIValue(u"2", u"K", u"Data", ini_));
  EXPECT_EQ(Bytes(), "[Data]\r\nK=1\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.Root()), {}), 1);
  // Windows can refuse to delete a read-only file, which would hinder the fixture's cleanup.
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace kobalist
