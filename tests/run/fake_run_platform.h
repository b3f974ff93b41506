#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "run/run_platform.h"
#include "tests/run/fake_row_source.h"

namespace kobalist::testing {

// The platform operations of a run over test-owned fakes; records "start browser",
// "bind <path>", "acquire <address>" and "login". With browserStarts false the browser's
// start fails.
class FakeRunPlatform : public RunPlatform {
 public:
  // Only references are kept, so both fakes must outlive this object and every row source it hands
  // out.
  FakeRunPlatform(FakeRowSource& rows, PageDriver& page) : rows_(rows), page_(page) {}

  std::vector<std::string> calls;
  bool loginAnswer = true;
  bool bindsWorksheet = true;
  bool browserStarts = true;
  // Thrown by the window acquisition when set.
  std::optional<OperationFailure> acquireFailure;

  void StartBrowser() override {
    calls.emplace_back("start browser");
    if (!browserStarts) {
      throw OperationFailure(FailureKind::kApplicationUnavailable, u"ブラウザーを起動できません");
    }
  }

  std::unique_ptr<RowSource> BindWorkbook(const std::u16string& filePath, StatusDisplay&) override {
    calls.push_back("bind " + ToUtf8(filePath));
    if (!bindsWorksheet) return std::make_unique<Unbound>();
    return std::make_unique<Forwarding>(rows_);
  }
  PageDriver& AcquireMarketplaceWindow(const std::u16string& listingPageAddress,
                                       StatusDisplay&) override {
    calls.push_back("acquire " + ToUtf8(listingPageAddress));
    if (acquireFailure) throw *acquireFailure;
    return page_;
  }
  bool AskForLogin() override {
    calls.emplace_back("login");
    return loginAnswer;
  }

 private:
  // The caller owns and may destroy the source it gets, while the cells and log must stay with the
  // test; this thin wrapper separates the two lifetimes.
  class Forwarding : public RowSource {
   public:
    explicit Forwarding(FakeRowSource& rows) : rows_(rows) {}
    CellValue ReadCell(int32_t row, int column) override { return rows_.ReadCell(row, column); }
    std::vector<CellValue> ReadCells(int32_t row, std::span<const int> columns) override {
      return rows_.ReadCells(row, columns);
    }
    void MarkRow(int32_t row) override { rows_.MarkRow(row); }

   private:
    FakeRowSource& rows_;
  };

  // As the workbook binding hands out when it bound no worksheet: every call fails.
  class Unbound : public RowSource {
   public:
    CellValue ReadCell(int32_t, int) override { Fail(); }
    std::vector<CellValue> ReadCells(int32_t, std::span<const int>) override { Fail(); }
    void MarkRow(int32_t) override { Fail(); }

   private:
    // Being noreturn lets the value-returning overrides call it without a return statement.
    [[noreturn]] static void Fail() {
      throw OperationFailure(FailureKind::kWorkbookUnavailable,
                             u"ワークシートを結び付けられなかったため、操作できません。",
                             u"表計算アプリケーションがありません");
    }
  };

  FakeRowSource& rows_;
  PageDriver& page_;
};

}  // namespace kobalist::testing
