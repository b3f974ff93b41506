/*
 * Times calls into a spreadsheet application by wrapping its objects in forwarding ones. Wrapping
 * spreads downwards: the platform's Attach and Launch return a measured application, which returns
 * measured workbooks, which return measured worksheets, and they share one borrowed log. Each
 * wrapper owns the object it forwards to, except the platform, which only refers to its inner one.
 * The first cell read also stamps the log with wall and CPU time, from which a run's statistics
 * are counted.
 */
#include "demo/measured_spreadsheet.h"

#include <sys/resource.h>

#include <utility>

namespace kobalist::demo {
namespace {

using Clock = std::chrono::steady_clock;

// Runs call, logging it under operation whether it returns or throws.
template <typename Call>
auto Logged(SpreadsheetCallLog& log, const char* operation, Call&& call) {
  // The destructor writes the log entry, so a call that throws is recorded too, with the time it
  // took to fail. Since start is initialised last, the clock starts just before the call. Entries
  // are therefore added in the order in which calls end.
  struct Entry {
    SpreadsheetCallLog& log;
    const char* operation;
    Clock::time_point start = Clock::now();
    ~Entry() { log.calls.push_back({operation, start, Clock::now() - start}); }
  } entry{log, operation};
  return std::forward<Call>(call)();
}

class MeasuredWorksheet : public SpreadsheetWorksheet {
 public:
  MeasuredWorksheet(std::unique_ptr<SpreadsheetWorksheet> inner, SpreadsheetCallLog& log)
      : inner_(std::move(inner)), log_(log) {}

  void Activate() override {
    Logged(log_, "Activate", [&] { inner_->Activate(); });
  }
  CellValue ReadValue(int32_t row, int column) override {
    // Must come before Logged: the statistics drop calls that start earlier than this moment, so
    // noting it afterwards would leave the first read out of its own run.
    NoteFirstRead();
    return Logged(log_, "ReadValue", [&] { return inner_->ReadValue(row, column); });
  }
  std::vector<CellValue> ReadRowValues(int32_t row, std::span<const int> columns) override {
    NoteFirstRead();
    return Logged(log_, "ReadRowValues", [&] { return inner_->ReadRowValues(row, columns); });
  }
  void PaintRed(int32_t row, int column) override {
    Logged(log_, "PaintRed", [&] { inner_->PaintRed(row, column); });
  }

 private:
  void NoteFirstRead() {
    // Set once per log, not per worksheet, so a later sheet sharing the log does not move the
    // start.
    if (!log_.firstCellRead) log_.firstCellRead = {Clock::now(), ProcessCpuSeconds()};
  }

  std::unique_ptr<SpreadsheetWorksheet> inner_;
  SpreadsheetCallLog& log_;
};

class MeasuredWorkbook : public SpreadsheetWorkbook {
 public:
  MeasuredWorkbook(std::unique_ptr<SpreadsheetWorkbook> inner, SpreadsheetCallLog& log)
      : inner_(std::move(inner)), log_(log) {}

  std::unique_ptr<SpreadsheetWorksheet> FirstWorksheet() override {
    return std::make_unique<MeasuredWorksheet>(
        Logged(log_, "FirstWorksheet", [&] { return inner_->FirstWorksheet(); }), log_);
  }

 private:
  std::unique_ptr<SpreadsheetWorkbook> inner_;
  SpreadsheetCallLog& log_;
};

class MeasuredApplication : public SpreadsheetApplication {
 public:
  MeasuredApplication(std::unique_ptr<SpreadsheetApplication> inner, SpreadsheetCallLog& log)
      : inner_(std::move(inner)), log_(log) {}

  std::unique_ptr<SpreadsheetWorkbook> Open(const std::u16string& path) override {
    return Wrap(Logged(log_, "Open", [&] { return inner_->Open(path); }));
  }
  std::unique_ptr<SpreadsheetWorkbook> ActiveWorkbook() override {
    return Wrap(Logged(log_, "ActiveWorkbook", [&] { return inner_->ActiveWorkbook(); }));
  }
  std::unique_ptr<SpreadsheetWorkbook> WorkbookByFile(const std::u16string& path) override {
    return Wrap(Logged(log_, "WorkbookByFile", [&] { return inner_->WorkbookByFile(path); }));
  }
  void MakeVisible() override {
    Logged(log_, "MakeVisible", [&] { inner_->MakeVisible(); });
  }

 private:
  std::unique_ptr<SpreadsheetWorkbook> Wrap(std::unique_ptr<SpreadsheetWorkbook> workbook) {
    // Null has to stay null: a wrapper around it would pass the caller's null test and fail on its
    // first call.
    if (!workbook) return nullptr;
    return std::make_unique<MeasuredWorkbook>(std::move(workbook), log_);
  }

  std::unique_ptr<SpreadsheetApplication> inner_;
  SpreadsheetCallLog& log_;
};

std::unique_ptr<SpreadsheetApplication> Wrap(std::unique_ptr<SpreadsheetApplication> application,
                                             SpreadsheetCallLog& log) {
  // As with workbooks, null is passed on, so callers can still test whether Attach found an
  // application.
  if (!application) return nullptr;
  return std::make_unique<MeasuredApplication>(std::move(application), log);
}

}  // namespace

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Joins whole seconds and microseconds: 2 s and 500000 us give 2.5. With 0.25 s of system time
  // the process total is 2.75.
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::unique_ptr<SpreadsheetApplication> MeasuredSpreadsheetPlatform::Attach() {
  return Wrap(Logged(log_, "Attach", [&] { return inner_.Attach(); }), log_);
}

std::unique_ptr<SpreadsheetApplication> MeasuredSpreadsheetPlatform::Launch() {
  return Wrap(Logged(log_, "Launch", [&] { return inner_.Launch(); }), log_);
}

}  // namespace kobalist::demo
