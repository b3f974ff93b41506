/*
 * Creates the objects COM asks for when a client binds a moniker of a workbook file. The factory
 * makes an empty wrapper, COM calls Load on it with the path, and the opener supplied by the
 * server turns that path into the real workbook. From then on the wrapper passes its IDispatch
 * calls on to that workbook; before a successful Load they fail with E_UNEXPECTED.
 */
#include "standin_file_workbook.h"

#include <atomic>
#include <utility>

namespace kobalist::standin {
namespace {

// A workbook made for a file moniker: nothing until Load, then the opened workbook.
class FileWorkbook final : public IPersistFile, public IDispatch {
 public:
  FileWorkbook(CLSID workbookClass, WorkbookOpener open)
      : workbookClass_(workbookClass), open_(std::move(open)) {}
  ~FileWorkbook() {
    // Gives back the reference the opener handed over in Load. The workbook itself stays open in
    // the application.
    if (opened_ != nullptr) opened_->Release();
  }
  FileWorkbook(const FileWorkbook&) = delete;
  FileWorkbook& operator=(const FileWorkbook&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    // IUnknown is reached through IPersistFile each time, since the object has two bases with an
    // IUnknown and COM compares these pointers to tell whether two interfaces belong to one
    // object.
    if (id == IID_IUnknown || id == IID_IPersist || id == IID_IPersistFile) {
      *object = static_cast<IPersistFile*>(this);
    } else if (id == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
    *id = workbookClass_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE IsDirty() override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE Load(LPCOLESTR path, DWORD) override {
    // A wrapper stands for one file for its whole life. After a failed Load opened_ is still null,
    // so Load may be called again.
    if (opened_ != nullptr) return E_UNEXPECTED;
    opened_ = open_(path);
    return opened_ != nullptr ? S_OK : STG_E_FILENOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE Save(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SaveCompleted(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetCurFile(LPOLESTR*) override { return E_NOTIMPL; }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return opened_ != nullptr ? opened_->GetTypeInfoCount(count) : E_UNEXPECTED;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
    return opened_ != nullptr ? opened_->GetTypeInfo(index, locale, info) : E_UNEXPECTED;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override {
    // The DISPIDs come from the opened workbook and are valid for Invoke below because both calls
    // go to the same object.
    return opened_ != nullptr ? opened_->GetIDsOfNames(id, names, count, locale, ids)
                              : E_UNEXPECTED;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* badArgument) override {
    if (opened_ == nullptr) return E_UNEXPECTED;
    return opened_->Invoke(member, id, locale, flags, parameters, result, exception, badArgument);
  }

 private:
  CLSID workbookClass_;
  WorkbookOpener open_;
  IDispatch* opened_ = nullptr;
  std::atomic<ULONG> references_{1};
};

}  // namespace

HRESULT WorkbookFileFactory::QueryInterface(REFIID id, void** object) {
  if (id == IID_IUnknown || id == IID_IClassFactory) {
    *object = this;
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT WorkbookFileFactory::CreateInstance(IUnknown* outer, REFIID id, void** object) {
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  // The wrapper starts with 1 reference, a successful QueryInterface makes it 2, and the Release
  // leaves the client's 1. If the interface is not supported, the same Release deletes the
  // wrapper.
  auto* workbook = new FileWorkbook(workbookClass_, open_);
  const HRESULT result = workbook->QueryInterface(id, object);
  workbook->Release();
  return result;
}

}  // namespace kobalist::standin
