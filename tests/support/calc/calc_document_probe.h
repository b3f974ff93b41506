#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "automation/calc/calc_platform.h"

namespace kobalist {

namespace calc {
class OfficeConnection;
}

// One cell of a workbook that LibreOffice builds for a test: a number, a text, or a
// formula ("=1/0"), with a number format code ("YYYY/MM/DD") when not empty.
struct ProbeCell {
  enum class Kind { kNumber, kText, kFormula };
  int32_t row;
  int column;
  Kind kind;
  std::u16string content;
  std::u16string formatCode;
};

// Test support, never used by the program: looks at and changes the documents of the
// office that a CalcPlatform with the same options talks to, on a connection of its own.
// Documents are named by their file path; the first sheet is meant. Every operation
// throws OperationFailure.
class CalcDocumentProbe {
 public:
  struct Fill {
    uint32_t color;
    bool transparent;
    friend bool operator==(const Fill&, const Fill&) = default;
  };

  // Throws OperationFailure when no office listens on the options' pipe.
  explicit CalcDocumentProbe(const CalcPlatformOptions& options);
  ~CalcDocumentProbe();

  // How many copies of the file the office has loaded.
  int LoadedCopies(const std::u16string& path);
  // How many documents the office has loaded, whatever their files.
  int LoadedDocuments();
  // The cell's background: CellBackColor and IsCellBackgroundTransparent.
  Fill CellFill(const std::u16string& path, int32_t row, int column);
  // The cell's shown text and its number format code, which a paint must leave alone.
  std::u16string CellShownText(const std::u16string& path, int32_t row, int column);
  std::u16string CellFormatCode(const std::u16string& path, int32_t row, int column);
  bool IsModified(const std::u16string& path);
  // Inserts a sheet after the first one, makes it the active sheet of the view and the
  // document the current one.
  void ShowNewSecondSheet(const std::u16string& path);
  // The position of the view's active sheet, 0 for the first.
  int ActiveSheetIndex(const std::u16string& path);
  // Protects the first sheet without a password; gives the sheet's name.
  std::u16string ProtectFirstSheet(const std::u16string& path);
  void SetCellNumber(const std::u16string& path, int32_t row, int column, double value);
  // Loads the file (a second time when already loaded) and makes it the current document.
  void LoadAndActivate(const std::u16string& path);
  // Closes every document of the office without saving.
  void CloseAll();
  // Builds a one-sheet workbook and stores it at path with the export filter
  // ("MS Excel 97", "Calc MS Excel 2007 XML", "calc8"); the document is then closed.
  void CreateWorkbook(const std::u16string& path, const std::string& filterName,
                      const std::vector<ProbeCell>& cells);

 private:
  std::shared_ptr<calc::OfficeConnection> connection_;
};

}  // namespace kobalist
