#pragma once

#include <oaidl.h>
#include <objidl.h>

#include <functional>
#include <string>

namespace kobalist::standin {

// Opens a workbook file in the stand-in, or finds the copy open already: the workbook with a
// reference for the caller, or nullptr when the file does not load.
using WorkbookOpener = std::function<IDispatch*(const std::wstring& path)>;

// The class object of the workbook class, which the ".xlsx" files are registered for. COM
// asks it when a client binds a file moniker of a workbook that is not open: it makes a
// workbook that IPersistFile::Load opens through the opener, and that then answers every
// automation call as the opened workbook does.
class WorkbookFileFactory final : public IClassFactory {
 public:
  WorkbookFileFactory(CLSID workbookClass, WorkbookOpener open)
      : workbookClass_(workbookClass), open_(std::move(open)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  // Lives as long as the process serves.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  CLSID workbookClass_;
  WorkbookOpener open_;
};

}  // namespace kobalist::standin
