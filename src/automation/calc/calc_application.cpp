/*
 * Opens, finds and shows spreadsheet documents in a running office over its UNO interface. Each
 * way of getting a workbook ends in Take, which records the document and wraps it; MakeVisible
 * later walks that record. Calls to the office run inside OfficeCall, which is given the failure
 * kind and the text of what was being done.
 */
#include "automation/calc/calc_application.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "automation/calc/calc_document_window.h"
#include "automation/calc/calc_files.h"
#include "automation/calc/calc_texts.h"
#include "automation/calc/calc_workbook.h"
#include "automation/calc/csv_load_options.h"
#include "automation/calc/office_failure.h"
#include "automation/calc/uno_environment.h"
#include "base/text_encoding.h"

namespace kobalist::calc {

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

bool IsCsv(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  // The cast to unsigned char keeps tolower defined for bytes above 127, which are negative where
  // char is signed. "Prices.CSV" thus gives ".csv" and matches.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".csv";
}

css::beans::PropertyValue Property(const char* name, const css::uno::Any& value) {
  css::beans::PropertyValue property;
  property.Name = rtl::OUString::createFromAscii(name);
  property.Value = value;
  return property;
}

css::uno::Sequence<css::beans::PropertyValue> LoadProperties(const std::filesystem::path& path) {
  std::vector<css::beans::PropertyValue> properties{
      Property("DocumentService",
               css::uno::Any(rtl::OUString("com.sun.star.sheet.SpreadsheetDocument"))),
      Property("MacroExecutionMode",
               css::uno::Any(css::document::MacroExecMode::USE_CONFIG_REJECT_CONFIRMATION)),
      Property("UpdateDocMode", css::uno::Any(css::document::UpdateDocMode::NO_UPDATE)),
  };
  // Naming the filter bypasses type detection, and its options carry the encoding found in the
  // file's own bytes. The file is read whole for this; one that cannot be read yields no bytes,
  // and detection then works on an empty string.
  if (IsCsv(path)) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    properties.push_back(
        Property("FilterName", css::uno::Any(rtl::OUString("Text - txt - csv (StarCalc)"))));
    properties.push_back(
        Property("FilterOptions",
                 css::uno::Any(OUStringFromUtf8(CsvFilterOptions(DetectCsvEncoding(bytes))))));
  }
  return css::uno::Sequence<css::beans::PropertyValue>(properties.data(),
                                                       static_cast<sal_Int32>(properties.size()));
}

}  // namespace

CalcApplication::CalcApplication(std::shared_ptr<OfficeConnection> connection)
    : connection_(std::move(connection)) {}

std::unique_ptr<SpreadsheetWorkbook> CalcApplication::Open(const std::u16string& path) {
  const std::filesystem::path file = FilePath(path);
  const std::u16string doing = calc_texts::OpenFailed(path);
  // With an error code the check returns false instead of throwing, so a path that cannot be
  // examined is reported as missing, just like a folder or an absent file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw OperationFailure(FailureKind::kWorkbookUnavailable, doing, calc_texts::kFileMissing);
  }
  return OfficeCall(FailureKind::kWorkbookUnavailable, doing, [&] {
    // "_blank" asks for a new frame, so the load does not replace a document already open. A load
    // may also return a null reference without raising an exception, which is why the result is
    // tested next.
    Reference<css::lang::XComponent> component =
        Reference<css::frame::XComponentLoader>(connection_->Desktop(), UNO_QUERY_THROW)
            ->loadComponentFromURL(FileUrl(file), "_blank", 0, LoadProperties(file));
    if (!component.is()) {
      throw OperationFailure(FailureKind::kWorkbookUnavailable, doing, calc_texts::kLoadRefused);
    }
    if (!IsSpreadsheet(component)) {
      // Loaded by this call and of no use: it goes again rather than staying behind.
      Reference<css::util::XCloseable>(component, UNO_QUERY_THROW)->close(true);
      throw OperationFailure(FailureKind::kWorkbookUnavailable, doing, calc_texts::kNotSpreadsheet);
    }
    return Take(Reference<css::frame::XModel>(component, UNO_QUERY_THROW));
  });
}

std::unique_ptr<SpreadsheetWorkbook> CalcApplication::ActiveWorkbook() {
  const std::u16string doing = calc_texts::kActiveWorkbookFailed;
  return OfficeCall(FailureKind::kWorkbookUnavailable, doing, [&] {
    Reference<css::lang::XComponent> current = connection_->Desktop()->getCurrentComponent();
    if (!current.is()) {
      throw OperationFailure(FailureKind::kWorkbookUnavailable, doing, calc_texts::kNoOpenDocument);
    }
    // Unlike in Open, a document of the wrong type is left open here, because this call did not
    // load it.
    if (!IsSpreadsheet(current)) {
      throw OperationFailure(FailureKind::kWorkbookUnavailable, doing,
                             calc_texts::kActiveNotSpreadsheet);
    }
    return Take(Reference<css::frame::XModel>(current, UNO_QUERY_THROW));
  });
}

std::unique_ptr<SpreadsheetWorkbook> CalcApplication::WorkbookByFile(const std::u16string& path) {
  const std::filesystem::path file = FilePath(path);
  // Only the search runs under this failure text. Open stays outside, so its failures keep their
  // own wording about the path.
  std::vector<Reference<css::frame::XModel>> loaded =
      OfficeCall(FailureKind::kWorkbookUnavailable, calc_texts::kLoadedWorkbooksFailed,
                 [&] { return LoadedSpreadsheets(*connection_, file); });
  // If several loaded documents match the file, the first one found is used.
  if (!loaded.empty()) return Take(loaded.front());
  return Open(path);
}

void CalcApplication::MakeVisible() {
  OfficeCall(FailureKind::kCallFailed, calc_texts::kShowWindowFailed, [&] {
    // A failure stops the loop, leaving the windows after it as they were. Documents taken after
    // this call are not covered by it.
    for (const Reference<css::frame::XModel>& document : taken_) {
      ShowDocumentWindow(document, false);
    }
  });
}

std::unique_ptr<SpreadsheetWorkbook> CalcApplication::Take(
    const Reference<css::frame::XModel>& document) {
  // Nothing removes entries or checks for duplicates: a document taken twice is listed twice, and
  // the reference held here lasts as long as this object.
  taken_.push_back(document);
  return std::make_unique<CalcWorkbook>(connection_, document);
}

}  // namespace kobalist::calc
