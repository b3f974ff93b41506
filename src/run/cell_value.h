#pragma once

#include <string>
#include <variant>

namespace kobalist {

// One workbook cell's value. `Other` stands for a truth value, a date or an error value;
// it keeps how the spreadsheet shows it, so a failure can quote the cell.
class CellValue {
 public:
  enum class Kind { kEmpty, kNumber, kText, kOther };

  CellValue() = default;  // empty

  static CellValue Empty() { return CellValue(); }
  static CellValue Number(double value) { return CellValue(value); }
  static CellValue Text(std::u16string text) { return CellValue(TextValue{std::move(text)}); }
  static CellValue Other(std::u16string shown) { return CellValue(OtherValue{std::move(shown)}); }

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  // REQUIRES: kind() == kNumber.
  double number() const { return std::get<double>(value_); }
  // REQUIRES: kind() == kText.
  const std::u16string& text() const { return std::get<TextValue>(value_).text; }
  // REQUIRES: kind() == kOther.
  const std::u16string& shown() const { return std::get<OtherValue>(value_).shown; }

  friend bool operator==(const CellValue&, const CellValue&) = default;

 private:
  struct EmptyValue {
    friend bool operator==(const EmptyValue&, const EmptyValue&) = default;
  };
  struct TextValue {
    std::u16string text;
    friend bool operator==(const TextValue&, const TextValue&) = default;
  };
  struct OtherValue {
    std::u16string shown;
    friend bool operator==(const OtherValue&, const OtherValue&) = default;
  };
  using Value = std::variant<EmptyValue, double, TextValue, OtherValue>;

  explicit CellValue(Value value) : value_(std::move(value)) {}

  Value value_ = EmptyValue{};
};

}  // namespace kobalist
