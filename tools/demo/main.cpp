// kobalist-demo: one bulk edit run of the real window over the real Chromium and Calc, with
// a scripted user at the controls, against the marketplace simulator. Writes the sample
// workbook, enters the inputs, picks the workbook in the Open dialog, clicks the start
// command, logs in at the prompt, then prints the listings before and after the run and
// the rows painted red. For the demo's automatic mode and the benchmarks; the demo's other
// mode uses it to write the sample workbook and to print the table after the user's run.
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "automation/calc/calc_factory.h"
#include "base/text_encoding.h"
#include "demo/demo_arguments.h"
#include "demo/listing_table.h"
#include "demo/process_memory.h"
#include "marketplace-sim/simulator_client.h"
#include "tests/support/calc/calc_document_probe.h"
#include "tests/support/desktop/browser_process.h"
#include "tests/support/desktop/desktop_session.h"
#include "tests/support/desktop/form_input.h"
#include "tests/support/desktop/workbook_file.h"

namespace {

using namespace kobalist;
using namespace kobalist::demo;

nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return nlohmann::json::parse(in);
}

// Puts the workbook's office window in front and the tool's window beside it, lets both
// repaint, then saves the screen (the tool's window alone where there is no real screen).
void SaveScreenshot(Form1& form, SpreadsheetPlatform& office, const std::filesystem::path& workbook,
                    const std::filesystem::path& path) {
  QPixmap picture;
  if (QGuiApplication::platformName() == "xcb") {
    if (std::unique_ptr<SpreadsheetApplication> running = office.Attach()) {
      running->WorkbookByFile(workbook.u16string())->FirstWorksheet()->Activate();
    }
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    form.move(screen.right() - form.frameGeometry().width() - 20, screen.top() + 120);
    form.raise();
    QTest::qWait(1500);
    picture = QGuiApplication::primaryScreen()->grabWindow(0);
  } else {
    picture = form.grab();
  }
  if (!picture.save(QString::fromStdString(path.string()))) {
    throw std::runtime_error("cannot write the screenshot " + path.string());
  }
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// What the process and its browser relay had used when the run ended, before the driver's
// own reporting, and the memory of the browser it drove (all the browser's processes).
struct RunEnd {
  RunEnd(BrowserApplication& browsers, const SpreadsheetCallLog& log)
      : cpuSeconds(log.cpuSeconds()),
        relayPssKiB(PssKiB(RelayProcessId(browsers))),
        browserPssKiB(TreePssKiB(BrowserProcessId(browsers))),
        pipeTraffic(BrowserPipeTraffic(browsers)) {}

  std::chrono::steady_clock::time_point time = std::chrono::steady_clock::now();
  double cpuSeconds;
  long peakRssKiB = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  }();
  long relayPssKiB;
  long browserPssKiB;
  DevToolsConnection::Traffic pipeTraffic;
};

// From the click on the start command to the login prompt: all of it, and the part until
// the workbook was bound (its last spreadsheet call before the prompt had returned).
nlohmann::json StartupStatistics(const SpreadsheetCallLog& log,
                                 std::chrono::steady_clock::time_point clicked,
                                 std::optional<std::chrono::steady_clock::time_point> prompt) {
  if (!prompt) return nullptr;
  auto bound = clicked;
  for (const SpreadsheetCallLog::Call& call : log.calls) {
    if (call.start >= clicked && call.start < *prompt) bound = call.start + call.latency;
  }
  const auto ms = [](auto duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
  };
  return {{"clickToPromptMs", ms(*prompt - clicked)}, {"bindMs", ms(bound - clicked)}};
}

