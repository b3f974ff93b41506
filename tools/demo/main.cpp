// kobalist-demo: one bulk edit run of the real window over the real Chromium and Calc, with
// a scripted user at the controls, against the marketplace simulator. Writes the sample
// workbook, enters the inputs, picks the workbook in the Open dialog, clicks the start
// command, logs in at the prompt, then prints the listings before and after the run and
// the rows painted red. For the demo's automatic mode and the benchmarks.
#include <sys/resource.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "automation/calc/calc_document_probe.h"
#include "demo/demo_arguments.h"
#include "demo/desktop_session.h"
#include "demo/form_input.h"
#include "demo/listing_table.h"
#include "demo/simulator_client.h"
#include "demo/workbook_file.h"
#include "run/text_encoding.h"

namespace {

using namespace kobalist;
using namespace kobalist::demo;

nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return nlohmann::json::parse(in);
}

void SaveScreenshot(Form1& form, const std::filesystem::path& path) {
  // On a real (or virtual) X display the whole screen shows the browser and the office too.
  QPixmap picture = QGuiApplication::platformName() == "xcb"
                        ? QGuiApplication::primaryScreen()->grabWindow(0)
                        : form.grab();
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

// The run's measurements from its first cell read (the row loop's start) to its end.
nlohmann::json RunStatistics(const SpreadsheetCallLog& log, int rowsHandled,
                             std::chrono::steady_clock::time_point runEnd, double cpuAtEnd) {
  nlohmann::json stats = {{"rows", rowsHandled}};
  if (!log.firstCellRead || rowsHandled == 0) return stats;
  std::vector<double> latenciesMs;
  std::map<std::string, int> callsByOperation;
  for (const SpreadsheetCallLog::Call& call : log.calls) {
    if (call.start < log.firstCellRead->time) continue;
    latenciesMs.push_back(std::chrono::duration<double, std::milli>(call.latency).count());
    ++callsByOperation[call.operation];
  }
  const double seconds = std::chrono::duration<double>(runEnd - log.firstCellRead->time).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  stats["loopSeconds"] = seconds;
  stats["rowsPerMinute"] = rowsHandled * 60 / seconds;
  stats["cpuSecondsPerRow"] = (cpuAtEnd - log.firstCellRead->cpuSeconds) / rowsHandled;
  stats["spreadsheetCallsPerRow"] = static_cast<double>(latenciesMs.size()) / rowsHandled;
  stats["spreadsheetCallsByOperation"] = callsByOperation;
  stats["spreadsheetMedianLatencyMs"] = Median(latenciesMs);
  stats["peakRssKiB"] = usage.ru_maxrss;
  return stats;
}

int Main(const DemoArguments& args) {
  const nlohmann::json workbookRows = ReadJsonFile(args.workbookRows);
  SimulatorClient simulator(args.site);
  const nlohmann::json before = simulator.State();

  DesktopSession session(
      {.sellerSiteBase = FromUtf8(args.site), .workDir = args.workDir, .headless = args.headless});
  Form1& form = session.form();
  form.show();
  QApplication::processEvents();

  // The seller's office is open before the tool starts; the workbook is written there.
  session.calc().Launch();
  const std::filesystem::path workbook = args.workDir / "sample-workbook.xls";
  {
    CalcDocumentProbe office(session.calc().options());
    WriteXlsWorkbook(office, workbook, workbookRows);
  }

  session.user().ChooseFile(QString::fromStdString(workbook.string()));
  if (args.loginId) session.user().LogInAs(ScriptedUser::Login{FromUtf8(*args.loginId), u"demo"});
  ClickControl(form, "Commandopen");
  EnterRunInputs(form, args.inputs);
  ClickControl(form, "Cmd_henshu");
  const auto runEnd = std::chrono::steady_clock::now();
  const double cpuAtEnd = ProcessCpuSeconds();

  const nlohmann::json after = simulator.State();
  CalcDocumentProbe office(session.calc().options());
  const std::vector<ListingRow> rows = ListingRows(
      workbookRows, args.inputs.startRow.toInt(), args.inputs.finalRow.toInt(), before, after,
      [&](int32_t row, int column) {
        const CalcDocumentProbe::Fill fill = office.CellFill(workbook.u16string(), row, column);
        return fill.color == 0xFF0000 && !fill.transparent;
      });

  std::cout << "Workbook: " << workbook.string() << "\n";
  PrintListingTable(std::cout, rows);
  std::cout << "Status label (Label1): " << Label1Text(form).toStdString() << "\n";
  for (const std::u16string& message : session.user().Messages()) {
    std::cout << "Message shown: " << ToUtf8(message) << "\n";
  }
  if (!args.screenshot.empty()) {
    SaveScreenshot(form, args.screenshot);
    std::cout << "Screenshot: " << args.screenshot.string() << "\n";
  }
  if (!args.statistics.empty()) {
    const int handled = static_cast<int>(rows.size());
    std::ofstream(args.statistics)
        << RunStatistics(session.spreadsheetCalls(), handled, runEnd, cpuAtEnd).dump(2) << "\n";
  }
  form.close();
  return session.user().Messages().empty() ? 0 : 1;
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
  QApplication app(argc, argv);
  try {
    return Main(*args);
  } catch (const std::exception& e) {
    std::cerr << "kobalist-demo: " << e.what() << "\n";
    return 1;
  }
}
