// A stand-in for Excel of our own, for the Windows tests: a COM local server registered in
// the test's Wine prefix under the ProgID "Excel.Application", with in-memory workbooks and
// the members the Excel adapter calls, by name through IDispatch. Members named StandIn...
// let a test look inside, make the application busy, lose a workbook, or end the process
// (StandInQuit). Wine keeps the class registration of a process that was killed (the next
// CoCreateInstance reaches the dead process), so the stand-in withdraws its registrations
// itself before it ends; its clients then find it gone as after a crash. Like Excel, it
// also ends when its last client lets go while it is neither visible nor under the user's
// control; its entries in the running object table are weak, so only clients keep it.
//   standin-excel.exe /RegServer   registers the class (and the ".xlsx" files) and exits
//   standin-excel.exe -Embedding   as COM starts it: serves until it quits
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "standin_book.h"
#include "standin_file_workbook.h"
#include "standin_object.h"

namespace kobalist::standin {
namespace {

// {92DC5FB5-87BE-4F05-9B8F-1867582B85FC}
constexpr CLSID kStandInClass = {
    0x92dc5fb5, 0x87be, 0x4f05, {0x9b, 0x8f, 0x18, 0x67, 0x58, 0x2b, 0x85, 0xfc}};
// Clients look the class up by this ProgID; Register points it at the class id of kStandInClass.
constexpr wchar_t kProgId[] = L"Excel.Application";
// The same id as kStandInClass in registry form. Register writes it out once more as the ProgID's
// CLSID value, so the three have to change together.
constexpr wchar_t kClassKey[] = L"CLSID\\{92DC5FB5-87BE-4F05-9B8F-1867582B85FC}";
// The workbook class, which the ".xlsx" files are registered for, as Excel's workbooks are.
// {F4B6E5D2-833E-43EC-A734-C8860853B6B1}
constexpr CLSID kWorkbookClass = {
    0xf4b6e5d2, 0x833e, 0x43ec, {0xa7, 0x34, 0xc8, 0x86, 0x08, 0x53, 0xb6, 0xb1}};
// Register ties the ".xlsx" extension to this ProgID and the ProgID to kWorkbookClass, which is
// how COM gets from a file to this server.
constexpr wchar_t kWorkbookProgId[] = L"Excel.Sheet.12";
constexpr wchar_t kWorkbookClassKey[] = L"CLSID\\{F4B6E5D2-833E-43EC-A734-C8860853B6B1}";

class WorkbookObject;

// The state of the whole process, which the COM objects below read and change. books,
// workbookObjects and rotCookies run in parallel: index i means the same workbook in all three, so
// OpenWorkbook appends to each and CloseWorkbook erases from each.
struct Excel {
  std::vector<std::shared_ptr<StandInBook>> books;
  // Null before the first workbook opens and after the active one is closed; closing does not pass
  // the role on to another book.
  std::shared_ptr<StandInBook> active;
  // Each pointer owns one reference, the one the object was created with; CloseWorkbook gives it
  // back.
  std::vector<WorkbookObject*> workbookObjects;  // one per open book, same order
  // A cookie is 0 when the running object table did not take the workbook.
  std::vector<DWORD> rotCookies;
  bool visible = false;
  bool userControl = false;        // started by the user, not by a client
  // BusyFilter rejects incoming calls until the tick count reaches this, so 0 means not busy.
  ULONGLONG refuseCallsUntil = 0;  // GetTickCount64 time
  DWORD classCookie = 0;
  DWORD workbookClassCookie = 0;
  DWORD activeCookie = 0;
};
// Needs no lock: Serve enters a single-threaded apartment, so client calls arrive one at a time
// through its message loop.
Excel excel;

// A book that was closed (or lost) no longer answers, as Excel's objects then do not.
class BookObject : public StandInObject {
 public:
  // Objects made afresh for a call pass true for transient; WorkbookObject, which the process
  // itself keeps, passes false.
  BookObject(std::shared_ptr<StandInBook> book, bool transient)
      : StandInObject(transient), book_(std::move(book)) {}

