/*
 * Looks into and changes the documents of a running LibreOffice through UNO, so that tests can
 * check the effect of other code on them. The constructor connects to the office's pipe or throws,
 * and every later operation does its work inside calc::OfficeCall with a label naming the step.
 * Operations on a loaded document look it up by path on each call through TheLoaded, so the file
 * must be open by then and no document reference is kept between calls. CreateWorkbook needs no
 * loaded file: it builds a hidden document, stores it and closes it.
 */
#include "tests/support/calc/calc_document_probe.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XProtectable.hpp>

#include "automation/calc/calc_document_window.h"
#include "automation/calc/calc_files.h"
#include "automation/calc/office_connection.h"
#include "automation/calc/office_failure.h"
#include "automation/calc/office_pipes.h"
#include "automation/calc/uno_environment.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"

namespace kobalist {

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Rows and columns count from 1 here, while getCellByPosition counts from 0 and takes the column
// first: row 3, column 2 becomes position (1, 2), the cell B3. A row or column of 0 turns into -1,
// which the office rejects with an exception.
Reference<css::table::XCell> FirstSheetCell(const Reference<css::frame::XModel>& document,
                                            int32_t row, int column) {
  Reference<css::container::XIndexAccess> sheets(
      Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets(),
      UNO_QUERY_THROW);
  Reference<css::sheet::XSpreadsheet> sheet(sheets->getByIndex(0), UNO_QUERY_THROW);
  return sheet->getCellByPosition(column - 1, row - 1);
}

// Gives the key under which this document knows the format code, adding the code if it is new.
// Keys belong to one document's format table, so a key must not be carried over to another
// document.
sal_Int32 FormatKey(const Reference<css::frame::XModel>& document, const rtl::OUString& code) {
  Reference<css::util::XNumberFormats> formats =
      Reference<css::util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)->getNumberFormats();
  // The locale decides how the code's letters are read; "YYYY/MM/DD" is a date code in English
  // notation.
  const css::lang::Locale locale("en", "US", "");
  // queryKey answers -1 for a code the document does not have yet; key 0 is a valid one, hence the
  // test for >= 0.
  sal_Int32 key = formats->queryKey(code, locale, false);
  return key >= 0 ? key : formats->addNew(code, locale);
}

}  // namespace

// When the options name no pipe, a temporary CalcPlatform built from the same options tells which
// pipe name it settles on, so that probe and program meet at the same office. TryConnect reports
// failure by an empty pointer, which is turned into an exception here, so the other methods can
// use connection_ unchecked.
CalcDocumentProbe::CalcDocumentProbe(const CalcPlatformOptions& options)
    : connection_(calc::OfficeConnection::TryConnect(
          options.pipeName.empty() ? CalcPlatform(options).options().pipeName : options.pipeName)) {
  if (!connection_)
    throw OperationFailure(FailureKind::kApplicationUnavailable, u"検査用の接続",
                           u"LibreOffice が応答しません");
}

CalcDocumentProbe::~CalcDocumentProbe() = default;

// A file that is not open gives 0, unlike the operations that go through TheLoaded, which throw.
int CalcDocumentProbe::LoadedCopies(const std::u16string& path) {
  return calc::OfficeCall(FailureKind::kCallFailed, u"検査: 開いている文書", [&] {
    return static_cast<int>(calc::LoadedSpreadsheets(*connection_, calc::FilePath(path)).size());
  });
}

int CalcDocumentProbe::LoadedDocuments() {
  return calc::OfficeCall(FailureKind::kCallFailed, u"検査: 開いている文書の数", [&] {
    int count = 0;
    Reference<css::container::XEnumeration> components =
        connection_->Desktop()->getComponents()->createEnumeration();
    // The enumeration offers no count, so it is walked to its end.
    for (; components->hasMoreElements(); components->nextElement()) ++count;
    return count;
  });
}

namespace {

// Finds the document for the operations below and throws kWorkbookUnavailable when the file is not
// open. If it is loaded more than once, the first copy listed is taken, so after a second load a
// test cannot choose which copy it looks at.
Reference<css::frame::XModel> TheLoaded(const calc::OfficeConnection& office,
                                        const std::u16string& path) {
  auto loaded = calc::LoadedSpreadsheets(office, calc::FilePath(path));
  if (loaded.empty()) {
    throw OperationFailure(FailureKind::kWorkbookUnavailable,
                           u"検査: " + path + u" は開かれていません");
  }
  return loaded.front();
}

}  // namespace

