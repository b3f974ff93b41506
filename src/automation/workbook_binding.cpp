#include "automation/workbook_binding.h"

#include <optional>
#include <utility>

#include "automation/automation_texts.h"
#include "automation/binding_step.h"
#include "automation/spreadsheet_port.h"
#include "base/number_text.h"
#include "base/operation_failure.h"
#include "run/spreadsheet_cell_name.h"

namespace kobalist {

// The binding's three members, as far as its steps set them, serving as the run's
// RowSource. Without a worksheet every call fails.
class WorkbookBinding::BoundWorksheet : public RowSource {
 public:
  // The failure text is built before the read because Worksheet needs it to say what could not be
  // done; it goes unused when a worksheet is bound.
  CellValue ReadCell(int32_t row, int column) override {
    return Worksheet(automation_texts::CellUnreadable(SpreadsheetCellName(row, column)))
        .ReadValue(row, column);
  }

  std::vector<CellValue> ReadCells(int32_t row, std::span<const int> columns) override {
    return Worksheet(automation_texts::CellUnreadable(SpreadsheetCellNames(row, columns)))
        .ReadRowValues(row, columns);
  }

  void MarkRow(int32_t row) override {
    SpreadsheetWorksheet& worksheet = Worksheet(automation_texts::RowUnmarkable(IntegerText(row)));
    worksheet.PaintRowRed(row, 1, 5);
  }

  // Members are destroyed in reverse order of declaration, so the worksheet is released before its
  // workbook, and the workbook before its application.
  std::unique_ptr<SpreadsheetApplication> application;
  std::unique_ptr<SpreadsheetWorkbook> workbook;
  std::unique_ptr<SpreadsheetWorksheet> worksheet;
  // Why the worksheet stayed unset, when a step said so.
  std::optional<OperationFailure> unboundCause;

 private:
  // The gate for all three row operations: gives the bound worksheet, or throws
  // kWorkbookUnavailable with whatFails worked into the text and the recorded cause, if there is
  // one, attached as the underlying failure.
  SpreadsheetWorksheet& Worksheet(const std::u16string& whatFails) const {
    if (worksheet) return *worksheet;
    std::u16string doing = automation_texts::WorksheetUnbound(whatFails);
    if (!unboundCause) throw OperationFailure(FailureKind::kWorkbookUnavailable, std::move(doing));
    throw OperationFailure(FailureKind::kWorkbookUnavailable, std::move(doing), *unboundCause);
  }
};

WorkbookBinding::WorkbookBinding(SpreadsheetPlatform& spreadsheets) : spreadsheets_(spreadsheets) {}

std::unique_ptr<RowSource> WorkbookBinding::BindWorkbook(const std::u16string& filePath,
                                                         StatusDisplay& status) {
  return Bind(filePath, status, RunningWorkbook::kActive);
}

// The returned binding is dropped at once; what remains is the effect in the application. A run
// binds afresh through BindWorkbook.
void WorkbookBinding::BindChosenWorkbook(const std::u16string& path, StatusDisplay& status) {
  Bind(path, status, RunningWorkbook::kByFile);
}

std::unique_ptr<WorkbookBinding::BoundWorksheet> WorkbookBinding::Bind(
    const std::u16string& path, StatusDisplay& status, RunningWorkbook runningWorkbook) {
  auto binding = std::make_unique<BoundWorksheet>();
  std::optional<OperationFailure>& cause = binding->unboundCause;
  // No cause is passed here: a failed attach is treated like no running application and leads to a
  // launch.
  AttemptStep([&] { binding->application = spreadsheets_.Attach(); });

  const bool launchBranch = !binding->application;
  if (launchBranch) {
    status.ShowStatus(automation_texts::kLaunchingSpreadsheetStatus);
    AttemptStep([&] { binding->application = spreadsheets_.Launch(); }, &cause);
    if (binding->application) {
      AttemptStep([&] { binding->workbook = binding->application->Open(path); }, &cause);
    }
  } else if (runningWorkbook == RunningWorkbook::kActive) {
    AttemptStep([&] { binding->workbook = binding->application->ActiveWorkbook(); }, &cause);
  } else {
    AttemptStep([&] { binding->workbook = binding->application->WorkbookByFile(path); }, &cause);
  }

  // A step is tried only if its predecessor succeeded, so at most one of the steps given cause can
  // fail, and the recorded cause is the one that left the worksheet unset.
  if (binding->workbook) {
    AttemptStep([&] { binding->worksheet = binding->workbook->FirstWorksheet(); }, &cause);
  }
  // Activating and showing are extras: their failures are not recorded, because the worksheet
  // stays bound and readable without them. The application is shown even when no workbook was
  // obtained.
  if (binding->worksheet) AttemptStep([&] { binding->worksheet->Activate(); });
  if (binding->application) AttemptStep([&] { binding->application->MakeVisible(); });
  if (launchBranch) status.ShowStatus(u"");
  return binding;
}

}  // namespace kobalist
