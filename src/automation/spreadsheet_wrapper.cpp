#include "automation/spreadsheet_wrapper.h"

#include <optional>
#include <type_traits>
#include <utility>

namespace kobalist {
namespace {

// The inner call's result, the call run through the wrapper's Around.
template <typename Call>
auto Forwarded(SpreadsheetPlatformWrapper& wrapper, const char* operation, Call&& call) {
  using Result = decltype(call());
  // A void result cannot be held in an optional, so such calls go to Around directly.
  if constexpr (std::is_void_v<Result>) {
    wrapper.Around(operation, std::forward<Call>(call));
  } else {
    // The optional lets a result type without a default constructor be filled in later, from
    // inside the hook.
    std::optional<Result> result;
    // An override of Around must run call before it returns, or throw. The result is dereferenced
    // unchecked below, and the lambda refers to locals of this function, so it must not be kept
    // for later.
    wrapper.Around(operation, [&] { result.emplace(call()); });
    return std::move(*result);
  }
}

class WrappedWorksheet : public SpreadsheetWorksheet {
 public:
  WrappedWorksheet(std::unique_ptr<SpreadsheetWorksheet> inner, SpreadsheetPlatformWrapper& wrapper)
      : inner_(std::move(inner)), wrapper_(wrapper) {}

  void Activate() override {
    Forwarded(wrapper_, "Activate", [&] { inner_->Activate(); });
  }
  CellValue ReadValue(int32_t row, int column) override {
    return Forwarded(wrapper_, "ReadValue", [&] { return inner_->ReadValue(row, column); });
  }
  std::vector<CellValue> ReadRowValues(int32_t row, std::span<const int> columns) override {
    return Forwarded(wrapper_, "ReadRowValues",
                     [&] { return inner_->ReadRowValues(row, columns); });
  }
  void PaintRowRed(int32_t row, int firstColumn, int lastColumn) override {
    Forwarded(wrapper_, "PaintRowRed", [&] { inner_->PaintRowRed(row, firstColumn, lastColumn); });
  }

 private:
  std::unique_ptr<SpreadsheetWorksheet> inner_;
  SpreadsheetPlatformWrapper& wrapper_;
};

class WrappedWorkbook : public SpreadsheetWorkbook {
 public:
  WrappedWorkbook(std::unique_ptr<SpreadsheetWorkbook> inner, SpreadsheetPlatformWrapper& wrapper)
      : inner_(std::move(inner)), wrapper_(wrapper) {}

  std::unique_ptr<SpreadsheetWorksheet> FirstWorksheet() override {
    auto worksheet =
        Forwarded(wrapper_, "FirstWorksheet", [&] { return inner_->FirstWorksheet(); });
    // A null result stays null, so the caller's own test for a missing worksheet still works.
    if (!worksheet) return nullptr;
    return std::make_unique<WrappedWorksheet>(std::move(worksheet), wrapper_);
  }

 private:
  std::unique_ptr<SpreadsheetWorkbook> inner_;
  SpreadsheetPlatformWrapper& wrapper_;
};

class WrappedApplication : public SpreadsheetApplication {
 public:
  WrappedApplication(std::unique_ptr<SpreadsheetApplication> inner,
                     SpreadsheetPlatformWrapper& wrapper)
      : inner_(std::move(inner)), wrapper_(wrapper) {}

  std::unique_ptr<SpreadsheetWorkbook> Open(const std::u16string& path) override {
    return Wrapped(Forwarded(wrapper_, "Open", [&] { return inner_->Open(path); }));
  }
  std::unique_ptr<SpreadsheetWorkbook> ActiveWorkbook() override {
    return Wrapped(Forwarded(wrapper_, "ActiveWorkbook", [&] { return inner_->ActiveWorkbook(); }));
  }
  std::unique_ptr<SpreadsheetWorkbook> WorkbookByFile(const std::u16string& path) override {
    return Wrapped(
        Forwarded(wrapper_, "WorkbookByFile", [&] { return inner_->WorkbookByFile(path); }));
  }
  void MakeVisible() override {
    Forwarded(wrapper_, "MakeVisible", [&] { inner_->MakeVisible(); });
  }

 private:
  // Runs after Forwarded has returned, so a failure thrown in the hook leaves before anything is
  // wrapped.
  std::unique_ptr<SpreadsheetWorkbook> Wrapped(std::unique_ptr<SpreadsheetWorkbook> workbook) {
    if (!workbook) return nullptr;
    return std::make_unique<WrappedWorkbook>(std::move(workbook), wrapper_);
  }

  std::unique_ptr<SpreadsheetApplication> inner_;
  SpreadsheetPlatformWrapper& wrapper_;
};

std::unique_ptr<SpreadsheetApplication> Wrapped(std::unique_ptr<SpreadsheetApplication> application,
                                                SpreadsheetPlatformWrapper& wrapper) {
  // Null from Attach means that no application runs. Wrapping it would give a non-null object, and
  // a caller such as WorkbookBinding::Bind would then skip launching one.
  if (!application) return nullptr;
  return std::make_unique<WrappedApplication>(std::move(application), wrapper);
}

}  // namespace

std::unique_ptr<SpreadsheetApplication> SpreadsheetPlatformWrapper::Attach() {
  return Wrapped(Forwarded(*this, "Attach", [&] { return inner_.Attach(); }), *this);
}

std::unique_ptr<SpreadsheetApplication> SpreadsheetPlatformWrapper::Launch() {
  return Wrapped(Forwarded(*this, "Launch", [&] { return inner_.Launch(); }), *this);
}

}  // namespace kobalist
