// libFuzzer target for the profile reader and writer: any file bytes, names and value.
// Besides running clean under the sanitizers, a write must change no line but the one it
// replaces or follows, and must read back the same as when written into an empty file.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/cp932.h"
#include "settings/profile_format.h"

namespace kobalist {
namespace {

std::u16string FuzzText(FuzzedDataProvider& data, size_t maxUnits) {
  std::u16string text(data.ConsumeIntegralInRange<size_t>(0, maxUnits), u'\0');
  for (char16_t& unit : text) unit = data.ConsumeIntegral<uint16_t>();
  return text;
}

std::u16string FuzzName(FuzzedDataProvider& data) {
  static const char16_t* const kNames[] = {u"Data", u"LOCATION", u"LEFT", u"表示",
                                           u"ソ",   u"ｄａｔａ", u"k"};
  if (data.ConsumeBool()) return FuzzText(data, 8);
  return kNames[data.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1)];
}

// Lines with their ends; a second byte of code page 932 is never CR or LF.
std::vector<std::string_view> RawLines(std::string_view file) {
  std::vector<std::string_view> lines;
  while (!file.empty()) {
    size_t end = file.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      end = file.size();
    } else {
      end += file.substr(end, 2) == "\r\n" ? 2 : 1;
    }
    lines.push_back(file.substr(0, end));
    file.remove_prefix(end);
  }
  return lines;
}

// A write replaces one line, or gives the last line an end and adds the key and maybe a head.
bool ChangesOnlyItsOwnLines(std::string_view before, std::string_view after) {
  std::vector<std::string_view> old = RawLines(before);
  std::vector<std::string_view> now = RawLines(after);
  size_t same = std::min(old.size(), now.size());
  size_t prefix = 0;
  while (prefix < same && old[prefix] == now[prefix]) ++prefix;
  size_t suffix = 0;
  while (prefix + suffix < same && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  return old.size() - prefix - suffix <= 1 && now.size() - prefix - suffix <= 3;
}

void Check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings_fuzz: %s\n", what);
  std::abort();
}

}  // namespace
}  // namespace kobalist

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  using namespace kobalist;
  FuzzedDataProvider data(bytes, size);
  std::u16string section = FuzzName(data);
  std::u16string key = FuzzName(data);
  std::u16string value = FuzzText(data, 300);
  std::string file = data.ConsumeRemainingBytesAsString();

  if (std::optional<std::u16string> read = ReadProfileValue(file, section, key)) {
    Check(EncodeCp932(*read).size() <= 254, "a read gives more than 254 bytes");
    Check(read->find(u'\0') == std::u16string::npos, "a read gives a NUL");
  }
  std::optional<std::string> written = WriteProfileValue(file, section, key, value);
  if (!written) return 0;
  Check(ChangesOnlyItsOwnLines(file, *written), "a write changes unrelated lines");
  std::optional<std::string> alone = WriteProfileValue("", section, key, value);
  Check(alone.has_value(), "names refused in one file but not in another");
  std::optional<std::u16string> readBack = ReadProfileValue(*written, section, key);
  Check(readBack.has_value() && readBack == ReadProfileValue(*alone, section, key),
        "a written value reads back differently");
  return 0;
}