 protected:
  // Closing leaves the data in memory for as long as an object shares it, so the open flag, not
  // the pointer, tells whether the book is gone. The client gets the error of a lost connection.
  void CheckAlive() const override {
    if (!book_->open) throw Refusal{RPC_E_DISCONNECTED, L""};
  }
  // Shared, so that a sheet or cell a client still holds keeps a valid book after CloseWorkbook
  // has dropped it from the lists.
  std::shared_ptr<StandInBook> book_;
};

// The interior of a row's cells from column on, width of them: a put sets every cell's.
class InteriorObject : public BookObject {
 public:
  // sheet, row and column count from 1, as in Excel.
  InteriorObject(std::shared_ptr<StandInBook> book, int sheet, int row, int column, int width)
      : BookObject(std::move(book), true),
        sheet_(sheet),
        row_(row),
        column_(column),
        width_(width) {}
  const std::vector<std::wstring>& Members() const override {
    static const std::vector<std::wstring> members = {L"ColorIndex", L"Pattern"};
    return members;
  }
  void Member(int index, Call& call) override {
    StandInSheet& sheet = book_->sheets[sheet_ - 1];
    // An interior has no default member. This has to come before the protection check, which uses
    // index to look up the property's name.
    if (index < 0) throw Refusal{DISP_E_MEMBERNOTFOUND, L""};
    // Protection refuses writes only; the colours can still be read. The message names the
    // property, as a client would show it to the user.
    if (call.Putting() && sheet.protectedSheet) {
      throw Refusal{DISP_E_EXCEPTION,
                    L"Interior クラスの " + Members()[index] + L" プロパティを設定できません。"};
    }
    // Picks the fill's field for the member asked for, index 0 being ColorIndex and 1 Pattern. The
    // two are put separately: ColorIndex 3 and then Pattern 1 make the fill that FillText reports
    // as "3/1".
    const auto field = [&](int column) -> int& {
      StandInFill& fill = sheet.fills[{row_, column}];
      return index == 0 ? fill.colorIndex : fill.pattern;
    };
    if (call.Putting()) {
      const int value = IntArgument(call, 0);
      // From column 1 with width 5 this sets columns 1 to 5, so one put paints a whole listing
      // row.
      for (int column = column_; column < column_ + width_; ++column) field(column) = value;
      // A format change counts as an unsaved change too, which Workbook.Saved then reports.
      book_->saved = false;
    } else {
      ReturnInt(call, field(column_));
    }
  }

 private:
  int sheet_, row_, column_, width_;
};

// A cell, or with Resize(1, width) the row's cells from it on; Value and Text are the first
// cell's.
class CellObject : public BookObject {
 public:
  // A plain cell has width 1. A greater width matters only to Interior, since Value and Text use
  // column_ alone.
  CellObject(std::shared_ptr<StandInBook> book, int sheet, int row, int column, int width = 1)
      : BookObject(std::move(book), true),
        sheet_(sheet),
        row_(row),
        column_(column),
        width_(width) {}
  const std::vector<std::wstring>& Members() const override {
    // Member switches on the position in this list, so a name's place here and its case number
    // have to agree.
    static const std::vector<std::wstring> members = {L"Value", L"Text", L"Interior", L"Resize"};
    return members;
  }
  void Member(int index, Call& call) override {
    auto& cells = book_->sheets[sheet_ - 1].cells;
    switch (index) {
      // The default member (-1) and Value share one branch, so a client may leave out the name.
      case -1:
      case 0:
        if (call.Putting()) {
          // A put carries the new value as its last argument. CellFromVariant turns it into a cell
          // that replaces the old one whole, including the text shown for a date or an error.
          cells[{row_, column_}] = CellFromVariant(*call.arguments.back());
          book_->saved = false;
        } else if (call.result != nullptr) {
          // A cell the file did not fill is created here as VT_EMPTY, so reading beyond the data
          // gives an empty value and no error.
          CellValueVariant(cells[{row_, column_}], call.result);
        }
        return;
      case 1:
        ReturnText(call, CellShownText(cells[{row_, column_}]));
        return;
      case 2:
        // The width travels along, so that Cells(3, 1).Resize(1, 5).Interior covers five cells.
        ReturnObject(call, new InteriorObject(book_, sheet_, row_, column_, width_));
        return;
      case 3:
        // The arguments are rows and columns, in that order. The new range starts at the same cell
        // and takes the given width in place of the old one, so resizing 5 columns to 2 leaves 2.
        if (IntArgument(call, 0) != 1) throw Refusal{DISP_E_BADINDEX, L"一行の範囲だけです。"};
        ReturnObject(call, new CellObject(book_, sheet_, row_, column_, IntArgument(call, 1)));
        return;
    }
  }

