/*
 * Runs the workbook binding and the LibreOffice platform against real office processes, checking
 * which document a binding ends up with, how quick row calls are, and how launching and attaching
 * behave when something else holds a pipe. The fixture launches an office first and then builds
 * workbooks through a probe made from the same options, so the probe and the binding meet the same
 * office. The launch tests build their own environment and prepare a socket or a launcher script
 * before they call the platform. Profile folder and pipe name come from the environment, so it has
 * to be made before the platform and outlive it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <filesystem>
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
using ::testing::HasSubstr;
using ::testing::Not;

// Listing rows as the seller keeps them: exhibit ID, SKU, stock, price, a note.
std::vector<ProbeCell> ListingRows(double firstExhibitId) {
  std::vector<ProbeCell> cells;
  for (int32_t row = 1; row <= 8; ++row) {
    // The row is added to the base: with 1000 the IDs run from 1001 to 1008, with 2000 from 2001
    // to 2008, so a value read back tells which workbook it came from.
    cells.push_back({row, 1, Kind::kNumber, FromUtf8(std::to_string(firstExhibitId + row)), u""});
    cells.push_back({row, 2, Kind::kText, u"SKU-" + FromUtf8(std::to_string(row)), u""});
    // Stock runs 1, 2, 0, 1, 2, 0, 1, 2, which leaves rows 3 and 6 at zero.
    cells.push_back({row, 3, Kind::kNumber, FromUtf8(std::to_string(row % 3)), u""});
    cells.push_back({row, 4, Kind::kNumber, u"1980", u"[$¥-411]#,##0"});
    cells.push_back({row, 5, Kind::kText, u"メモ", u""});
  }
  return cells;
}

class CalcBindingTest : public ::testing::Test {
 protected:
  // Starts the test's office and builds workbooks with it.
  CalcDocumentProbe& StartOfficeWithWorkbooks() {
    // A fatal ASSERT needs a function that returns nothing, so a failed launch is only recorded
    // here and the function goes on.
    EXPECT_NE(platform_.Launch(), nullptr);
    // Built after the launch because the probe works on the office that these options lead to;
    // that is why the member is optional.
    probe_.emplace(platform_.options());
    probe_->CreateWorkbook(chosen_, "Calc MS Excel 2007 XML", ListingRows(1000));
    probe_->CreateWorkbook(other_, "MS Excel 97", ListingRows(2000));
    return *probe_;
  }

  // The order of these members matters. The platform's options and both paths come from the
  // environment, so it is built first, and it is destroyed last, removing the folder only after
  // the probe and the platform are gone.
  testing::OfficeTestEnvironment environment_;
  CalcPlatform platform_{environment_.Options()};
  WorkbookBinding binding_{platform_};
  testing::FakeRunHost status_;
  std::optional<CalcDocumentProbe> probe_;
  const std::u16string chosen_ = environment_.Path("出品リスト.xlsx");
  const std::u16string other_ = environment_.Path("other.xls");
};

TEST_F(CalcBindingTest, AWorkbookChosenUnderAnotherSpellingOfItsFileIsTheCopyAlreadyOpen) {
  CalcDocumentProbe& probe = StartOfficeWithWorkbooks();
  const std::filesystem::path file(ToUtf8(chosen_));
  const std::filesystem::path fileLink = file.parent_path() / "link.xlsx";
  const std::filesystem::path folderLink = file.parent_path() / "linked";
  std::filesystem::create_symlink(file, fileLink);
  std::filesystem::create_directory_symlink(file.parent_path(), folderLink);
  const std::u16string throughFileLink = FromUtf8(fileLink.string());
  const std::u16string throughFolderLink = FromUtf8((folderLink / file.filename()).string());
  // The pairs cover the real path before a link, a link before the real path, and two different
  // links with the real path never given.
  const std::vector<std::pair<std::u16string, std::u16string>> spellings{
      {chosen_, throughFileLink}, {throughFileLink, chosen_}, {throughFolderLink, throughFileLink}};
  for (const auto& [first, second] : spellings) {
    SCOPED_TRACE(ToUtf8(first) + " then " + ToUtf8(second));
    // Starts each pair with no document left from the one before, so that the count below belongs
    // to this pair alone.
    probe.CloseAll();
    binding_.BindChosenWorkbook(first, status_);
    binding_.BindChosenWorkbook(second, status_);
    // Two bindings and one document: the second spelling was recognised as the file already open
    // rather than loaded again.
    EXPECT_EQ(probe.LoadedDocuments(), 1);
  }
}

// Calls the office during a run makes for each row: the end test on A, then A, B and D
// together, then C, and the mark of a zero-stock row. Prints the median time of each.
TEST_F(CalcBindingTest, RowCallsStayQuick) {
  StartOfficeWithWorkbooks();
  binding_.BindChosenWorkbook(chosen_, status_);
  auto source = binding_.BindWorkbook(chosen_, status_);
  std::vector<double> reads;
  std::vector<double> marks;
  // Adds the wall time of one call in milliseconds to the given list. The steady clock keeps a
  // change of the system time out of the figures.
  const auto timed = [](std::vector<double>& into, auto&& call) {
    const auto start = std::chrono::steady_clock::now();
    call();
    into.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  };
  // 20 passes over 8 rows make 160 rounds. With three reads and one mark in each, that gives 480
  // read times and 160 mark times.
  for (int pass = 0; pass < 20; ++pass) {
    for (int32_t row = 1; row <= 8; ++row) {
      constexpr int kIdSkuPrice[] = {1, 2, 4};
      timed(reads, [&] { source->ReadCell(row, 1); });
      timed(reads, [&] { source->ReadCells(row, kIdSkuPrice); });
      timed(reads, [&] { source->ReadCell(row, 3); });
      // Marks the row whatever its stock, and again on each later pass, so most of these times are
      // for rows already marked.
      timed(marks, [&] { source->MarkRow(row); });
    }
  }
  // Takes a copy because nth_element reorders what it works on. Only the middle element is put in
  // its sorted place, which is all that is read: index 240 of 480, the upper of the two middle
  // ones. The list must not be empty.
  const auto median = [](std::vector<double> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return values[values.size() / 2];
  };
  std::printf("read median %.3f ms, MarkRow median %.3f ms (%zu and %zu calls)\n", median(reads),
              median(marks), reads.size(), marks.size());
  // The limits are held against medians, so a few slow calls on a busy machine do not fail the
  // test.
  EXPECT_LT(median(reads), 50.0);
  EXPECT_LT(median(marks), 100.0);
}

TEST_F(CalcBindingTest, AnOfficeRunningWithoutThePipeIsAskedToListenOnIt) {
  // The office below is started on the profile folder from these options. That shared profile is
  // what connects it with the platform, as its command line names no pipe.
  const CalcPlatformOptions options = platform_.options();
  std::filesystem::create_directories(options.profileDir);
  // The user's own office, started without an accept string.
  const auto office = calc::OfficeProcess::Start(
      {calc::LibreOfficeProgramDir() + "/soffice", "--headless", "--nologo", "--norestore",
       "--nodefault", "-env:UserInstallation=file://" + options.profileDir});
  std::unique_ptr<SpreadsheetApplication> application;
  // Attach gives null as long as no office can be reached. The sleeps allow the office about 20
  // seconds to come up, and the loop ends at the first success.
  for (int attempt = 0; attempt < 100 && !application; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    application = platform_.Attach();
  }
  // Fatal, because the pointer is used below.
  ASSERT_NE(application, nullptr);
  // No process ID means that the platform reached the office already running and started none
  // itself.
  EXPECT_EQ(platform_.LaunchedOfficePidForTesting(), 0);
  CalcDocumentProbe(options).CreateWorkbook(chosen_, "calc8", ListingRows(1000));
  EXPECT_EQ(application->WorkbookByFile(chosen_)->FirstWorksheet()->ReadValue(1, 1),
            CellValue::Number(1001));
  // The platform did not launch this office and so does not end it; the test has to.
  office->Terminate();
}

// Stands in for an office of this user that takes a start's command line on its
// single-instance pipe and then never listens: the started soffice hands over and ends.
class OfficeThatNeverListens {
 public:
  // Binds and listens before the thread starts, so a client can connect as soon as the constructor
  // returns. The path is the one a starting soffice looks for, given by SingleInstanceSocketPath.
  explicit OfficeThatNeverListens(std::string socketPath) : path_(std::move(socketPath)) {
    listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The extra byte copies the terminating zero. The path and that zero must fit into sun_path
    // together.
    std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
    if (bind(listening_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listening_, 4) != 0) {
      ADD_FAILURE() << path_ << ": " << std::strerror(errno);
    }
    serving_ = std::thread([this] {
      // Serves one client after another until accept fails, which the destructor brings about.
      // Closing in the loop's last clause means that the continue statements below close the
      // client too.
      for (int client; (client = accept(listening_, nullptr, nullptr)) >= 0; close(client)) {
        // sizeof counts the terminating zero, so it is sent as well and marks the end of the
        // message.
        const char ask[] = "InternalIPC::SendArguments";
        const char done[] = "InternalIPC::ProcessingDone";
        if (write(client, ask, sizeof(ask)) < 0) continue;
        char byte = 1;
        // Reads the client's arguments byte by byte and drops them, up to their closing zero or
        // the end of the connection. The starting value of 1 only lets the loop begin.
        while (byte != 0 && read(client, &byte, 1) == 1) {
        }
        if (write(client, done, sizeof(done)) < 0) continue;
      }
    });
  }
  ~OfficeThatNeverListens() {
    // The order matters: shutdown makes the blocked accept fail, which ends the thread; without it
    // join would wait forever. The descriptor is closed only after join, when the thread no longer
    // uses it.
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

// Goes from profile folder to file URL to pipe name to socket path. Two offices on one profile
// therefore get the same path, and a test that knows the profile can take the socket first.
std::string SingleInstanceSocketPath(const CalcPlatformOptions& options) {
  rtl::OUString profileUrl;
  osl::FileBase::getFileURLFromSystemPath(calc::OUStringFromUtf8(options.profileDir), profileUrl);
  return calc::OfficePipeSocketPath(calc::SingleInstancePipeName(profileUrl));
}

TEST(CalcLaunchTest, AStartHandedToAnOfficeThatNeverListensSaysWhatHappenedAndHowLongItWaited) {
  testing::OfficeTestEnvironment environment;
  CalcPlatformOptions options = environment.Options();
  // Far longer than the 10 seconds the message must give, so the checks below can tell the time
  // really waited from this limit.
  options.launchTimeout = std::chrono::seconds(40);
  CalcPlatform platform(options);
  OfficeThatNeverListens office(SingleInstanceSocketPath(options));

  try {
    platform.Launch();
    ADD_FAILURE() << "launched";
  } catch (const OperationFailure& failure) {
    EXPECT_THAT(failure.what(), HasSubstr("終了"));
    EXPECT_THAT(failure.what(), HasSubstr("10 秒"));
    // The configured 40 seconds must not show up as the time waited, neither in milliseconds nor
    // in seconds.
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
  // Shorter than the script's 12-second sleep, so Launch succeeds only if it waits beyond this
  // limit for an office that is still coming up.
  options.launchTimeout = std::chrono::seconds(5);
  const std::filesystem::path launcher = ToUtf8(environment.Path("slow-soffice"));
  // The script ends at once with success while its background part sleeps and then becomes the
  // real soffice with the same arguments. The stream is a temporary, so the file is written and
  // closed before anything runs it.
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
  // One round takes the pipe the office would listen on, the other the single-instance pipe of the
  // profile. Each round has its own environment, so nothing carries over.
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
    // Changes the owner after binding, so the socket exists but belongs to a user other than the
    // one running the test. The message must give this ID.
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);

    // Attach just reports that there is no office, while Launch below has to fail with the reason.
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
