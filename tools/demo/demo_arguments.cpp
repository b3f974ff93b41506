/*
 * Turns the command line into a DemoArguments in three steps: defaults, one pass over the
 * arguments, then a check of what the chosen mode needs. The checks come last, so the options may
 * stand in any order. Failures are thrown as std::invalid_argument.
 */
#include "demo/demo_arguments.h"

#include <string_view>

#include "run/run_texts.h"

namespace kobalist::demo {

DemoArguments ParseDemoArguments(int argc, const char* const* argv) {
  DemoArguments args;
  // The rows start empty so that the checks below can tell they were not given; the threshold and
  // amount default to zero and need no check.
  args.inputs = {.startRow = "",
                 .finalRow = "",
                 .searchBy = QString::fromUtf16(run_texts::kExhibitIdKey),
                 .undercutThreshold = "0",
                 .undercutAmount = "0"};
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    // Moves i on to the value, so the loop's own step then goes to the next option. For "--first
    // 2" it returns "2" and leaves i on it.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(std::string(name) + " needs a value");
      return argv[++i];
    };
    if (name == "--write-workbook") {
      args.mode = DemoArguments::Mode::kWriteWorkbook;
      args.workbook = value();
    } else if (name == "--report") {
      // The option sets the mode and also takes the saved state's path as its value.
      args.mode = DemoArguments::Mode::kReport;
      args.stateBefore = value();
    } else if (name == "--workbook") {
      args.workbook = value();
    } else if (name == "--site") {
      args.site = value();
    } else if (name == "--workbook-rows") {
      args.workbookRows = value();
    } else if (name == "--work-dir") {
      args.workDir = value();
    } else if (name == "--first") {
      args.inputs.startRow = QString::fromStdString(value());
    } else if (name == "--last") {
      args.inputs.finalRow = QString::fromStdString(value());
    } else if (name == "--search-by-sku") {
      args.inputs.searchBy = QStringLiteral("SKU");
    } else if (name == "--threshold") {
      args.inputs.undercutThreshold = QString::fromStdString(value());
    } else if (name == "--amount") {
      args.inputs.undercutAmount = QString::fromStdString(value());
    } else if (name == "--cancel-zero-stock") {
      args.inputs.cancelZeroStock = true;
    } else if (name == "--keep-stock") {
      args.inputs.keepStock = true;
    } else if (name == "--login") {
      args.loginId = value();
    } else if (name == "--headless") {
      args.headless = true;
    } else if (name == "--screenshot") {
      args.screenshot = value();
    } else if (name == "--statistics") {
      args.statistics = value();
    } else {
      throw std::invalid_argument("unknown argument " + std::string(name));
    }
  }
  using Mode = DemoArguments::Mode;
  auto require = [](bool given, const char* what) {
    if (!given) throw std::invalid_argument(std::string(what) + " is needed");
  };
  // The rows are needed in every mode, the work directory in all but the report, and the site and
  // row range in all but writing the workbook.
  require(!args.workbookRows.empty(), "--workbook-rows");
  if (args.mode != Mode::kReport) require(!args.workDir.empty(), "--work-dir");
  if (args.mode != Mode::kWriteWorkbook) {
    require(!args.site.empty(), "--site");
    require(!args.inputs.startRow.isEmpty(), "--first");
    require(!args.inputs.finalRow.isEmpty(), "--last");
  }
  if (args.mode == Mode::kReport) require(!args.workbook.empty(), "--workbook");
  return args;
}

}  // namespace kobalist::demo