 private:
  int sheet_, row_, column_, width_;
};

// Worksheet.Cells: all cells of the sheet, indexed by (row, column) through the default member.
class CellsObject : public BookObject {
 public:
  CellsObject(std::shared_ptr<StandInBook> book, int sheet)
      : BookObject(std::move(book), true), sheet_(sheet) {}
  const std::vector<std::wstring>& Members() const override {
    static const std::vector<std::wstring> members = {L"Item"};
    return members;
  }
  // The index is ignored because Item is also the default member: Cells(2, 3) and Cells.Item(2, 3)
  // come to the same.
  void Member(int, Call& call) override {
    int row = IntArgument(call, 0);
    int column = IntArgument(call, 1);
    // The bounds of an .xlsx worksheet, 1048576 rows by 16384 columns; a position outside them
    // fails as it does in Excel.
    if (row < 1 || row > 1048576 || column < 1 || column > 16384) {
      throw Refusal{DISP_E_EXCEPTION, L"アプリケーション定義またはオブジェクト定義のエラーです。"};
    }
    ReturnObject(call, new CellObject(book_, sheet_, row, column));
  }

 private:
  int sheet_;
};

class WorksheetObject : public BookObject {
 public:
  WorksheetObject(std::shared_ptr<StandInBook> book, int sheet)
      : BookObject(std::move(book), true), sheet_(sheet) {}
  const std::vector<std::wstring>& Members() const override {
    static const std::vector<std::wstring> members = {L"Activate", L"Cells", L"Name", L"Index",
                                                      L"Protect"};
    return members;
  }
  void Member(int index, Call& call) override {
    switch (index) {
      case 0:
        // Sets both levels: the sheet within its book, and the book within the application, so
        // ActiveWorkbook follows too.
        book_->activeSheet = sheet_;
        excel.active = book_;
        return;
      case 1:
        ReturnObject(call, new CellsObject(book_, sheet_));
        return;
      case 2:
        // Names come from the position, "Sheet1" and "Sheet2"; the fixture file has no say in
        // them.
        ReturnText(call, L"Sheet" + std::to_wstring(sheet_));
        return;
      case 3:
        ReturnInt(call, sheet_);
        return;
      case 4:
        // Only puts on Interior look at this flag; CellObject still accepts a new Value. The
        // book's saved state stays as it was.
        book_->sheets[sheet_ - 1].protectedSheet = true;
        return;
    }
    throw Refusal{DISP_E_MEMBERNOTFOUND, L""};
  }

