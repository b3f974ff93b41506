#include "automation/com/excel_objects.h"

#include <objbase.h>

#include "automation/com/com_failure.h"
#include "automation/com/com_texts.h"
#include "automation/com/excel_cell_value.h"
#include "win32/win32_text.h"

namespace kobalist::com {
namespace {

constexpr int32_t kRedColorIndex = 3;
constexpr int32_t kSolidPattern = 1;  // xlSolid

}  // namespace

std::unique_ptr<SpreadsheetWorkbook> ExcelApplication::Open(const std::u16string& path) {
  return std::make_unique<ExcelWorkbook>(
      application_.GetObject(u"Workbooks").CallForObject(u"Open", Args(path)));
}

std::unique_ptr<SpreadsheetWorkbook> ExcelApplication::ActiveWorkbook() {
  // With no workbook open Excel gives no object, which GetObject turns into an OperationFailure.
  return std::make_unique<ExcelWorkbook>(application_.GetObject(u"ActiveWorkbook"));
}

std::unique_ptr<SpreadsheetWorkbook> ExcelApplication::WorkbookByFile(const std::u16string& path) {
  const std::u16string doing = com_texts::BindByFile(path);
  ComPtr<IBindCtx> context;
  HRESULT result = CreateBindCtx(0, context.Receive());
  if (FAILED(result)) ThrowComFailure(doing, result);
  ComPtr<IMoniker> moniker;
  result = CreateFileMoniker(WideText(path).c_str(), moniker.Receive());
  if (FAILED(result)) ThrowComFailure(doing, result);
  ComPtr<IDispatch> workbook;
  // This bypasses DispatchObject, so its busy retry loop does not apply: a failure here is thrown
  // at once.
  result = moniker->BindToObject(context.get(), nullptr, IID_IDispatch,
                                 reinterpret_cast<void**>(workbook.Receive()));
  if (FAILED(result)) ThrowComFailure(doing, result);
  // The path is written like a script's GetObject call, so later failures on this workbook show
  // how it was reached.
  return std::make_unique<ExcelWorkbook>(
      DispatchObject(std::move(workbook), u"GetObject(\"" + path + u"\")"));
}

void ExcelApplication::MakeVisible() { application_.Put(u"Visible", Variant(true)); }

std::unique_ptr<SpreadsheetWorksheet> ExcelWorkbook::FirstWorksheet() {
  // Excel counts from 1, so this is the leftmost worksheet; the empty member indexes the
  // collection through its default member.
  return std::make_unique<ExcelWorksheet>(
      workbook_.GetObject(u"Worksheets").GetObject(u"", Args(int32_t{1})));
}

void ExcelWorksheet::Activate() { worksheet_.Call(u"Activate"); }

CellValue ExcelWorksheet::ReadValue(int32_t row, int column) {
  const DispatchObject cell = Cell(row, column);
  const Variant value = cell.Get(u"Value");
  // The lambda borrows cell, which is fine because ExcelCellValue calls it, if at all, before
  // returning. It asks Excel for the text only when the value is neither empty, text nor number.
  return ExcelCellValue(value.get(), [&cell] {
    const Variant shown = cell.Get(u"Text");
    const VARIANT& text = shown.get();
    return text.vt == VT_BSTR && text.bstrVal != nullptr
               ? FromWide({text.bstrVal, SysStringLen(text.bstrVal)})
               : std::u16string();
  });
}

void ExcelWorksheet::PaintRowRed(int32_t row, int firstColumn, int lastColumn) {
  // Cells(row, first).Resize(1, width): the row's cells as one range, painted by one call per
  // property.
  const DispatchObject interior =
      Cell(row, firstColumn)
          .GetObject(u"Resize", Args(int32_t{1}, int32_t{lastColumn - firstColumn + 1}))
          .GetObject(u"Interior");
  interior.Put(u"ColorIndex", Variant(kRedColorIndex));
  interior.Put(u"Pattern", Variant(kSolidPattern));
}

DispatchObject ExcelWorksheet::Cell(int32_t row, int column) const {
  // Cells is fetched without arguments and then indexed, row first, which costs two calls to Excel
  // per cell.
  return worksheet_.GetObject(u"Cells").GetObject(u"", Args(row, int32_t{column}));
}

}  // namespace kobalist::com
