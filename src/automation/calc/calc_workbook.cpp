/*
 * Wraps a loaded spreadsheet document and hands out its first sheet as a CalcWorksheet. The
 * document's name is taken once at construction and goes into failure messages, also those of the
 * sheet.
 */
#include "automation/calc/calc_workbook.h"

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <rtl/uri.hxx>

#include "automation/calc/calc_texts.h"
#include "automation/calc/calc_worksheet.h"
#include "automation/calc/office_failure.h"
#include "automation/calc/uno_environment.h"

namespace kobalist::calc {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

// name_ is computed from document_, so it must stay declared after it. connection_ is declared
// first and so destroyed last: the document's reference is released while the bridge is still
// held.
CalcWorkbook::CalcWorkbook(std::shared_ptr<OfficeConnection> connection,
                           const Reference<css::frame::XModel>& document)
    : connection_(std::move(connection)), document_(document), name_(NameOf(document_)) {}

std::unique_ptr<SpreadsheetWorksheet> CalcWorkbook::FirstWorksheet() {
  return OfficeCall(FailureKind::kWorkbookUnavailable, calc_texts::FirstSheetFailed(name_), [&] {
    Reference<css::container::XIndexAccess> sheets(
        Reference<css::sheet::XSpreadsheetDocument>(document_, UNO_QUERY_THROW)->getSheets(),
        UNO_QUERY_THROW);
    Reference<css::sheet::XSpreadsheet> first(sheets->getByIndex(0), UNO_QUERY_THROW);
    return std::make_unique<CalcWorksheet>(connection_, document_, first, name_);
  });
}

std::u16string CalcWorkbook::NameOf(const Reference<css::frame::XModel>& document) {
  try {
    const rtl::OUString url = document->getURL();
    const sal_Int32 slash = url.lastIndexOf('/');
    if (!url.isEmpty()) {
      return FromOUString(
          rtl::Uri::decode(url.copy(slash + 1), rtl_UriDecodeWithCharset, RTL_TEXTENCODING_UTF8));
    }
  } catch (const css::uno::Exception&) {
    // A name only serves messages; the failing call itself reports the cause.
  }
  return calc_texts::kUnnamedWorkbook;
}

}  // namespace kobalist::calc