 private:
  int sheet_;
};

class SheetsObject : public BookObject {
 public:
  explicit SheetsObject(std::shared_ptr<StandInBook> book) : BookObject(std::move(book), true) {}
  const std::vector<std::wstring>& Members() const override {
    static const std::vector<std::wstring> members = {L"Item", L"Count"};
    return members;
  }
  void Member(int index, Call& call) override {
    // Fixed, because StandInBook holds an array of two sheets.
    if (index == 1) return ReturnInt(call, 2);
    int sheet = IntArgument(call, 0);
    if (sheet < 1 || sheet > 2)
      throw Refusal{DISP_E_BADINDEX, L"インデックスが有効範囲にありません。"};
    ReturnObject(call, new WorksheetObject(book_, sheet));
  }
};

// The one lasting object of an open book. OpenWorkbook creates it, the list in excel holds its
// first reference, and each client that is handed it gets a further one through AddRef.
class WorkbookObject : public BookObject {
 public:
  explicit WorkbookObject(std::shared_ptr<StandInBook> book) : BookObject(std::move(book), false) {}
  const std::vector<std::wstring>& Members() const override {
    static const std::vector<std::wstring> members = {L"Worksheets", L"Name", L"FullName",
                                                      L"Saved"};
    return members;
  }
  void Member(int index, Call& call) override {
    switch (index) {
      case 0:
        return ReturnObject(call, new SheetsObject(book_));
      case 1:
        return ReturnText(call, book_->name);
      case 2:
        return ReturnText(call, book_->fullPath);
      case 3:
        return ReturnBool(call, book_->saved);
    }
    throw Refusal{DISP_E_MEMBERNOTFOUND, L""};
  }
  const std::shared_ptr<StandInBook>& book() const { return book_; }
};

// Finds an open workbook by file name or full path, ignoring case as Windows file names do. Where
// two books from different folders share a name, the name finds the one opened first; the path
// tells them apart. Gives a borrowed pointer, or null.
WorkbookObject* FindWorkbook(const std::wstring& nameOrPath) {
  for (WorkbookObject* object : excel.workbookObjects) {
    const StandInBook& book = *object->book();
    if (_wcsicmp(book.name.c_str(), nameOrPath.c_str()) == 0 ||
        _wcsicmp(book.fullPath.c_str(), nameOrPath.c_str()) == 0) {
      return object;
    }
  }
  return nullptr;
}

// Registers the workbook in the running object table under its file, so that a file
// moniker of the path finds this copy.
DWORD RegisterWorkbookFile(WorkbookObject* workbook) {
  IRunningObjectTable* table = nullptr;
  IMoniker* moniker = nullptr;
  DWORD cookie = 0;
  if (SUCCEEDED(GetRunningObjectTable(0, &table)) &&
      SUCCEEDED(CreateFileMoniker(workbook->book()->fullPath.c_str(), &moniker))) {
    // Flags of 0 make the entry weak: the table holds no reference, so it does not keep the
    // workbook alive, and CloseWorkbook has to revoke the entry before the object goes.
    table->Register(0, static_cast<IDispatch*>(workbook), moniker, &cookie);
  }
  if (moniker != nullptr) moniker->Release();
  if (table != nullptr) table->Release();
  return cookie;
}

// Opens the file or finds the copy already open, and makes it the active workbook either way. The
// pointer returned is borrowed: a caller that hands it to a client has to call AddRef first. Null
// means the file could not be read.
WorkbookObject* OpenWorkbook(const std::wstring& path) {
  wchar_t full[MAX_PATH];
  // Made absolute first, so that a relative path matches the full path of a book that is already
  // open.
  if (GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr) == 0) wcscpy_s(full, path.c_str());
  // Opening the same file again gives the same object, so changes made in memory are kept and no
  // second copy appears.
  if (WorkbookObject* open = FindWorkbook(full)) {
    excel.active = open->book();
    return open;
  }
  std::optional<StandInBook> loaded = LoadStandInBook(full);
  if (!loaded) return nullptr;
  auto book = std::make_shared<StandInBook>(std::move(*loaded));
  auto* workbook = new WorkbookObject(book);
  // The three lists grow together here, which keeps their indexes in step.
  excel.books.push_back(book);
  excel.workbookObjects.push_back(workbook);
  excel.rotCookies.push_back(RegisterWorkbookFile(workbook));
  excel.active = book;
  return workbook;
}

void CloseWorkbook(const std::wstring& name) {
  WorkbookObject* workbook = FindWorkbook(name);
  // An unknown name is no error, so StandInCloseWorkbook succeeds for a book that is already
  // closed.
  if (workbook == nullptr) return;
  // The position found here serves all three lists, so it has to be taken before anything is
  // erased.
  size_t at = 0;
  while (excel.workbookObjects[at] != workbook) ++at;
  IRunningObjectTable* table = nullptr;
  if (SUCCEEDED(GetRunningObjectTable(0, &table))) {
    table->Revoke(excel.rotCookies[at]);
    table->Release();
  }
  // From here on the sheets, cells and interiors that clients still hold answer as disconnected.
  workbook->book()->open = false;
  if (excel.active == workbook->book()) excel.active = nullptr;
  excel.books.erase(excel.books.begin() + static_cast<ptrdiff_t>(at));
  excel.workbookObjects.erase(excel.workbookObjects.begin() + static_cast<ptrdiff_t>(at));
  excel.rotCookies.erase(excel.rotCookies.begin() + static_cast<ptrdiff_t>(at));
  // Last, because this may destroy the object, and the lines above still use it.
  workbook->Release();
}

// Withdraws every registration, then ends the process once the call at hand has been
// answered.
void Quit() {
  // Closing by full path takes the front workbook itself even when another has the same name, so
  // each round shortens the list and the loop ends.
  while (!excel.workbookObjects.empty())
    CloseWorkbook(excel.workbookObjects.front()->book()->fullPath);
  RevokeActiveObject(excel.activeCookie, nullptr);
  CoRevokeClassObject(excel.classCookie);
  CoRevokeClassObject(excel.workbookClassCookie);
  // Only posts the message: the running call returns to its client first, then GetMessageW in
  // Serve gives 0 and the process ends.
  PostQuitMessage(0);
}

class WorkbooksObject : public StandInObject {
 public:
  WorkbooksObject() : StandInObject(true) {}
  const std::vector<std::wstring>& Members() const override {
    static const std::vector<std::wstring> members = {L"Open", L"Count"};
    return members;
  }
  void Member(int index, Call& call) override {
    // Count is served first; after that only Open is left, and the default member is refused.
    if (index == 1) return ReturnInt(call, static_cast<int>(excel.books.size()));
    if (index != 0) throw Refusal{DISP_E_MEMBERNOTFOUND, L""};
    const std::wstring path = TextArgument(call, 0);
    WorkbookObject* workbook = OpenWorkbook(path);
    if (workbook == nullptr) {
      throw Refusal{DISP_E_EXCEPTION,
                    L"'" + path +
                        L"' が見つかりません。ファイル名およびファイルの保存場所が"
                        L"正しいかどうかを確認してください。"};
    }
    // ReturnObject passes a reference on to the client. This one is the client's, so releasing it
    // leaves the list's own intact.
    workbook->AddRef();
    ReturnObject(call, workbook);
  }
};

// The root object, made once in Serve and shared by all clients. It keeps its state in the global
// excel, so what one client opens or sets, such as a test's probe, the others see.
class ApplicationObject : public StandInObject {
 public:
  ApplicationObject() : StandInObject(false) {}
  const std::vector<std::wstring>& Members() const override {
    // The positions are the case numbers in Member, so a new name goes at the end, as UserControl
    // does with 13.
    static const std::vector<std::wstring> members = {L"Workbooks",
                                                      L"ActiveWorkbook",
                                                      L"Visible",
                                                      L"StandInProcessId",
                                                      L"StandInRefuseCallsFor",
                                                      L"StandInCloseWorkbook",
                                                      L"StandInFill",
                                                      L"StandInActiveSheet",
                                                      L"StandInActivate",
                                                      L"StandInLiveObjects",
                                                      L"StandInCopies",
                                                      L"StandInWorkbook",
                                                      L"StandInQuit",
                                                      L"UserControl"};
    return members;
  }
  void Member(int index, Call& call) override {
    switch (index) {
      case 0:
        return ReturnObject(call, new WorkbooksObject());
      case 1:
        if (!excel.active) {
          if (call.result != nullptr) call.result->vt = VT_DISPATCH;  // Nothing
          return;
        }
        return ReturnWorkbook(call, FindWorkbook(excel.active->fullPath));
      case 2:
        return TruthProperty(call, excel.visible);
      case 3:
        return ReturnInt(call, static_cast<int>(GetCurrentProcessId()));
      case 4:
        // The argument is in milliseconds: 2000 sent at tick 10000 refuses calls up to tick 12000.
        // The refusal covers every incoming call, StandIn members too, so a test cannot end it
        // early and has to wait it out.
        excel.refuseCallsUntil = GetTickCount64() + static_cast<ULONGLONG>(IntArgument(call, 0));
        return;
      case 5:
        return CloseWorkbook(TextArgument(call, 0));
      case 6:
        return ReturnText(
            call, FillText(TextArgument(call, 0), IntArgument(call, 1), IntArgument(call, 2)));
      case 7:
        // Book name and sheet number, such as "list.xlsx!2", or an empty text when no workbook is
        // active.
        return ReturnText(call, excel.active ? excel.active->name + L"!" +
                                                   std::to_wstring(excel.active->activeSheet)
                                             : L"");
      case 8: {
        WorkbookObject* workbook = FindWorkbook(TextArgument(call, 0));
        if (workbook == nullptr) throw Refusal{DISP_E_BADINDEX, L""};
        // Changes sheet and active book together, like Worksheet.Activate, but without creating
        // sheet objects.
        workbook->book()->activeSheet = IntArgument(call, 1);
        excel.active = workbook->book();
        return;
      }
      case 9:
        return ReturnInt(call, liveTransientObjects.load());
      case 10:
        // At most 1, since OpenWorkbook does not load a file twice.
        return ReturnInt(call, FindWorkbook(TextArgument(call, 0)) != nullptr ? 1 : 0);
      case 11:
        return ReturnWorkbook(call, FindWorkbook(TextArgument(call, 0)));
      case 12:
        return Quit();
      case 13:
        return TruthProperty(call, excel.userControl);
    }
    throw Refusal{DISP_E_MEMBERNOTFOUND, L""};
  }