CalcDocumentProbe::Fill CalcDocumentProbe::CellFill(const std::u16string& path, int32_t row,
                                                    int column) {
  return calc::OfficeCall(FailureKind::kCallFailed, u"検査: セルの背景", [&] {
    Reference<css::beans::XPropertySet> cell(
        FirstSheetCell(TheLoaded(*connection_, path), row, column), UNO_QUERY_THROW);
    // Extracting with >>= leaves the variable untouched when the property holds another type, so
    // both start with a defined value.
    sal_Int32 color = 0;
    bool transparent = false;
    cell->getPropertyValue("CellBackColor") >>= color;
    cell->getPropertyValue("IsCellBackgroundTransparent") >>= transparent;
    // The office's colour is signed: -1, its value for no colour, comes out as 0xFFFFFFFF. Tests
    // should therefore look at transparent as well as color.
    return Fill{static_cast<uint32_t>(color), transparent};
  });
}

std::u16string CalcDocumentProbe::CellShownText(const std::u16string& path, int32_t row,
                                                int column) {
  return calc::OfficeCall(FailureKind::kCallFailed, u"検査: セルの表示", [&] {
    // The text interface gives the cell as displayed, with its number format applied: the number 1
    // under the format "0.00" reads "1.00".
    Reference<css::text::XTextRange> cell(
        FirstSheetCell(TheLoaded(*connection_, path), row, column), UNO_QUERY_THROW);
    return calc::FromOUString(cell->getString());
  });
}

std::u16string CalcDocumentProbe::CellFormatCode(const std::u16string& path, int32_t row,
                                                 int column) {
  return calc::OfficeCall(FailureKind::kCallFailed, u"検査: セルの書式", [&] {
    Reference<css::frame::XModel> document = TheLoaded(*connection_, path);
    Reference<css::beans::XPropertySet> cell(FirstSheetCell(document, row, column),
                                             UNO_QUERY_THROW);
    sal_Int32 key = 0;
    cell->getPropertyValue("NumberFormat") >>= key;
    rtl::OUString code;
    // NumberFormat is only a key, so the code is looked up in the format table of the same
    // document.
    Reference<css::util::XNumberFormatsSupplier>(document, UNO_QUERY_THROW)
        ->getNumberFormats()
        ->getByKey(key)
        ->getPropertyValue("FormatString") >>= code;
    return calc::FromOUString(code);
  });
}

bool CalcDocumentProbe::IsModified(const std::u16string& path) {
  return calc::OfficeCall(FailureKind::kCallFailed, u"検査: 変更の有無", [&] {
    return static_cast<bool>(
        Reference<css::util::XModifiable>(TheLoaded(*connection_, path), UNO_QUERY_THROW)
            ->isModified());
  });
}

void CalcDocumentProbe::ShowNewSecondSheet(const std::u16string& path) {
  calc::OfficeCall(FailureKind::kCallFailed, u"検査: シートを足す", [&] {
    Reference<css::frame::XModel> document = TheLoaded(*connection_, path);
    Reference<css::sheet::XSpreadsheets> sheets =
        Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)->getSheets();
    // Position 1 is right behind the first sheet. Sheet names are unique in a document, so a
    // second call on the same one fails.
    sheets->insertNewByName("Second", 1);
    Reference<css::sheet::XSpreadsheet> second(sheets->getByName("Second"), UNO_QUERY_THROW);
    // The active sheet belongs to the view, not to the document, so it is set through the current
    // controller.
    Reference<css::sheet::XSpreadsheetView>(document->getCurrentController(), UNO_QUERY_THROW)
        ->setActiveSheet(second);
    calc::ShowDocumentWindow(document, true);
  });
}

int CalcDocumentProbe::ActiveSheetIndex(const std::u16string& path) {
  return calc::OfficeCall(FailureKind::kCallFailed, u"検査: アクティブなシート", [&] {
    Reference<css::frame::XModel> document = TheLoaded(*connection_, path);
    // The view hands out the active sheet without its position. Its name is searched for in the
    // list of names, which follows the sheet order: with "Sheet1" and "Second", an active "Second"
    // gives 1.
    const rtl::OUString active =
        Reference<css::container::XNamed>(Reference<css::sheet::XSpreadsheetView>(
                                              document->getCurrentController(), UNO_QUERY_THROW)
                                              ->getActiveSheet(),
                                          UNO_QUERY_THROW)
            ->getName();
    const css::uno::Sequence<rtl::OUString> names =
        Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY_THROW)
            ->getSheets()
            ->getElementNames();
    for (sal_Int32 i = 0; i < names.getLength(); ++i) {
      if (names[i] == active) return static_cast<int>(i);
    }
    // Reached only if no name in the list matches.
    return -1;
  });
}

