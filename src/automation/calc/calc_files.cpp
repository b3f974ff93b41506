#include "automation/calc/calc_files.h"

#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <osl/file.hxx>

#include "automation/calc/uno_environment.h"
#include "run/text_encoding.h"

namespace kobalist::calc {

using css::uno::Reference;
using css::uno::UNO_QUERY;

std::filesystem::path FilePath(const std::u16string& path) {
  return std::filesystem::absolute(std::filesystem::path(ToUtf8(path))).lexically_normal();
}

rtl::OUString FileUrl(const std::filesystem::path& path) {
  rtl::OUString url;
  osl::FileBase::getFileURLFromSystemPath(
      OUStringFromUtf8(std::filesystem::absolute(path).lexically_normal().string()), url);
  return url;
}

bool IsSpreadsheet(const Reference<css::uno::XInterface>& component) {
  return Reference<css::sheet::XSpreadsheetDocument>(component, UNO_QUERY).is();
}

std::vector<Reference<css::frame::XModel>> LoadedSpreadsheets(const OfficeConnection& office,
                                                              const rtl::OUString& url) {
  std::vector<Reference<css::frame::XModel>> found;
  Reference<css::container::XEnumeration> components =
      office.Desktop()->getComponents()->createEnumeration();
  while (components->hasMoreElements()) {
    Reference<css::frame::XModel> document(components->nextElement(), UNO_QUERY);
    if (document.is() && document->getURL() == url && IsSpreadsheet(document)) {
      found.push_back(document);
    }
  }
  return found;
}

}  // namespace kobalist::calc