 private:
  // A read and written truth value (Visible, UserControl).
  static void TruthProperty(Call& call, bool& value) {
    // COM's true is -1, so the value is compared with 0 and not with 1. Clearing Visible or
    // UserControl does not end the process by itself; that is decided when the last client lets
    // go.
    if (call.Putting()) {
      value = IntArgument(call, 0) != 0;
    } else {
      ReturnBool(call, value);
    }
  }
  static void ReturnWorkbook(Call& call, WorkbookObject* workbook) {
    // FindWorkbook's null becomes an index error here, so its callers need no check of their own.
    if (workbook == nullptr)
      throw Refusal{DISP_E_BADINDEX, L"インデックスが有効範囲にありません。"};
    workbook->AddRef();
    ReturnObject(call, workbook);
  }
  // "ColorIndex/Pattern" of a cell on the first sheet; "" for a cell never painted.
  static std::wstring FillText(const std::wstring& name, int row, int column) {
    WorkbookObject* workbook = FindWorkbook(name);
    if (workbook == nullptr) throw Refusal{DISP_E_BADINDEX, L""};
    const auto& fills = workbook->book()->sheets[0].fills;
    auto found = fills.find({row, column});
    // Uses find and not the map's operator[], so that looking at a cell does not create a fill for
    // it.
    if (found == fills.end()) return L"";
    return std::to_wstring(found->second.colorIndex) + L"/" +
           std::to_wstring(found->second.pattern);
  }
};

// Refuses incoming calls as busy while a test asks for it, as Excel does while the user
// edits a cell: the caller gets RPC_E_CALL_REJECTED.
class BusyFilter final : public IMessageFilter {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown || id == IID_IMessageFilter) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The filter is a static object in Serve, so references are not counted and Release must not
  // delete it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    return GetTickCount64() < excel.refuseCallsUntil ? SERVERCALL_REJECTED : SERVERCALL_ISHANDLED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override {
    // Concerns calls this process makes itself: -1 gives a rejected call up at once instead of
    // retrying.
    return static_cast<DWORD>(-1);
  }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
    return PENDINGMSG_WAITDEFPROCESS;
  }
};

