#include "settings/settings_lists.h"

#include <array>
#include <exception>
#include <filesystem>
#include <optional>

#include "base/number_text.h"
#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "settings/settings_file.h"
#include "settings/settings_values.h"

namespace kobalist {
namespace {

using Text = SettingsTarget::Text;

// One key of the settings file and the window value that it keeps.
struct SettingsEntry {
  const char16_t* section;
  const char16_t* key;
  // The value as the file keeps it; nullopt when it has no stored form.
  std::optional<std::u16string> (*stored)(const SettingsTarget&);
  // Gives the window the stored text; a text that does not convert changes nothing.
  void (*restore)(SettingsTarget&, const std::u16string&);
};

template <float (SettingsTarget::*Get)() const, void (SettingsTarget::*Set)(float)>
constexpr SettingsEntry PositionEntry(const char16_t* key) {
  return {u"LOCATION", key,
          [](const SettingsTarget& window) { return SingleText((window.*Get)()); },
          [](SettingsTarget& window, const std::u16string& text) {
            if (std::optional<float> twips = SingleFromText(text)) (window.*Set)(*twips);
          }};
}

template <Text kWhich>
constexpr SettingsEntry TextEntry(const char16_t* key) {
  return {u"Data", key,
          [](const SettingsTarget& window) {
            return std::optional<std::u16string>(window.GetText(kWhich));
          },
          [](SettingsTarget& window, const std::u16string& text) { window.SetText(kWhich, text); }};
}

constexpr SettingsEntry kCheck1Entry = {
    u"Data", u"Check1",
    [](const SettingsTarget& window) {
      return std::optional<std::u16string>(IntegerText(window.Check1()));
    },
    [](SettingsTarget& window, const std::u16string& text) {
      if (std::optional<int16_t> state = Check1StateFromText(text)) window.SetCheck1(*state);
    }};

constexpr std::array kEntries = {
    PositionEntry<&SettingsTarget::Left, &SettingsTarget::SetLeft>(u"LEFT"),
    PositionEntry<&SettingsTarget::Top, &SettingsTarget::SetTop>(u"TOP"),
    PositionEntry<&SettingsTarget::Width, &SettingsTarget::SetWidth>(u"WIDTH"),
    PositionEntry<&SettingsTarget::Height, &SettingsTarget::SetHeight>(u"HEIGHT"),
    TextEntry<Text::kKaisi>(u"Kaisi"),
    TextEntry<Text::kSaishu>(u"Saishu"),
    TextEntry<Text::kExeFile>(u"exeFILE"),
    TextEntry<Text::kKugurisagaku>(u"kugurisagaku"),
    TextEntry<Text::kKugurichi>(u"kugurichi"),
    kCheck1Entry,
    TextEntry<Text::kCombo1>(u"Combo1"),
    TextEntry<Text::kLabel1>(u"Label1"),
};

}  // namespace

// Resume-on-error: a window that refuses a value, or cannot give one, throws; only that
// step is lost.
void RestoreSettings(SettingsTarget& window, const std::u16string& iniPath) {
  if (iniPath.empty()) return;
  for (const SettingsEntry& entry : kEntries) {
    try {
      entry.restore(window, GetINIValue(entry.key, entry.section, iniPath));
    } catch (const std::exception&) {
    }
  }
}

void SaveSettings(const SettingsTarget& window, const std::u16string& iniPath) {
  if (iniPath.empty()) return;
  // The per-user place comes into being at the first save; a folder that cannot be made
  // shows as the writes failing.
  std::error_code ignored;
  std::filesystem::create_directories(PathFromUtf8(ToUtf8(iniPath)).parent_path(), ignored);
  for (const SettingsEntry& entry : kEntries) {
    try {
      if (std::optional<std::u16string> text = entry.stored(window)) {
        SetINIValue(*text, entry.key, entry.section, iniPath);
      }
    } catch (const std::exception&) {
    }
  }
}

}  // namespace kobalist