// The run's measurements from its first cell read (the row loop's start) to its end; its CPU is
// the tool's and its relay's together.
nlohmann::json RunStatistics(const SpreadsheetCallLog& log, int rowsHandled, const RunEnd& end) {
  nlohmann::json stats = {{"rows", rowsHandled}};
  if (!log.firstCellRead || rowsHandled == 0) return stats;
  std::vector<double> latenciesMs;
  std::map<std::string, std::vector<double>> latenciesByOperation;
  for (const SpreadsheetCallLog::Call& call : log.calls) {
    if (call.start < log.firstCellRead->time) continue;
    latenciesMs.push_back(std::chrono::duration<double, std::milli>(call.latency).count());
    latenciesByOperation[call.operation].push_back(latenciesMs.back());
  }
  nlohmann::json byOperation = nlohmann::json::object();
  for (const auto& [operation, latencies] : latenciesByOperation) {
    byOperation[operation] = {{"calls", latencies.size()}, {"medianMs", Median(latencies)}};
  }
  const double seconds = std::chrono::duration<double>(end.time - log.firstCellRead->time).count();
  stats["loopSeconds"] = seconds;
  stats["rowsPerMinute"] = rowsHandled * 60 / seconds;
  stats["cpuSecondsPerRow"] = (end.cpuSeconds - log.firstCellRead->cpuSeconds) / rowsHandled;
  stats["spreadsheetCallsPerRow"] = static_cast<double>(latenciesMs.size()) / rowsHandled;
  stats["spreadsheetCallsByOperation"] = byOperation;
  stats["spreadsheetMedianLatencyMs"] = Median(latenciesMs);
  stats["peakRssKiB"] = end.peakRssKiB;
  stats["relayPssKiB"] = end.relayPssKiB;
  stats["browserPssKiB"] = end.browserPssKiB;
  // Over the connection's life: the window's acquisition adds a few dozen messages.
  const DevToolsConnection::Traffic& traffic = end.pipeTraffic;
  const auto perRow = [&](size_t count) { return static_cast<double>(count) / rowsHandled; };
  stats["devtoolsPerRow"] = {{"messagesSent", perRow(traffic.messagesSent)},
                             {"messagesReceived", perRow(traffic.messagesReceived)},
                             {"messagesParsed", perRow(traffic.messagesParsed)},
                             {"bytesSent", perRow(traffic.bytesSent)},
                             {"bytesReceived", perRow(traffic.bytesReceived)}};
  return stats;
}

// The red test of the table: all of A to E filled solid pure red.
std::function<bool(int32_t, int)> RedCells(CalcDocumentProbe& office,
                                           const std::filesystem::path& workbook) {
  return [&office, path = workbook.u16string()](int32_t row, int column) {
    const CalcDocumentProbe::Fill fill = office.CellFill(path, row, column);
    return fill.color == 0xFF0000 && !fill.transparent;
  };
}

