#pragma once

#include <oaidl.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/com/com_ptr.h"
#include "automation/com/com_variant.h"

namespace kobalist::com {

using Arguments = std::vector<Variant>;

// Builds the arguments of one call, in the order the member lists them.
template <typename... Values>
Arguments Args(Values... values) {
  Arguments arguments;
  arguments.reserve(sizeof...(values));
  (arguments.emplace_back(values), ...);
  return arguments;
}

// An automation object, called by member name at run time as a late-bound client does.
// It knows the way it was reached ("Workbooks.Open(...).Worksheets"), so that a failure
// says which call on which object failed. Every call goes to the object at once and
// throws OperationFailure when the object refuses it.
class DispatchObject {
 public:
  DispatchObject(ComPtr<IDispatch> object, std::u16string path)
      : object_(std::move(object)), path_(std::move(path)) {}

  // A property's value; with arguments, an indexed property. An empty member is the
  // object's default member ("Cells(7, 3)").
  Variant Get(std::u16string_view member, Arguments arguments = {}) const;
  // The object that a property or the default member gives.
  DispatchObject GetObject(std::u16string_view member, Arguments arguments = {}) const;
  void Put(std::u16string_view member, Variant value) const;
  Variant Call(std::u16string_view member, Arguments arguments = {}) const;
  DispatchObject CallForObject(std::u16string_view member, Arguments arguments = {}) const;

  const std::u16string& path() const { return path_; }

 private:
  Variant Invoke(std::u16string_view member, WORD flags, Arguments& arguments,
                 bool assigning) const;
  // One try; the HRESULT of whichever of GetIDsOfNames and Invoke failed.
  HRESULT InvokeOnce(std::u16string_view member, WORD flags, Arguments& arguments, bool assigning,
                     Variant& result, EXCEPINFO& exception) const;
  static DispatchObject AsObject(Variant value, std::u16string path);
  std::u16string CallText(std::u16string_view member, const Arguments& arguments) const;

  ComPtr<IDispatch> object_;
  std::u16string path_;
};

}  // namespace kobalist::com
