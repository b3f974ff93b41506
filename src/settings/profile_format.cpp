#include "settings/profile_format.h"

#include <vector>

#include "settings/cp932.h"

namespace kobalist {
namespace {

// A Windows profile read fills a buffer of 255 characters, the last one its NUL.
constexpr size_t kMaxValueBytes = 254;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::u16string_view kBlanks = u" \t";

struct ProfileLine {
  enum class Kind { kOther, kSectionHead, kKey };
  std::string_view text;  // without its line end
  std::string_view end;   // empty only on a last line that has none
  Kind kind = Kind::kOther;
  std::u16string name;          // section or key name, blanks dropped
  std::string_view valueBytes;  // key lines: everything after the first "="
};

struct ProfileDocument {
  std::string_view bom;
  std::vector<ProfileLine> lines;
};

// Where a key stands or would go. lastKey is the section's last key line, or its head.
struct KeyPlace {
  std::optional<size_t> section;
  std::optional<size_t> key;
  size_t lastKey = 0;
};

std::u16string Trimmed(std::u16string_view text) {
  size_t first = text.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) return {};
  return std::u16string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::u16string_view BeforeNul(std::u16string_view text) { return text.substr(0, text.find(u'\0')); }

// Letters of the code page that have a small form, as Windows compares names.
char16_t FoldCase(char16_t c) {
  struct CapitalRange {
    char16_t first;
    char16_t last;
    char16_t toSmall;
  };
  static constexpr CapitalRange kCapitals[] = {
      {u'A', u'Z', 0x20},     {0xFF21, 0xFF3A, 0x20}, {0x0391, 0x03A9, 0x20},
      {0x0410, 0x042F, 0x20}, {0x0401, 0x0401, 0x50}, {0x2160, 0x216F, 0x10},
  };
  for (const CapitalRange& range : kCapitals) {
    if (c >= range.first && c <= range.last) return static_cast<char16_t>(c + range.toSmall);
  }
  return c;
}

bool SameName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

// The name as it reads back from the file.
std::u16string StoredName(std::u16string_view name) {
  return Trimmed(DecodeCp932(EncodeCp932(BeforeNul(name))));
}

ProfileLine ParseLine(std::string_view text, std::string_view end) {
  ProfileLine line;
  line.text = text;
  line.end = end;
  std::u16string decoded;
  size_t equalsAt = std::u16string::npos;
  size_t valueStart = 0;
  size_t lastClose = std::u16string::npos;
  for (size_t pos = 0; pos < text.size();) {
    Cp932Char c = ReadCp932Char(text.substr(pos));
    pos += c.length;
    if (c.unit == u'=' && equalsAt == std::u16string::npos) {
      equalsAt = decoded.size();
      valueStart = pos;
    }
    if (c.unit == u']') lastClose = decoded.size();
    decoded += c.unit;
  }
  size_t first = decoded.find_first_not_of(kBlanks);
  if (first == std::u16string::npos || decoded[first] == u';') return line;
  if (decoded[first] == u'[' && lastClose != std::u16string::npos) {
    line.kind = ProfileLine::Kind::kSectionHead;
    line.name = Trimmed(std::u16string_view(decoded).substr(first + 1, lastClose - first - 1));
  } else if (equalsAt != std::u16string::npos) {
    line.kind = ProfileLine::Kind::kKey;
    line.name = Trimmed(std::u16string_view(decoded).substr(0, equalsAt));
    line.valueBytes = text.substr(valueStart);
  }
  return line;
}

// Line ends are sought character by character: a double-byte character's second byte is
// never CR or LF, but it may be "[", "\", "]" and the like, which only decoding tells apart.
ProfileDocument ParseDocument(std::string_view file) {
  ProfileDocument document;
  if (file.starts_with(kUtf8Bom)) {
    document.bom = file.substr(0, kUtf8Bom.size());
    file.remove_prefix(kUtf8Bom.size());
  }
  size_t start = 0;
  for (size_t pos = 0; pos < file.size();) {
    Cp932Char c = ReadCp932Char(file.substr(pos));
    if (c.unit != u'\r' && c.unit != u'\n') {
      pos += c.length;
      continue;
    }
    size_t endLength = c.unit == u'\r' && file.substr(pos + 1).starts_with('\n') ? 2 : 1;
    document.lines.push_back(
        ParseLine(file.substr(start, pos - start), file.substr(pos, endLength)));
    pos += endLength;
    start = pos;
  }
  if (start < file.size()) document.lines.push_back(ParseLine(file.substr(start), {}));
  return document;
}

KeyPlace FindKey(const std::vector<ProfileLine>& lines, std::u16string_view section,
                 std::u16string_view key) {
  KeyPlace place;
  for (size_t i = 0; i < lines.size(); ++i) {
    const ProfileLine& line = lines[i];
    if (line.kind == ProfileLine::Kind::kSectionHead) {
      if (place.section) break;
      if (SameName(line.name, section)) place.section = place.lastKey = i;
    } else if (place.section && line.kind == ProfileLine::Kind::kKey) {
      if (SameName(line.name, key)) {
        place.key = i;
        break;
      }
      place.lastKey = i;
    }
  }
  return place;
}

// Two walks over the characters, so that a huge line costs no more than its own bytes.
std::u16string ReadValue(std::string_view bytes) {
  size_t begin = bytes.size();  // first non-blank character
  size_t lastStart = 0;         // last non-blank character
  size_t end = 0;
  char16_t firstUnit = u'\0';
  char16_t lastUnit = u'\0';
  for (size_t pos = 0; pos < bytes.size();) {
    Cp932Char c = ReadCp932Char(bytes.substr(pos));
    if (c.unit != u' ' && c.unit != u'\t') {
      if (begin == bytes.size()) {
        begin = pos;
        firstUnit = c.unit;
      }
      lastStart = pos;
      lastUnit = c.unit;
      end = pos + c.length;
    }
    pos += c.length;
  }
  if (begin == bytes.size()) return {};
  if ((firstUnit == u'"' || firstUnit == u'\'') && lastUnit == firstUnit && lastStart > begin) {
    ++begin;  // a quote is one byte
    end = lastStart;
  }
  std::u16string value;
  for (size_t pos = begin; pos < end;) {
    Cp932Char c = ReadCp932Char(bytes.substr(pos, end - pos));
    if (c.unit == u'\0' || pos + c.length - begin > kMaxValueBytes) break;
    value += c.unit;
    pos += c.length;
  }
  return value;
}

bool HoldsLineEnd(std::u16string_view text) {
  return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

bool CanStoreKey(std::u16string_view key) {
  return !HoldsLineEnd(key) && key.find(u'=') == std::u16string_view::npos &&
         !key.starts_with(u'[') && !key.starts_with(u';');
}

std::u16string OnOneLine(std::u16string_view value) {
  std::u16string line(value);
  for (char16_t& c : line) {
    if (c == u'\r' || c == u'\n') c = u' ';
  }
  return line;
}

}  // namespace

std::optional<std::u16string> ReadProfileValue(std::string_view file, std::u16string_view section,
                                               std::u16string_view key) {
  ProfileDocument document = ParseDocument(file);
  KeyPlace place = FindKey(document.lines, StoredName(section), StoredName(key));
  if (!place.key) return std::nullopt;
  return ReadValue(document.lines[*place.key].valueBytes);
}

std::optional<std::string> WriteProfileValue(std::string_view file, std::u16string_view section,
                                             std::u16string_view key, std::u16string_view value) {
  std::u16string sectionName = StoredName(section);
  std::u16string keyName = StoredName(key);
  if (HoldsLineEnd(sectionName) || !CanStoreKey(keyName)) return std::nullopt;
  std::string keyLine = EncodeCp932(keyName) + "=" + EncodeCp932(OnOneLine(BeforeNul(value)));
  keyLine += kLineEnd;

  ProfileDocument document = ParseDocument(file);
  KeyPlace place = FindKey(document.lines, sectionName, keyName);
  std::string written(document.bom);
  written.reserve(file.size() + keyLine.size() + sectionName.size() * 2 + 4);
  for (size_t i = 0; i < document.lines.size(); ++i) {
    const ProfileLine& line = document.lines[i];
    if (place.key == i) {
      written += keyLine;
      continue;
    }
    bool keyFollows = !place.key && place.section && place.lastKey == i;
    bool sectionFollows = !place.section && i + 1 == document.lines.size();
    written += line.text;
    // Only a last line lacks an end; it needs one when something new follows it.
    written += line.end.empty() && (keyFollows || sectionFollows) ? kLineEnd : line.end;
    if (keyFollows) written += keyLine;
  }
  if (!place.section) {
    written += "[" + EncodeCp932(sectionName) + "]";
    written += kLineEnd;
    written += keyLine;
  }
  return written;
}

}  // namespace kobalist
