/*
 * Reads a fixture file into an in-memory workbook and converts its cells to and from what an
 * automation client sees. Loading splits each line at tabs and parses every field by its type
 * letter. The later conversions work from the stored type, which decides whether the number or the
 * text of a cell counts.
 */
#include "standin_book.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <fstream>
#include <sstream>

namespace kobalist::standin {
namespace {

// Excel's error value #N/A as an automation client receives it.
constexpr SCODE kNotAvailable = static_cast<SCODE>(0x800A07FA);

// UTF-8 never needs fewer bytes than UTF-16 needs units, so a buffer of the input's size is enough
// and is then cut to the real length. Empty input and a failed conversion both give an empty
// string.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size(), L'\0');
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                   wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return wide;
}

// A field without a letter and colon, or with an unknown letter, stays blank. "t:" is different:
// it gives a text cell with an empty string.
StandInCell ParseCell(const std::wstring& field) {
  StandInCell cell;
  if (field.size() < 2 || field[1] != L':') return cell;
  const std::wstring body = field.substr(2);
  switch (field[0]) {
    case L'n':
      cell.type = VT_R8;
      cell.number = std::wcstod(body.c_str(), nullptr);
      break;
    case L'c':
      cell.type = VT_CY;
      cell.number = std::wcstod(body.c_str(), nullptr);
      break;
    case L't':
      cell.type = VT_BSTR;
      cell.text = body;
      break;
    case L'b':
      cell.type = VT_BOOL;
      cell.number = body == L"TRUE" ? 1 : 0;
      break;
    case L'd':
      cell.type = VT_DATE;
      // Parsing stops at the bar, so "45366|2024/03/15" gives the serial 45366, and the text after
      // the bar is what the cell shows.
      cell.number = std::wcstod(body.c_str(), nullptr);
      cell.text = body.substr(body.find(L'|') + 1);
      break;
    case L'e':
      cell.type = VT_ERROR;
      cell.text = body;
      break;
  }
  return cell;
}

}  // namespace

std::optional<StandInBook> LoadStandInBook(const std::wstring& path) {
  std::ifstream file(path.c_str(), std::ios::binary);
  if (!file) return std::nullopt;
  StandInBook book;
  book.fullPath = path;
  book.name = path.substr(path.find_last_of(L"\\/") + 1);
  std::string line;
  for (int row = 1; std::getline(file, line); ++row) {
    // The file is opened in binary mode, so the carriage return of a Windows line ending is still
    // there and would otherwise become part of the last cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::wstringstream fields(Wide(line));
    std::wstring field;
    for (int column = 1; std::getline(fields, field, L'\t'); ++column) {
      StandInCell cell = ParseCell(field);
      // Blank fields are not stored but still advance the column, so later cells keep their place.
      if (cell.type != VT_EMPTY) book.sheets[0].cells[{row, column}] = cell;
    }
  }
  return book;
}

// Any earlier content of value is overwritten without being freed. For a text cell the caller
// receives a new BSTR and must release it, as with VariantClear.
void CellValueVariant(const StandInCell& cell, VARIANT* value) {
  VariantInit(value);
  value->vt = cell.type;
  switch (cell.type) {
    case VT_R8:
      value->dblVal = cell.number;
      break;
    case VT_CY:
      // Currency is scaled by 10,000: 1980.5 is stored as 19805000.
      value->cyVal.int64 = static_cast<LONGLONG>(cell.number * 10000);
      break;
    case VT_BSTR:
      value->bstrVal = SysAllocStringLen(cell.text.data(), static_cast<UINT>(cell.text.size()));
      break;
    case VT_BOOL:
      value->boolVal = cell.number != 0 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_DATE:
      value->date = cell.number;
      break;
    case VT_ERROR:
      value->scode = kNotAvailable;
      break;
  }
}

std::wstring CellShownText(const StandInCell& cell) {
  wchar_t number[64];
  switch (cell.type) {
    case VT_R8:
      std::swprintf(number, 64, L"%.15g", cell.number);
      return number;
    case VT_CY:
      std::swprintf(number, 64, L"\u00A5%.0f", cell.number);
      return number;
    case VT_BOOL:
      return cell.number != 0 ? L"TRUE" : L"FALSE";
    case VT_EMPTY:
      return L"";
    default:
      return cell.text;
  }
}

// Strings are taken first, because VariantChangeType would turn the text 0123 into the number 123.
// Other types become a plain number, so an integer 12 is stored as 12.0; what cannot be converted
// leaves the cell blank.
StandInCell CellFromVariant(const VARIANT& value) {
  StandInCell cell;
  VARIANT converted;
  VariantInit(&converted);
  if (value.vt == VT_BSTR) {
    cell.type = VT_BSTR;
    cell.text.assign(value.bstrVal, SysStringLen(value.bstrVal));
  } else if (value.vt != VT_EMPTY &&
             SUCCEEDED(VariantChangeType(&converted, const_cast<VARIANT*>(&value), 0, VT_R8))) {
    cell.type = VT_R8;
    cell.number = converted.dblVal;
  }
  return cell;
}

}  // namespace kobalist::standin
