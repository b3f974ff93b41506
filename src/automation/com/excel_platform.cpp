/*
 * Finds a running application or starts a new one from its ProgID, and wraps its IDispatch as an
 * ExcelApplication whose call path begins with "Application". Attach treats a missing class or
 * instance as a normal answer and returns null, so a caller can go on to Launch. Launch has no
 * such answer and throws on every failure.
 */
#include "automation/com/excel_platform.h"

#include <objbase.h>
#include <oleauto.h>

#include "automation/com/com_failure.h"
#include "automation/com/com_texts.h"
#include "automation/com/excel_objects.h"
#include "win32/win32_text.h"

namespace kobalist::com {
namespace {

// The application's class; false when no class is registered under the name.
bool ClassOf(const std::u16string& progId, CLSID& id) {
  return SUCCEEDED(CLSIDFromProgID(WideText(progId).c_str(), &id));
}

std::unique_ptr<SpreadsheetApplication> Application(ComPtr<IDispatch> application) {
  return std::make_unique<ExcelApplication>(DispatchObject(std::move(application), u"Application"));
}

}  // namespace

ExcelPlatform::ExcelPlatform(std::u16string progId) : progId_(std::move(progId)) {}

std::unique_ptr<SpreadsheetApplication> ExcelPlatform::Attach() {
  CLSID id;
  if (!ClassOf(progId_, id)) return nullptr;
  ComPtr<IUnknown> running;
  HRESULT result = GetActiveObject(id, nullptr, running.Receive());
  // Only this code means that nothing is registered as running; other failures are thrown, so they
  // are not mistaken for an absent application.
  if (result == MK_E_UNAVAILABLE) return nullptr;
  const std::u16string doing = com_texts::Attach(progId_);
  if (FAILED(result)) ThrowComFailure(doing, result);
  ComPtr<IDispatch> application;
  // The running object table hands out IUnknown, while calls by name need IDispatch.
  result = running->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(application.Receive()));
  if (FAILED(result)) ThrowComFailure(doing, result);
  return Application(std::move(application));
}

std::unique_ptr<SpreadsheetApplication> ExcelPlatform::Launch() {
  const std::u16string doing = com_texts::Launch(progId_);
  CLSID id;
  // ClassOf drops the actual HRESULT, so this one stands in for it and gives the failure the kind
  // kApplicationUnavailable.
  if (!ClassOf(progId_, id)) ThrowComFailure(doing, REGDB_E_CLASSNOTREG);
  ComPtr<IDispatch> application;
  // Asks for a server in its own process, never one loaded into this program.
  HRESULT result = CoCreateInstance(id, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(application.Receive()));
  if (FAILED(result)) ThrowComFailure(doing, result);
  return Application(std::move(application));
}

}  // namespace kobalist::com
