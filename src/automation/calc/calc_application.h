#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <memory>
#include <string>
#include <vector>

#include "automation/calc/office_connection.h"
#include "automation/spreadsheet_port.h"

namespace kobalist::calc {

// A running office as a spreadsheet application.
class CalcApplication : public SpreadsheetApplication {
 public:
  explicit CalcApplication(std::shared_ptr<OfficeConnection> connection);

  // .csv (any case) loads as comma-separated text with its encoding detected; anything else
  // by the office's type detection, as a spreadsheet only. No load asks anything: there is
  // no interaction handler, macros run only as the office's settings allow without asking,
  // and links are not updated.
  std::unique_ptr<SpreadsheetWorkbook> Open(const std::u16string& path) override;
  // The office's current component, when it is a spreadsheet document.
  std::unique_ptr<SpreadsheetWorkbook> ActiveWorkbook() override;
  // The loaded spreadsheet document of the file, however either path is spelt, else the
  // file opened.
  std::unique_ptr<SpreadsheetWorkbook> WorkbookByFile(const std::u16string& path) override;
  // Shows the windows of the documents taken through this object.
  void MakeVisible() override;

 private:
  std::unique_ptr<SpreadsheetWorkbook> Take(
      const css::uno::Reference<css::frame::XModel>& document);

  std::shared_ptr<OfficeConnection> connection_;
  std::vector<css::uno::Reference<css::frame::XModel>> taken_;
};

}  // namespace kobalist::calc
