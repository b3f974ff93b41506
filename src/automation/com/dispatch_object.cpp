/*
 * Makes late-bound IDispatch calls and reports their failures by the full path of the call. The
 * public methods differ in their dispatch flags and all end in Invoke, which words the call once
 * and then repeats InvokeOnce while the object answers busy and the thread's BusyRetry allows it.
 * AsObject wraps a returned object with the path that led to it, so paths grow along a chain of
 * calls. Waiting between tries blocks the calling thread.
 */
#include "automation/com/dispatch_object.h"

#include <algorithm>
#include <chrono>

#include "automation/com/com_apartment.h"
#include "automation/com/com_failure.h"
#include "automation/com/com_texts.h"
#include "base/number_text.h"
#include "base/operation_failure.h"
#include "win32/win32_text.h"

namespace kobalist::com {
namespace {

std::u16string ArgumentText(const VARIANT& value) {
  switch (value.vt) {
    case VT_I4:
      return IntegerText(value.lVal);
    case VT_BOOL:
      return value.boolVal == VARIANT_FALSE ? u"False" : u"True";
    case VT_BSTR:
      return u"\"" + FromWide(value.bstrVal != nullptr ? value.bstrVal : L"") + u"\"";
    default:
      return u"…";
  }
}

// Releases what an exception description holds.
struct ExceptionInfo : EXCEPINFO {
  // Zeroes the record, so the destructor is correct even when no call filled it: SysFreeString
  // accepts null.
  ExceptionInfo() : EXCEPINFO() {}
  ~ExceptionInfo() {
    SysFreeString(bstrSource);
    SysFreeString(bstrDescription);
    SysFreeString(bstrHelpFile);
  }
  ExceptionInfo(const ExceptionInfo&) = delete;
  ExceptionInfo& operator=(const ExceptionInfo&) = delete;
};

}  // namespace

Variant DispatchObject::Get(std::u16string_view member, Arguments arguments) const {
  WORD flags = DISPATCH_PROPERTYGET;
  // A default member may be a property or a method, and without a name the caller cannot tell, so
  // both are allowed.
  if (member.empty()) flags |= DISPATCH_METHOD;
  return Invoke(member, flags, arguments, false);
}

DispatchObject DispatchObject::GetObject(std::u16string_view member, Arguments arguments) const {
  // Worded before the arguments are moved into the call, since they are gone afterwards.
  std::u16string path = CallText(member, arguments);
  return AsObject(Get(member, std::move(arguments)), std::move(path));
}

void DispatchObject::Put(std::u16string_view member, Variant value) const {
  Arguments arguments;
  arguments.push_back(std::move(value));
  Invoke(member, DISPATCH_PROPERTYPUT, arguments, true);
}

Variant DispatchObject::Call(std::u16string_view member, Arguments arguments) const {
  return Invoke(member, DISPATCH_METHOD, arguments, false);
}

DispatchObject DispatchObject::CallForObject(std::u16string_view member,
                                             Arguments arguments) const {
  std::u16string path = CallText(member, arguments);
  return AsObject(Call(member, std::move(arguments)), std::move(path));
}

Variant DispatchObject::Invoke(std::u16string_view member, WORD flags, Arguments& arguments,
                               bool assigning) const {
  const Arguments none;
  std::u16string doing = com_texts::ExcelCall(CallText(member, assigning ? none : arguments));
  // The assigned value is shown after an equals sign instead of in parentheses, as in
  // "Application.Visible = True".
  if (assigning) doing += u" = " + ArgumentText(arguments.front().get());
  const BusyRetry& busyRetry = CurrentBusyRetry();
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Fresh for each try, so whatever a refused try left in the result or the exception is freed
    // before the next.
    Variant result;
    ExceptionInfo exception;
    HRESULT invoked = InvokeOnce(member, flags, arguments, assigning, result, exception);
    if (SUCCEEDED(invoked)) return result;
    const bool busy = invoked == RPC_E_CALL_REJECTED || invoked == RPC_E_SERVERCALL_RETRYLATER;
    // The bound is checked before the wait, not after it. With the defaults, a refusal at 29.9 s
    // still sleeps 250 ms and gets one more try at about 30.15 s; if that is refused too, the call
    // fails.
    if (!busy || !busyRetry.RetriesAfter(std::chrono::steady_clock::now() - start)) {
      ThrowComFailure(doing, invoked, &exception);
    }
    Sleep(static_cast<DWORD>(busyRetry.retryInterval.count()));
  }
}

HRESULT DispatchObject::InvokeOnce(std::u16string_view member, WORD flags, Arguments& arguments,
                                   bool assigning, Variant& result, EXCEPINFO& exception) const {
  DISPID id = DISPID_VALUE;
  // The lookup is part of every try, so a busy refusal from GetIDsOfNames reaches Invoke's loop
  // like one from the call itself. An empty name skips it and keeps DISPID_VALUE, the default
  // member.
  if (!member.empty()) {
    std::wstring name = WideText(member);
    LPOLESTR names[] = {name.data()};
    HRESULT found = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(found)) return found;
  }
  // The wire order of arguments is last to first.
  std::vector<VARIANT> wire;
  // These are plain copies of the VARIANTs that own nothing: the Variants in arguments keep the
  // strings and references, must outlive the call, and are the only ones to clear them.
  wire.reserve(arguments.size());
  std::for_each(arguments.rbegin(), arguments.rend(),
                [&wire](const Variant& argument) { wire.push_back(argument.get()); });
  // IDispatch requires the new value of a property put to be passed as a named argument with this
  // identifier.
  DISPID assigned = DISPID_PROPERTYPUT;
  DISPPARAMS parameters{wire.data(), assigning ? &assigned : nullptr,
                        static_cast<UINT>(wire.size()), assigning ? 1u : 0u};
  UINT badArgument = 0;
  HRESULT invoked =
      object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &parameters,
                      assigning ? nullptr : result.Receive(), &exception, &badArgument);
  // A server may leave the texts out until asked. They have to be fetched here, before
  // ComFailureCause reads the description.
  if (invoked == DISP_E_EXCEPTION && exception.pfnDeferredFillIn != nullptr) {
    exception.pfnDeferredFillIn(&exception);
  }
  return invoked;
}

DispatchObject DispatchObject::AsObject(Variant value, std::u16string path) {
  const VARIANT& held = value.get();
  if (held.vt != VT_DISPATCH || held.pdispVal == nullptr) {
    throw OperationFailure(FailureKind::kCallFailed, com_texts::NoObjectReturned(path));
  }
  // The Variant releases its own reference when this function returns, so the new object needs one
  // of its own.
  held.pdispVal->AddRef();
  return DispatchObject(ComPtr<IDispatch>::Adopt(held.pdispVal), std::move(path));
}

std::u16string DispatchObject::CallText(std::u16string_view member,
                                        const Arguments& arguments) const {
  std::u16string text = path_;
  // On path "Application", member "Workbooks" gives "Application.Workbooks". An empty member adds
  // no dot, so path "Cells" with arguments 7 and 3 gives "Cells(7, 3)".
  if (!member.empty()) text += (text.empty() ? u"" : u".") + std::u16string(member);
  if (!arguments.empty()) {
    text += u"(";
    for (size_t i = 0; i < arguments.size(); ++i) {
      if (i > 0) text += u", ";
      text += ArgumentText(arguments[i].get());
    }
    text += u")";
  }
  return text;
}

}  // namespace kobalist::com
