#include "automation/workbook_binding.h"

#include <utility>

#include "automation/spreadsheet_cell_name.h"
#include "automation/spreadsheet_port.h"
#include "base/number_text.h"
#include "base/operation_failure.h"

namespace kobalist {

namespace {

constexpr char16_t kLaunchingStatus[] = u"Excelファイルを起動中・・・";

// Runs one binding step. A failing step passes in silence; its description is kept as
// the cause of an unbound worksheet when the step was on the way to it.
template <typename Step>
void Attempt(Step&& step, std::u16string* cause = nullptr) {
  try {
    step();
  } catch (const OperationFailure& failure) {
    if (cause != nullptr) *cause = failure.Description();
  }
}

}  // namespace

// The binding's three members, as far as its steps set them, serving as the run's
// RowSource. Without a worksheet every call fails.
class WorkbookBinding::BoundWorksheet : public RowSource {
 public:
  CellValue ReadCell(int32_t row, int column) override {
    return Worksheet(u"セル " + SpreadsheetCellName(row, column) + u" を読めません")
        .ReadValue(row, column);
  }

  void MarkRow(int32_t row) override {
    SpreadsheetWorksheet& worksheet =
        Worksheet(u"行 " + IntegerText(row) + u" に取消の印を付けられません");
    for (int column = 1; column <= 5; ++column) worksheet.PaintRed(row, column);
  }

  std::unique_ptr<SpreadsheetApplication> application;
  std::unique_ptr<SpreadsheetWorkbook> workbook;
  std::unique_ptr<SpreadsheetWorksheet> worksheet;
  // Why the worksheet stayed unset, when a step said so.
  std::u16string unboundCause;

 private:
  SpreadsheetWorksheet& Worksheet(const std::u16string& whatFails) {
    if (worksheet) return *worksheet;
    std::u16string description = u"ワークシートを結び付けられなかったため、" + whatFails + u"。";
    if (!unboundCause.empty()) description += u"原因: " + unboundCause;
    throw OperationFailure(std::move(description));
  }
};

WorkbookBinding::WorkbookBinding(SpreadsheetPlatform& spreadsheets) : spreadsheets_(spreadsheets) {}

std::unique_ptr<RowSource> WorkbookBinding::BindWorkbook(const std::u16string& filePath,
                                                         StatusDisplay& status) {
  return Bind(filePath, status, RunningWorkbook::kActive);
}

void WorkbookBinding::BindChosenWorkbook(const std::u16string& path, StatusDisplay& status) {
  Bind(path, status, RunningWorkbook::kByFile);
}

std::unique_ptr<WorkbookBinding::BoundWorksheet> WorkbookBinding::Bind(
    const std::u16string& path, StatusDisplay& status, RunningWorkbook runningWorkbook) {
  auto binding = std::make_unique<BoundWorksheet>();
  std::u16string& cause = binding->unboundCause;
  Attempt([&] { binding->application = spreadsheets_.Attach(); });

  const bool launchBranch = !binding->application;
  if (launchBranch) {
    status.ShowStatus(kLaunchingStatus);
    Attempt([&] { binding->application = spreadsheets_.Launch(); }, &cause);
    if (binding->application) {
      Attempt([&] { binding->workbook = binding->application->Open(path); }, &cause);
    }
  } else if (runningWorkbook == RunningWorkbook::kActive) {
    Attempt([&] { binding->workbook = binding->application->ActiveWorkbook(); }, &cause);
  } else {
    Attempt([&] { binding->workbook = binding->application->WorkbookByFile(path); }, &cause);
  }

  if (binding->workbook) {
    Attempt([&] { binding->worksheet = binding->workbook->FirstWorksheet(); }, &cause);
  }
  if (binding->worksheet) Attempt([&] { binding->worksheet->Activate(); });
  if (binding->application) Attempt([&] { binding->application->MakeVisible(); });
  if (launchBranch) status.ShowStatus(u"");
  return binding;
}

}  // namespace kobalist