// Gives every client the same ApplicationObject, so a second CoCreateInstance reaches the
// workbooks of the first.
class ApplicationFactory final : public IClassFactory {
 public:
  explicit ApplicationFactory(ApplicationObject* application) : application_(application) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown || id == IID_IClassFactory) {
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The factory lives on Serve's stack until the process ends, so a fixed count is enough.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // QueryInterface adds the client's reference, or fails when the interface is not supported.
    return application_->QueryInterface(id, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  ApplicationObject* application_;
};

// Creates the key, or opens an existing one, and writes one string value. A null name means the
// key's default value, where COM looks for class ids and server paths.
bool SetKey(const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY handle;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The size is in bytes and includes the closing zero: with 2-byte characters, "ab" takes (2 + 1)
  // * 2 = 6.
  LSTATUS set =
      RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
  return set == ERROR_SUCCESS;
}

// Writes the chains that COM follows, from ProgID to class id to LocalServer32, for the
// application and again for the ".xlsx" files. The result is the process's exit code.
int Register() {
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  const std::wstring classKey = kClassKey;
  // The first key that fails stops the rest and gives exit code 1; keys already written stay. The
  // program path is quoted because it may contain spaces.
  bool registered =
      SetKey(std::wstring(kProgId) + L"\\CLSID", nullptr,
             L"{92DC5FB5-87BE-4F05-9B8F-1867582B85FC}") &&
      SetKey(classKey, nullptr, L"Kobalist stand-in Excel") &&
      SetKey(classKey + L"\\ProgID", nullptr, kProgId) &&
      SetKey(classKey + L"\\LocalServer32", nullptr, L"\"" + std::wstring(program) + L"\"") &&
      SetKey(L".xlsx", nullptr, kWorkbookProgId) &&
      SetKey(std::wstring(kWorkbookProgId) + L"\\CLSID", nullptr,
             L"{F4B6E5D2-833E-43EC-A734-C8860853B6B1}") &&
      SetKey(kWorkbookClassKey, nullptr, L"Kobalist stand-in Excel workbook") &&
      SetKey(std::wstring(kWorkbookClassKey) + L"\\ProgID", nullptr, kWorkbookProgId) &&
      SetKey(std::wstring(kWorkbookClassKey) + L"\\LocalServer32", nullptr,
             L"\"" + std::wstring(program) + L"\"");
  return registered ? 0 : 1;
}

int Serve() {
  // The apartment has to be single-threaded: a message filter works only in such a one.
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  static BusyFilter filter;
  CoRegisterMessageFilter(&filter, nullptr);
  // Runs when the last client lets go. A visible instance, or one under the user's control, stays
  // without clients.
  lastClientGone = [] {
    if (!excel.visible && !excel.userControl) Quit();
  };
  auto* application = new ApplicationObject();
  ApplicationFactory factory(application);
  // Serves clients that bind to a workbook through its file. It shares OpenWorkbook with
  // Workbooks.Open, so both ways lead to the same copy; the reference added is the client's, and
  // null reports an unreadable file.
  WorkbookFileFactory workbookFactory(kWorkbookClass, [](const std::wstring& path) -> IDispatch* {
    WorkbookObject* workbook = OpenWorkbook(path);
    if (workbook == nullptr) return nullptr;
    workbook->AddRef();
    return workbook;
  });
  // Comes after the filter, the callback and the factories are in place, since clients can find
  // the server from here on. REGCLS_MULTIPLEUSE lets one process serve them all, and the cookies
  // are kept for Quit to withdraw.
  if (FAILED(CoRegisterClassObject(kStandInClass, &factory, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE,
                                   &excel.classCookie)) ||
      FAILED(CoRegisterClassObject(kWorkbookClass, &workbookFactory, CLSCTX_LOCAL_SERVER,
                                   REGCLS_MULTIPLEUSE, &excel.workbookClassCookie)) ||
      FAILED(RegisterActiveObject(static_cast<IDispatch*>(application), kStandInClass,
                                  ACTIVEOBJECT_WEAK, &excel.activeCookie))) {
    return 1;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  // Ends at once: clients still holding objects find the process gone, as after a crash.
  ExitProcess(0);
}

}  // namespace
}  // namespace kobalist::standin

int wmain(int argc, wchar_t** argv) {
  // Any other argument, -Embedding included, or none at all, starts the server.
  if (argc > 1 && _wcsicmp(argv[1], L"/RegServer") == 0) return kobalist::standin::Register();
  return kobalist::standin::Serve();
}
