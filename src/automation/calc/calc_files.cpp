/*
 * Links file paths with the documents loaded in the office. A path is first made absolute and
 * normal, then turned into a file URL, and the office's components are filtered down to the
 * spreadsheets whose URL names that same file. Path problems are thrown as OperationFailure, while
 * UNO exceptions pass through to the caller.
 */
#include "automation/calc/calc_files.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <osl/file.hxx>

#include "automation/calc/calc_texts.h"
#include "automation/calc/uno_environment.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"

namespace kobalist::calc {

using css::uno::Reference;
using css::uno::UNO_QUERY;

std::filesystem::path FilePath(const std::u16string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(ToUtf8(path), error);
  // The empty path is refused even if absolute() reports no error for it; kEmptyPath then stands
  // in for the system's message.
  if (error || path.empty()) {
    throw OperationFailure(FailureKind::kWorkbookUnavailable, calc_texts::PathUnusable(path),
                           error ? FromUtf8(error.message()) : calc_texts::kEmptyPath);
  }
  // Works on the text alone: "/a/./b/../c.ods" becomes "/a/c.ods". Links stay unresolved here,
  // which is why IsTheFile also compares on disk.
  return absolute.lexically_normal();
}

rtl::OUString FileUrl(const std::filesystem::path& path) {
  rtl::OUString url;
  if (osl::FileBase::getFileURLFromSystemPath(OUStringFromUtf8(path.string()), url) !=
      osl::FileBase::E_None) {
    throw OperationFailure(FailureKind::kWorkbookUnavailable,
                           calc_texts::PathWithoutUrl(FromUtf8(path.string())));
  }
  return url;
}

bool IsSpreadsheet(const Reference<css::uno::XInterface>& component) {
  return Reference<css::sheet::XSpreadsheetDocument>(component, UNO_QUERY).is();
}

namespace {

bool IsTheFile(const rtl::OUString& documentUrl, const rtl::OUString& url,
               const std::filesystem::path& path) {
  // Equal URLs settle it without touching the disk, so a loaded document still matches after its
  // file was deleted.
  if (documentUrl == url) return true;
  rtl::OUString documentPath;
  // A document that was never saved has an empty URL, and one loaded from elsewhere than a file
  // has no system path; neither can match.
  if (documentUrl.isEmpty() ||
      osl::FileBase::getSystemPathFromFileURL(documentUrl, documentPath) != osl::FileBase::E_None) {
    return false;
  }
  std::error_code error;
  // On an error, such as a missing file, equivalent() returns false, so the document counts as a
  // different one.
  return std::filesystem::equivalent(ToUtf8(FromOUString(documentPath)), path, error);
}

}  // namespace

std::vector<Reference<css::frame::XModel>> LoadedSpreadsheets(const OfficeConnection& office,
                                                              const std::filesystem::path& path) {
  const rtl::OUString url = FileUrl(path);
  std::vector<Reference<css::frame::XModel>> found;
  Reference<css::container::XEnumeration> components =
      office.Desktop()->getComponents()->createEnumeration();
  while (components->hasMoreElements()) {
    // Components need not be documents; the query leaves the reference empty for those, and they
    // are passed over.
    Reference<css::frame::XModel> document(components->nextElement(), UNO_QUERY);
    if (document.is() && IsSpreadsheet(document) && IsTheFile(document->getURL(), url, path)) {
      found.push_back(document);
    }
  }
  return found;
}

}  // namespace kobalist::calc
