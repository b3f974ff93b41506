#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

#include "automation/calc/calc_platform.h"
#include "automation/calc/office_pipes.h"
#include "automation/calc/office_process.h"
#include "automation/calc/uno_environment.h"
#include "automation/workbook_binding.h"
#include "base/operation_failure.h"
#include "office_test_environment.h"
#include "tests/run/fake_run_host.h"
#include "tests/support/calc/calc_document_probe.h"

namespace kobalist {
namespace {

using Kind = ProbeCell::Kind;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const CalcDocumentProbe::Fill kRed{0xFF0000, false};

// Listing rows as the seller keeps them: exhibit ID, SKU, stock, price, a note.
std::vector<ProbeCell> ListingRows(double firstExhibitId) {
  std::vector<ProbeCell> cells;
  for (int32_t row = 1; row <= 8; ++row) {
    cells.push_back({row, 1, Kind::kNumber, FromUtf8(std::to_string(firstExhibitId + row)), u""});
    cells.push_back({row, 2, Kind::kText, u"SKU-" + FromUtf8(std::to_string(row)), u""});
    cells.push_back({row, 3, Kind::kNumber, FromUtf8(std::to_string(row % 3)), u""});
    cells.push_back({row, 4, Kind::kNumber, u"1980", u"[$¥-411]#,##0"});
    cells.push_back({row, 5, Kind::kText, u"メモ", u""});
  }
  return cells;
}

std::string FileBytes(const std::u16string& path) {
  std::ifstream file(ToUtf8(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class CalcBindingTest : public ::testing::Test {
 protected:
  // Starts the test's office and builds workbooks with it.
  CalcDocumentProbe& StartOfficeWithWorkbooks() {
    EXPECT_NE(platform_.Launch(), nullptr);
    probe_.emplace(platform_.options());
    probe_->CreateWorkbook(chosen_, "Calc MS Excel 2007 XML", ListingRows(1000));
    probe_->CreateWorkbook(other_, "MS Excel 97", ListingRows(2000));
    return *probe_;
  }

  testing::OfficeTestEnvironment environment_;
  CalcPlatform platform_{environment_.Options()};
  WorkbookBinding binding_{platform_};
  testing::FakeRunHost status_;
  std::optional<CalcDocumentProbe> probe_;
  const std::u16string chosen_ = environment_.Path("出品リスト.xlsx");
  const std::u16string other_ = environment_.Path("other.xls");
};

TEST_F(CalcBindingTest, NoneRunningLaunchesTheOfficeAndOpensThePath) {
  {
    // Fixtures come from an office of their own, ended before the binding looks.
    CalcPlatform maker(environment_.Options());
    ASSERT_NE(maker.Launch(), nullptr);
    CalcDocumentProbe(maker.options())
        .CreateWorkbook(chosen_, "Calc MS Excel 2007 XML", ListingRows(1000));
  }
  ASSERT_EQ(platform_.Attach(), nullptr);

  auto source = binding_.BindWorkbook(chosen_, status_);

  EXPECT_THAT(status_.statuses, ElementsAre(u"Excelファイルを起動中・・・", u""));
  EXPECT_EQ(source->ReadCell(2, 1), CellValue::Number(1002));
  EXPECT_EQ(source->ReadCell(2, 2), CellValue::Text(u"SKU-2"));
  EXPECT_EQ(CalcDocumentProbe(platform_.options()).LoadedCopies(chosen_), 1);
}

TEST_F(CalcBindingTest, RunningOfficeBindsTheActiveWorkbookOrTheChosenFileWithoutASecondCopy) {
  CalcDocumentProbe& probe = StartOfficeWithWorkbooks();
  probe.LoadAndActivate(other_);

  EXPECT_EQ(binding_.BindWorkbook(chosen_, status_)->ReadCell(1, 1), CellValue::Number(2001));

  binding_.BindChosenWorkbook(chosen_, status_);
  binding_.BindChosenWorkbook(chosen_, status_);
  EXPECT_EQ(probe.LoadedCopies(chosen_), 1);
  // The chosen workbook is now the office's current one, so a run reads it.
  EXPECT_EQ(binding_.BindWorkbook(u"", status_)->ReadCell(1, 1), CellValue::Number(1001));
  EXPECT_THAT(status_.statuses, IsEmpty());
}

TEST_F(CalcBindingTest, TheFirstWorksheetIsActivatedAndReadWhateverSheetWasActive) {
  CalcDocumentProbe& probe = StartOfficeWithWorkbooks();
  probe.LoadAndActivate(chosen_);
  probe.ShowNewSecondSheet(chosen_);
  ASSERT_EQ(probe.ActiveSheetIndex(chosen_), 1);

  auto source = binding_.BindWorkbook(chosen_, status_);

  EXPECT_EQ(probe.ActiveSheetIndex(chosen_), 0);
  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Number(1001));
  // A sheet the user activates later changes nothing for the bound source.
  probe.LoadAndActivate(other_);
  EXPECT_EQ(source->ReadCell(1, 1), CellValue::Number(1001));
}

TEST_F(CalcBindingTest, MarkRowPaintsATillEOfThatRowRedAndLeavesTheRestAndTheFile) {
  CalcDocumentProbe& probe = StartOfficeWithWorkbooks();
  const std::string onDisk = FileBytes(chosen_);
  binding_.BindChosenWorkbook(chosen_, status_);
  auto source = binding_.BindWorkbook(chosen_, status_);
  ASSERT_FALSE(probe.IsModified(chosen_));
  const std::u16string priceShown = probe.CellShownText(chosen_, 7, 4);
  const std::u16string priceFormat = probe.CellFormatCode(chosen_, 7, 4);

  source->MarkRow(7);

  for (int column = 1; column <= 5; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(probe.CellFill(chosen_, 7, column), kRed);
    EXPECT_TRUE(probe.CellFill(chosen_, 6, column).transparent);
    EXPECT_TRUE(probe.CellFill(chosen_, 8, column).transparent);
  }
  EXPECT_TRUE(probe.CellFill(chosen_, 7, 6).transparent);
  EXPECT_EQ(source->ReadCell(7, 1), CellValue::Number(1007));
  EXPECT_EQ(probe.CellShownText(chosen_, 7, 4), priceShown);
  EXPECT_EQ(probe.CellFormatCode(chosen_, 7, 4), priceFormat);
  EXPECT_TRUE(probe.IsModified(chosen_));
  EXPECT_EQ(FileBytes(chosen_), onDisk);
}

TEST_F(CalcBindingTest, APaintOnAProtectedSheetFailsNamingTheSheetAndTheCause) {
  CalcDocumentProbe& probe = StartOfficeWithWorkbooks();
  binding_.BindChosenWorkbook(chosen_, status_);
  auto source = binding_.BindWorkbook(chosen_, status_);
  const std::string sheet = ToUtf8(probe.ProtectFirstSheet(chosen_));

  try {
    source->MarkRow(7);
    ADD_FAILURE() << "the row counts as marked";
  } catch (const OperationFailure& failure) {
    EXPECT_THAT(failure.what(), HasSubstr("シート「" + sheet + "」"));
    EXPECT_THAT(failure.what(), HasSubstr("保護"));
    EXPECT_THAT(failure.what(), HasSubstr("A7"));
  }
  EXPECT_TRUE(probe.CellFill(chosen_, 7, 1).transparent);
}

TEST_F(CalcBindingTest, AWorkbookChosenUnderAnotherSpellingOfItsFileIsTheCopyAlreadyOpen) {
  CalcDocumentProbe& probe = StartOfficeWithWorkbooks();
  const std::filesystem::path file(ToUtf8(chosen_));
  const std::filesystem::path fileLink = file.parent_path() / "link.xlsx";
  const std::filesystem::path folderLink = file.parent_path() / "linked";
  std::filesystem::create_symlink(file, fileLink);
  std::filesystem::create_directory_symlink(file.parent_path(), folderLink);
  const std::u16string throughFileLink = FromUtf8(fileLink.string());
  const std::u16string throughFolderLink = FromUtf8((folderLink / file.filename()).string());
  const std::vector<std::pair<std::u16string, std::u16string>> spellings{
      {chosen_, throughFileLink}, {throughFileLink, chosen_}, {throughFolderLink, throughFileLink}};
  for (const auto& [first, second] : spellings) {
    SCOPED_TRACE(ToUtf8(first) + " then " + ToUtf8(second));
    probe.CloseAll();
    binding_.BindChosenWorkbook(first, status_);
    binding_.BindChosenWorkbook(second, status_);
    EXPECT_EQ(probe.LoadedDocuments(), 1);
  }
}

TEST_F(CalcBindingTest, EveryReadAsksTheOfficeAnew) {
  CalcDocumentProbe& probe = StartOfficeWithWorkbooks();
  binding_.BindChosenWorkbook(chosen_, status_);
  auto source = binding_.BindWorkbook(chosen_, status_);

  constexpr int kStockAndPrice[] = {3, 4};
  EXPECT_EQ(source->ReadCell(3, 3), CellValue::Number(0));
  EXPECT_EQ(source->ReadCells(3, kStockAndPrice).front(), CellValue::Number(0));
  probe.SetCellNumber(chosen_, 3, 3, 12);
  EXPECT_EQ(source->ReadCell(3, 3), CellValue::Number(12));
  EXPECT_THAT(source->ReadCells(3, kStockAndPrice),
              ElementsAre(CellValue::Number(12), CellValue::Number(1980)));
}

// Calls the office during a run makes for each row: the end test on A, then A, B and D
// together, then C, and the mark of a zero-stock row. Prints the median time of each.
TEST_F(CalcBindingTest, RowCallsStayQuick) {
  StartOfficeWithWorkbooks();
  binding_.BindChosenWorkbook(chosen_, status_);
  auto source = binding_.BindWorkbook(chosen_, status_);
  std::vector<double> reads;
  std::vector<double> marks;
  const auto timed = [](std::vector<double>& into, auto&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    into.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  };
  for (int pass = 0; pass < 20; ++pass) {
    for (int32_t row = 1; row <= 8; ++row) {
      constexpr int kIdSkuPrice[] = {1, 2, 4};
      timed(reads, [&] { source->ReadCell(row, 1); });
      timed(reads, [&] { source->ReadCells(row, kIdSkuPrice); });
      timed(reads, [&] { source->ReadCell(row, 3); });
      timed(marks, [&] { source->MarkRow(row); });
    }
  }
  const auto median = [](std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return values[values.size() / 2];
  };
  std::printf("read median %.3f ms, MarkRow median %.3f ms (%zu and %zu calls)\n", median(reads),
              median(marks), reads.size(), marks.size());
  EXPECT_LT(median(reads), 50.0);
  EXPECT_LT(median(marks), 100.0);
}

TEST_F(CalcBindingTest, AnOfficeRunningWithoutThePipeIsAskedToListenOnIt) {
  const CalcPlatformOptions options = platform_.options();
  std::filesystem::create_directories(options.profileDir);
  // The user's own office, started without an accept string.
  const auto office = calc::OfficeProcess::Start(
      {calc::LibreOfficeProgramDir() + "/soffice", "--headless", "--nologo", "--norestore",
       "--nodefault", "-env:UserInstallation=file://" + options.profileDir});
  std::unique_ptr<SpreadsheetApplication> application;
  for (int attempt = 0; attempt < 100 && !application; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    application = platform_.Attach();
  }
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(platform_.LaunchedOfficePidForTesting(), 0);
  CalcDocumentProbe(options).CreateWorkbook(chosen_, "calc8", ListingRows(1000));
  EXPECT_EQ(application->WorkbookByFile(chosen_)->FirstWorksheet()->ReadValue(1, 1),
            CellValue::Number(1001));
  office->Terminate();
}

TEST_F(CalcBindingTest, AKilledOfficeFailsTheNextCallAndItsLocksDoNotBlockTheNextOpen) {
  StartOfficeWithWorkbooks();
  auto source = binding_.BindWorkbook(other_, status_);
  binding_.BindChosenWorkbook(chosen_, status_);
  source = binding_.BindWorkbook(chosen_, status_);
  ASSERT_EQ(source->ReadCell(1, 1), CellValue::Number(1001));
  probe_.reset();
  const pid_t office = platform_.LaunchedOfficePidForTesting();
  ASSERT_EQ(kill(-office, SIGKILL), 0) << std::strerror(errno);

  // On a thread, so that a hang fails the test instead of blocking it.
  std::promise<std::string> failure;
  std::thread([&source, &failure] {
    try {
      source->ReadCell(1, 1);
      failure.set_value("");
    } catch (const OperationFailure& error) {
      failure.set_value(error.what());
    }
  }).detach();
  auto result = failure.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_THAT(result.get(), HasSubstr("LibreOffice との接続が切れています"));

  const std::filesystem::path lock =
      std::filesystem::path(ToUtf8(chosen_)).parent_path() / ".~lock.出品リスト.xlsx#";
  ASSERT_TRUE(std::filesystem::exists(lock));
  status_.statuses.clear();
  source = binding_.BindWorkbook(chosen_, status_);
  EXPECT_THAT(status_.statuses, ElementsAre(u"Excelファイルを起動中・・・", u""));
  source->MarkRow(2);
  EXPECT_EQ(CalcDocumentProbe(platform_.options()).CellFill(chosen_, 2, 1), kRed);
}

// Stands in for an office of this user that takes a start's command line on its
// single-instance pipe and then never listens: the started soffice hands over and ends.
class OfficeThatNeverListens {
 public:
  explicit OfficeThatNeverListens(std::string socketPath) : path_(std::move(socketPath)) {
    listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    if (bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listening_, 4) != 0) {
      ADD_FAILURE() << path_ << ": " << std::strerror(errno);
    }
    serving_ = std::thread([this] {
      for (int client; (client = accept(listening_, nullptr, nullptr)) >= 0; close(client)) {
        const char ask[] = "InternalIPC::SendArguments";
        const char done[] = "InternalIPC::ProcessingDone";
        if (write(client, ask, sizeof(ask)) < 0) continue;
        char byte = 1;
        while (byte != 0 && read(client, &byte, 1) == 1) {
        }
        if (write(client, done, sizeof(done)) < 0) continue;
      }
    });
  }
  ~OfficeThatNeverListens() {
    shutdown(listening_, SHUT_RDWR);
    serving_.join();
    close(listening_);
    std::filesystem::remove(path_);
  }

 private:
  std::string path_;
  int listening_ = -1;
  std::thread serving_;
};

std::string SingleInstanceSocketPath(const CalcPlatformOptions& options) {
  rtl::OUString profileUrl;
  osl::FileBase::getFileURLFromSystemPath(calc::OUStringFromUtf8(options.profileDir), profileUrl);
  return calc::OfficePipeSocketPath(calc::SingleInstancePipeName(profileUrl));
}

TEST(CalcLaunchTest, AStartHandedToAnOfficeThatNeverListensSaysWhatHappenedAndHowLongItWaited) {
  testing::OfficeTestEnvironment environment;
  CalcPlatformOptions options = environment.Options();
  options.launchTimeout = std::chrono::seconds(40);
  CalcPlatform platform(options);
  OfficeThatNeverListens office(SingleInstanceSocketPath(options));

  try {
    platform.Launch();
    ADD_FAILURE() << "launched";
  } catch (const OperationFailure& failure) {
    EXPECT_THAT(failure.what(), HasSubstr("終了"));
    EXPECT_THAT(failure.what(), HasSubstr("10 秒"));
    EXPECT_THAT(failure.what(), Not(HasSubstr("40000")));
    EXPECT_THAT(failure.what(), Not(HasSubstr("40 秒")));
  }
}

// On a heavily loaded machine the launcher may end at once while the office it started takes
// longer than a hand-over's while to listen: that is no hand-over, and the office that comes
// up late serves the run.
TEST(CalcLaunchTest, AnOfficeStillStartingAfterItsLauncherEndedIsWaitedFor) {
  testing::OfficeTestEnvironment environment;
  CalcPlatformOptions options = environment.Options();
  options.launchTimeout = std::chrono::seconds(5);
  const std::filesystem::path launcher = ToUtf8(environment.Path("slow-soffice"));
  std::ofstream(launcher) << "#!/bin/sh\n(sleep 12; exec '" << calc::LibreOfficeProgramDir()
                          << "/soffice' \"$@\") &\nexit 0\n";
  std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
  options.officeProgram = launcher.string();
  CalcPlatform platform(options);
  std::unique_ptr<SpreadsheetApplication> office;
  EXPECT_NO_THROW(office = platform.Launch());
  EXPECT_NE(office, nullptr);
}

TEST(CalcLaunchTest, APipeAnotherUserMadeFirstIsReportedWithItsOwner) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a socket that another user owns";
  for (const bool singleInstance : {false, true}) {
    testing::OfficeTestEnvironment environment;
    CalcPlatformOptions options = environment.Options();
    options.launchTimeout = std::chrono::seconds(20);
    const std::string path = singleInstance ? SingleInstanceSocketPath(options)
                                            : calc::OfficePipeSocketPath(options.pipeName);
    SCOPED_TRACE(path);
    CalcPlatform platform(options);
    const int squatter = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(squatter, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(squatter, 4), 0);
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);

    EXPECT_EQ(platform.Attach(), nullptr);
    try {
      platform.Launch();
      ADD_FAILURE() << "launched";
    } catch (const OperationFailure& failure) {
      EXPECT_THAT(failure.what(), HasSubstr(path));
      EXPECT_THAT(failure.what(), HasSubstr("別のユーザー"));
      EXPECT_THAT(failure.what(), HasSubstr("65534"));
    }
    close(squatter);
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace kobalist
