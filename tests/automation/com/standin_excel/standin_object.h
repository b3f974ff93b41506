#pragma once

#include <oaidl.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

namespace kobalist::standin {

// Objects handed out per call (collections, sheets, ranges) that are still referenced;
// a client that releases everything brings it back to zero.
extern std::atomic<int> liveTransientObjects;

// Called when no client holds any of the stand-in's objects any more, as COM reports it
// through IExternalConnection (the way Excel learns that its last client let go).
extern void (*lastClientGone)();

// An automation object of the stand-in: IDispatch over a list of member names, matched
// without regard to case as Excel does. Members() lists the names; Member() carries out
// the one at an index (DISPID = index + 1; DISPID_VALUE is the default member). Each
// object counts the clients' strong connections to it into one count for the process.
class StandInObject : public IDispatch, public IExternalConnection {
 public:
  explicit StandInObject(bool transient);
  virtual ~StandInObject();
  StandInObject(const StandInObject&) = delete;
  StandInObject& operator=(const StandInObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT*) override;
  DWORD STDMETHODCALLTYPE AddConnection(DWORD type, DWORD) override;
  DWORD STDMETHODCALLTYPE ReleaseConnection(DWORD type, DWORD, BOOL lastReleaseCloses) override;

 protected:
  // What a member call gets: its arguments in the order the member lists them.
  struct Call {
    WORD flags;
    std::vector<VARIANT*> arguments;
    VARIANT* result;
    bool Putting() const { return (flags & DISPATCH_PROPERTYPUT) != 0; }
  };
  // Thrown by members: becomes DISP_E_EXCEPTION with this text, or a bare HRESULT.
  struct Refusal {
    HRESULT code;
    std::wstring description;
  };

  virtual const std::vector<std::wstring>& Members() const = 0;
  // index -1 is the default member.
  virtual void Member(int index, Call& call) = 0;
  // Called before every member; throws Refusal when this object may no longer be used.
  virtual void CheckAlive() const {}

  static int IntArgument(const Call& call, size_t index);
  static std::wstring TextArgument(const Call& call, size_t index);
  static void ReturnObject(Call& call, StandInObject* object);  // takes the reference
  static void ReturnText(Call& call, const std::wstring& text);
  static void ReturnInt(Call& call, int value);
  static void ReturnBool(Call& call, bool value);

 private:
  std::atomic<ULONG> references_{1};
  bool transient_;
};

}  // namespace kobalist::standin