std::u16string CalcDocumentProbe::ProtectFirstSheet(const std::u16string& path) {
  return calc::OfficeCall(FailureKind::kCallFailed, u"検査: シートの保護", [&] {
    Reference<css::container::XIndexAccess> sheets(
        Reference<css::sheet::XSpreadsheetDocument>(TheLoaded(*connection_, path), UNO_QUERY_THROW)
            ->getSheets(),
        UNO_QUERY_THROW);
    Reference<css::util::XProtectable>(sheets->getByIndex(0), UNO_QUERY_THROW)->protect("");
    return calc::FromOUString(
        Reference<css::container::XNamed>(sheets->getByIndex(0), UNO_QUERY_THROW)->getName());
  });
}

void CalcDocumentProbe::SetCellNumber(const std::u16string& path, int32_t row, int column,
                                      double value) {
  calc::OfficeCall(FailureKind::kCallFailed, u"検査: セルの書き換え", [&] {
    // setValue replaces whatever the cell held, a text or formula included.
    FirstSheetCell(TheLoaded(*connection_, path), row, column)->setValue(value);
  });
}

void CalcDocumentProbe::LoadAndActivate(const std::u16string& path) {
  calc::OfficeCall(FailureKind::kCallFailed, u"検査: 文書を開く", [&] {
    Reference<css::frame::XModel> document(
        Reference<css::frame::XComponentLoader>(connection_->Desktop(), UNO_QUERY_THROW)
            ->loadComponentFromURL(calc::FileUrl(calc::FilePath(path)), "_blank", 0,
                                   css::uno::Sequence<css::beans::PropertyValue>()),
        UNO_QUERY_THROW);
    calc::ShowDocumentWindow(document, true);
  });
}

void CalcDocumentProbe::CloseAll() {
  calc::OfficeCall(FailureKind::kCallFailed, u"検査: 文書を閉じる", [&] {
    // The documents are collected first and closed afterwards, because closing one changes the set
    // that is being enumerated.
    std::vector<Reference<css::util::XCloseable>> documents;
    Reference<css::container::XEnumeration> components =
        connection_->Desktop()->getComponents()->createEnumeration();
    while (components->hasMoreElements()) {
      // UNO_QUERY gives an empty reference, not an exception, for a component that cannot be
      // closed this way; such a component is skipped.
      Reference<css::util::XCloseable> document(components->nextElement(), UNO_QUERY);
      if (document.is()) documents.push_back(document);
    }
    // With true, a party that objects to the closing takes over the duty to close the document
    // later.
    for (const auto& document : documents) document->close(true);
  });
}

void CalcDocumentProbe::CreateWorkbook(const std::u16string& path, const std::string& filterName,
                                       const std::vector<ProbeCell>& cells) {
  calc::OfficeCall(FailureKind::kCallFailed, u"検査: ブックを作る", [&] {
    css::beans::PropertyValue hidden;
    // A hidden document has no window through which a user could close it, so the close at the end
    // is needed to be rid of it.
    hidden.Name = "Hidden";
    hidden.Value <<= true;
    Reference<css::frame::XModel> document(
        Reference<css::frame::XComponentLoader>(connection_->Desktop(), UNO_QUERY_THROW)
            ->loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                   css::uno::Sequence<css::beans::PropertyValue>(&hidden, 1)),
        UNO_QUERY_THROW);
    for (const ProbeCell& wanted : cells) {
      Reference<css::table::XCell> cell = FirstSheetCell(document, wanted.row, wanted.column);
      const rtl::OUString content = calc::ToOUString(wanted.content);
      switch (wanted.kind) {
        case ProbeCell::Kind::kNumber:
          cell->setValue(content.toDouble());
          break;
        case ProbeCell::Kind::kText:
          // setString keeps the content as text even if it looks like a number: "0012" stays four
          // characters.
          Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->setString(content);
          break;
        case ProbeCell::Kind::kFormula:
          // setFormula reads formulas in the English notation, whatever language the office runs
          // in.
          cell->setFormula(content);
          break;
      }
      // The format comes after the content, so the code asked for is the one the cell ends up
      // with. An empty code leaves the format alone.
      if (!wanted.formatCode.empty()) {
        Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)
            ->setPropertyValue("NumberFormat", css::uno::Any(FormatKey(
                                                   document, calc::ToOUString(wanted.formatCode))));
      }
    }
    css::beans::PropertyValue filter;
    filter.Name = "FilterName";
    filter.Value <<= calc::OUStringFromUtf8(filterName);
    // The filter, not the path's extension, decides the file format. storeToURL writes a copy and
    // does not tie the open document to that path.
    Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
        ->storeToURL(calc::FileUrl(calc::FilePath(path)),
                     css::uno::Sequence<css::beans::PropertyValue>(&filter, 1));
    Reference<css::util::XCloseable>(document, UNO_QUERY_THROW)->close(true);
  });
}

}  // namespace kobalist
