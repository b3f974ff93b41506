#pragma once

#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

#include "automation/com/com_failure.h"
#include "automation/com/dispatch_object.h"
#include "base/operation_failure.h"
#include "win32/win32_text.h"

namespace kobalist::testing {

// The test's own handle on the stand-in Excel: starts it through COM (or finds the one
// running), reaches inside through its StandIn members, and ends its process when
// dropped, so no stand-in outlives its test.
class StandInExcel {
 public:
  // A new stand-in, as the user would start Excel: it registers itself as running and stays
  // when its clients let go.
  static StandInExcel Start() {
    CLSID id;
    com::ComPtr<IDispatch> application;
    HRESULT result = CLSIDFromProgID(L"Excel.Application", &id);
    if (SUCCEEDED(result)) {
      result = CoCreateInstance(id, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                reinterpret_cast<void**>(application.Receive()));
    }
    if (FAILED(result)) com::ThrowComFailure(u"代役 Excel の起動", result);
    StandInExcel excel(std::move(application));
    excel.application_->Put(u"UserControl", com::Variant(true));
    return excel;
  }
  // The stand-in registered as running, if any.
  static std::optional<StandInExcel> Running() {
    CLSID id;
    com::ComPtr<IUnknown> running;
    com::ComPtr<IDispatch> application;
    if (FAILED(CLSIDFromProgID(L"Excel.Application", &id)) ||
        FAILED(GetActiveObject(id, nullptr, running.Receive())) ||
        FAILED(running->QueryInterface(IID_IDispatch,
                                       reinterpret_cast<void**>(application.Receive())))) {
      return std::nullopt;
    }
    return StandInExcel(std::move(application));
  }

  ~StandInExcel() {
    if (processId_ != 0) Kill();
  }
  StandInExcel(StandInExcel&& other) noexcept
      : application_(std::move(other.application_)),
        processId_(std::exchange(other.processId_, 0)) {}
  // The stand-in held before ends with other.
  StandInExcel& operator=(StandInExcel&& other) noexcept {
    std::swap(application_, other.application_);
    std::swap(processId_, other.processId_);
    return *this;
  }

  // Ends the stand-in's process, while clients may still hold its objects; forced after a
  // while when it does not end by itself.
  void Kill() {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId_);
    processId_ = 0;
    try {
      application_->Call(u"StandInQuit");
    } catch (const OperationFailure&) {
    }
    application_.reset();
    if (process == nullptr) return;
    if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
    CloseHandle(process);
  }

  // Lets go of the stand-in without ending it; its process, for the caller to wait on or end.
  HANDLE LetGo() {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, processId_);
    processId_ = 0;
    application_.reset();
    return process;
  }

  void Open(const std::u16string& path) {
    application_->GetObject(u"Workbooks").CallForObject(u"Open", com::Args(path));
  }
  void Activate(const std::u16string& name, int32_t sheet) {
    application_->Call(u"StandInActivate", com::Args(name, sheet));
  }
  // "<workbook name>!<sheet index>" of the active workbook and its active sheet.
  std::u16string ActiveSheet() { return Text(application_->Get(u"StandInActiveSheet")); }
  // "ColorIndex/Pattern" of a cell of the first sheet, "" when never painted.
  std::u16string Fill(const std::u16string& name, int32_t row, int32_t column) {
    return Text(application_->Call(u"StandInFill", com::Args(name, row, column)));
  }
  bool Saved(const std::u16string& name) {
    return Workbook(name).Get(u"Saved").get().boolVal != VARIANT_FALSE;
  }
  void SetCell(const std::u16string& name, int32_t row, int32_t column, com::Variant value) {
    Cell(name, row, column).Put(u"Value", std::move(value));
  }
  // What a cell of the first sheet shows (its Text).
  std::u16string Shown(const std::u16string& name, int32_t row, int32_t column) {
    return Text(Cell(name, row, column).Get(u"Text"));
  }
  // Worksheet.Protect on the first sheet of the workbook.
  void Protect(const std::u16string& name) {
    Workbook(name).GetObject(u"Worksheets").GetObject(u"", com::Args(int32_t{1})).Call(u"Protect");
  }
  bool Visible() { return application_->Get(u"Visible").get().boolVal != VARIANT_FALSE; }
  int Copies(const std::u16string& path) {
    return application_->Call(u"StandInCopies", com::Args(path)).get().lVal;
  }
  // Collections, sheets, cells and interiors that a client still holds.
  int LiveObjects() { return application_->Get(u"StandInLiveObjects").get().lVal; }
  // Every call in the next milliseconds is refused as busy.
  void RefuseCallsFor(std::chrono::milliseconds time) {
    application_->Call(u"StandInRefuseCallsFor", com::Args(static_cast<int32_t>(time.count())));
  }
  void CloseWorkbook(const std::u16string& name) {
    application_->Call(u"StandInCloseWorkbook", com::Args(name));
  }

 private:
  explicit StandInExcel(com::ComPtr<IDispatch> application)
      : application_(com::DispatchObject(std::move(application), u"StandIn")) {
    processId_ = static_cast<DWORD>(application_->Get(u"StandInProcessId").get().lVal);
  }
  com::DispatchObject Workbook(const std::u16string& name) {
    return application_->CallForObject(u"StandInWorkbook", com::Args(name));
  }
  com::DispatchObject Cell(const std::u16string& name, int32_t row, int32_t column) {
    return Workbook(name)
        .GetObject(u"Worksheets")
        .GetObject(u"", com::Args(int32_t{1}))
        .GetObject(u"Cells")
        .GetObject(u"", com::Args(row, column));
  }
  static std::u16string Text(const com::Variant& value) {
    const VARIANT& text = value.get();
    return text.vt == VT_BSTR ? FromWide({text.bstrVal, SysStringLen(text.bstrVal)}) : u"";
  }

  std::optional<com::DispatchObject> application_;
  DWORD processId_ = 0;
};

// A fresh folder under the Windows temporary folder, removed when dropped, where a test
// writes the stand-in's workbook files (its format: standin_excel/standin_book.h).
class WorkbookFolder {
 public:
  WorkbookFolder() {
    std::random_device random;
    root_ = std::filesystem::temp_directory_path() / ("kobalist-excel-" + std::to_string(random()));
    std::filesystem::create_directories(root_);
  }
  ~WorkbookFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  WorkbookFolder(const WorkbookFolder&) = delete;
  WorkbookFolder& operator=(const WorkbookFolder&) = delete;

  std::u16string Write(const std::u16string& name, std::string_view rows) const {
    const std::filesystem::path path = root_ / std::filesystem::path(WideText(name));
    std::ofstream(path, std::ios::binary) << rows;
    return FromWide(path.wstring());
  }

 private:
  std::filesystem::path root_;
};

}  // namespace kobalist::testing
