#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <memory>
#include <string>

#include "automation/calc/office_connection.h"
#include "automation/spreadsheet_port.h"

namespace kobalist::calc {

// A spreadsheet document loaded in the office.
class CalcWorkbook : public SpreadsheetWorkbook {
 public:
  CalcWorkbook(std::shared_ptr<OfficeConnection> connection,
               const css::uno::Reference<css::frame::XModel>& document);

  std::unique_ptr<SpreadsheetWorksheet> FirstWorksheet() override;

  // The document's file name, or its title when it has no file, for messages.
  static std::u16string NameOf(const css::uno::Reference<css::frame::XModel>& document);

 private:
  std::shared_ptr<OfficeConnection> connection_;
  css::uno::Reference<css::frame::XModel> document_;
  std::u16string name_;
};

}  // namespace kobalist::calc
