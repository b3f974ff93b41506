#include "standin_object.h"

#include <cwctype>

namespace kobalist::standin {

std::atomic<int> liveTransientObjects{0};
void (*lastClientGone)() = nullptr;

namespace {

// Strong connections of clients to any of the stand-in's objects.
std::atomic<DWORD> clientConnections{0};

bool SameName(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  // Both names have to end together: "Item" against "Items" stops at the fifth character and does
  // not match.
  return i == a.size() && b[i] == 0;
}

// Excel's error of an automation call, with the text it would show.
constexpr HRESULT kExcelError = static_cast<HRESULT>(0x800A03EC);

}  // namespace

StandInObject::StandInObject(bool transient) : transient_(transient) {
  if (transient_) ++liveTransientObjects;
}

StandInObject::~StandInObject() {
  if (transient_) --liveTransientObjects;
}

HRESULT StandInObject::QueryInterface(REFIID id, void** object) {
  // IUnknown is answered through the IDispatch base each time, as the object has a second IUnknown
  // under IExternalConnection and COM needs one pointer for its identity.
  if (id == IID_IUnknown || id == IID_IDispatch) {
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  if (id == IID_IExternalConnection) {
    *object = static_cast<IExternalConnection*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG StandInObject::Release() {
  ULONG left = --references_;
  if (left == 0) delete this;
  return left;
}

DWORD StandInObject::AddConnection(DWORD type, DWORD) {
  return (type & EXTCONN_STRONG) != 0 ? ++clientConnections : clientConnections.load();
}

DWORD StandInObject::ReleaseConnection(DWORD type, DWORD, BOOL lastReleaseCloses) {
  if ((type & EXTCONN_STRONG) == 0) return clientConnections;
  const DWORD left = --clientConnections;
  // The count covers all objects of the process, so the hook runs when the last strong connection
  // to any of them goes, not when one object is let go.
  if (left == 0 && lastReleaseCloses && lastClientGone != nullptr) lastClientGone();
  return left;
}

HRESULT StandInObject::GetTypeInfoCount(UINT* count) {
  *count = 0;
  return S_OK;
}

HRESULT StandInObject::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }

HRESULT StandInObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  HRESULT result = S_OK;
  for (UINT n = 0; n < count; ++n) {
    // An unknown name leaves DISPID_UNKNOWN in its place and the remaining names are still looked
    // up, so the caller can see which ones failed.
    ids[n] = DISPID_UNKNOWN;
    const std::vector<std::wstring>& members = Members();
    for (size_t i = 0; i < members.size(); ++i) {
      // The offset keeps 0 free for DISPID_VALUE. In {"Value", "Text", "Interior"}, "Text" has
      // index 1 and gets DISPID 2, and Invoke subtracts the 1 again.
      if (SameName(members[i], names[n])) ids[n] = static_cast<DISPID>(i + 1);
    }
    if (ids[n] == DISPID_UNKNOWN) result = DISP_E_UNKNOWNNAME;
  }
  return result;
}

HRESULT StandInObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                              VARIANT* result, EXCEPINFO* exception, UINT*) {
  if (id != DISPID_VALUE && (id < 1 || static_cast<size_t>(id) > Members().size())) {
    return DISP_E_MEMBERNOTFOUND;
  }
  Call call{flags, {}, result};
  // COM passes arguments last to first: Cells(2, 3) arrives as 3, 2 and is stored here as 2, 3.
  for (UINT i = parameters->cArgs; i > 0; --i) call.arguments.push_back(&parameters->rgvarg[i - 1]);
  if (call.Putting() && call.arguments.empty()) return DISP_E_BADPARAMCOUNT;
  try {
    CheckAlive();
    Member(id == DISPID_VALUE ? -1 : id - 1, call);
    return S_OK;
  } catch (const Refusal& refusal) {
    // Without a text, or without a place to put it, the caller gets the plain code. Otherwise the
    // code and text travel in the EXCEPINFO, whose strings the caller frees.
    if (refusal.description.empty() || exception == nullptr) return refusal.code;
    *exception = EXCEPINFO();
    exception->scode = refusal.code == DISP_E_EXCEPTION ? kExcelError : refusal.code;
    exception->bstrSource = SysAllocString(L"Microsoft Excel");
    exception->bstrDescription = SysAllocString(refusal.description.c_str());
    return DISP_E_EXCEPTION;
  }
}

int StandInObject::IntArgument(const Call& call, size_t index) {
  if (index >= call.arguments.size()) throw Refusal{DISP_E_BADPARAMCOUNT, L""};
  VARIANT number;
  // VariantChangeType clears its target first, so the target has to be initialised.
  VariantInit(&number);
  if (FAILED(VariantChangeType(&number, call.arguments[index], 0, VT_I4))) {
    throw Refusal{DISP_E_TYPEMISMATCH, L""};
  }
  return number.lVal;
}

std::wstring StandInObject::TextArgument(const Call& call, size_t index) {
  if (index >= call.arguments.size()) throw Refusal{DISP_E_BADPARAMCOUNT, L""};
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, call.arguments[index], 0, VT_BSTR))) {
    throw Refusal{DISP_E_TYPEMISMATCH, L""};
  }
  // Takes the length from the BSTR, which handles a null BSTR as empty and keeps embedded null
  // characters.
  std::wstring value(text.bstrVal, SysStringLen(text.bstrVal));
  VariantClear(&text);
  return value;
}

void StandInObject::ReturnObject(Call& call, StandInObject* object) {
  // A caller that wants no result still caused an object to be made. Its reference is dropped
  // here, or it would stay in the live count.
  if (call.result == nullptr) {
    object->Release();
    return;
  }
  call.result->vt = VT_DISPATCH;
  call.result->pdispVal = object;
}

void StandInObject::ReturnText(Call& call, const std::wstring& text) {
  if (call.result == nullptr) return;
  call.result->vt = VT_BSTR;
  call.result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

void StandInObject::ReturnInt(Call& call, int value) {
  if (call.result == nullptr) return;
  call.result->vt = VT_I4;
  call.result->lVal = value;
}

void StandInObject::ReturnBool(Call& call, bool value) {
  if (call.result == nullptr) return;
  call.result->vt = VT_BOOL;
  call.result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

}  // namespace kobalist::standin