int RunWindow(const DemoArguments& args) {
  const nlohmann::json workbookRows = ReadJsonFile(args.workbookRows);
  marketplace_sim::SimulatorClient simulator(args.site);
  // Kept as text during the run, so that the driver's own memory hardly grows with the rows.
  const std::string before = simulator.State().dump();

  DesktopSession session(
      {.sellerSiteBase = FromUtf8(args.site), .workDir = args.workDir, .headless = args.headless});
  // The relay carries every DevTools message for the tool: its CPU is the tool's.
  session.spreadsheetCalls().cpuSeconds = [&browsers = session.program().browsers()] {
    return ProcessCpuSeconds() + CpuSecondsOf(RelayProcessId(browsers));
  };
  Form1& form = session.form();
  form.show();
  QApplication::processEvents();

  // The seller's office is open before the tool starts; the workbook is written there.
  // It ends with the driver, also when a stop signal (Ctrl-C) ends the driver.
  session.program().spreadsheets().Launch();
  const std::filesystem::path workbook = args.workDir / "sample-workbook.xls";
  {
    CalcDocumentProbe office(CalcOptionsFor(session.programOptions().spreadsheet));
    WriteXlsWorkbook(office, workbook, workbookRows);
  }

  session.user().ChooseFile(QString::fromStdString(workbook.string()));
  if (args.loginId) session.user().LogInAs(ScriptedUser::Login{FromUtf8(*args.loginId), u"demo"});
  ClickControl(form, "Commandopen");
  EnterRunInputs(form, args.inputs);
  const auto clicked = std::chrono::steady_clock::now();
  ClickControl(form, "Cmd_henshu");
  const RunEnd runEnd(session.program().browsers(), session.spreadsheetCalls());

  CalcDocumentProbe office(CalcOptionsFor(session.programOptions().spreadsheet));
  const std::vector<ListingRow> rows =
      ListingRows(workbookRows, args.inputs.startRow.toInt(), args.inputs.finalRow.toInt(),
                  nlohmann::json::parse(before), simulator.State(), RedCells(office, workbook));
  std::cout << "Workbook: " << workbook.string() << "\n";
  PrintListingTable(std::cout, rows);
  std::cout << "Status label (Label1): " << Label1Text(form).toStdString() << "\n";
  for (const std::u16string& message : session.user().Messages()) {
    std::cout << "Message shown: " << ToUtf8(message) << "\n";
  }
  if (!args.screenshot.empty()) {
    SaveScreenshot(form, session.program().spreadsheets(), workbook, args.screenshot);
    std::cout << "Screenshot: " << args.screenshot.string() << "\n";
  }
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(session.JournalFolderPath(), error)) {
    if (entry.path().extension() == ".csv") {
      std::cout << "Run journal: " << entry.path().string() << "\n";
    }
  }
  if (!args.statistics.empty()) {
    nlohmann::json stats =
        RunStatistics(session.spreadsheetCalls(), static_cast<int>(rows.size()), runEnd);
    stats["startup"] =
        StartupStatistics(session.spreadsheetCalls(), clicked, session.user().FirstPromptTime());
    std::ofstream(args.statistics) << stats.dump(2) << "\n";
  }
  form.close();
  return session.user().Messages().empty() ? 0 : 1;
}

int WriteWorkbook(const DemoArguments& args) {
  const SpreadsheetAdapterOptions options{
      .headless = true,
      .profileDir = args.workDir / "office",
      .channelName = "kobalist_demo_writer_" + std::to_string(getpid()),
      .endWithThisProgram = true};
  const std::unique_ptr<SpreadsheetPlatform> office = MakeSpreadsheetPlatform(options);
  office->Launch();
  CalcDocumentProbe probe(CalcOptionsFor(options));
  WriteXlsWorkbook(probe, args.workbook, ReadJsonFile(args.workbookRows));
  return 0;
}

int Report(const DemoArguments& args) {
  const nlohmann::json before = ReadJsonFile(args.stateBefore);
  const nlohmann::json after = marketplace_sim::SimulatorClient(args.site).State();
  // The user's own office, which the program used and left open.
  std::unique_ptr<CalcDocumentProbe> office;
  try {
    office = std::make_unique<CalcDocumentProbe>(CalcOptionsFor({}));
  } catch (const std::exception&) {
    std::cout << "(The office has been closed: the painted rows cannot be read.)\n";
  }
  PrintListingTable(std::cout,
                    ListingRows(ReadJsonFile(args.workbookRows), args.inputs.startRow.toInt(),
                                args.inputs.finalRow.toInt(), before, after,
                                office ? RedCells(*office, args.workbook) : nullptr));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<DemoArguments> args;
  try {
    args = ParseDemoArguments(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "kobalist-demo: " << e.what() << "\n" << kDemoUsage << "\n";
    return 2;
  }
  try {
    switch (args->mode) {
      case DemoArguments::Mode::kWriteWorkbook:
        return WriteWorkbook(*args);
      case DemoArguments::Mode::kReport:
        return Report(*args);
      case DemoArguments::Mode::kRun:
        break;
    }
    QApplication app(argc, argv);
    return RunWindow(*args);
  } catch (const std::exception& e) {
    std::cerr << "kobalist-demo: " << e.what() << "\n";
    return 1;
  }
}
