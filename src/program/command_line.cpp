/*
 * Sorts the arguments into one of four requests and builds the texts that answer two of them.
 * Nothing is printed and the program is not ended here; that is left to the caller.
 */
#include "program/command_line.h"

#include "base/program_version.h"
#include "base/text_encoding.h"

namespace kobalist {

CommandLineRequest ReadCommandLine(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return CommandLineRequest::kRun;
  // An option counts only when it stands alone and matches exactly: "--help --version" has two
  // arguments and ends as kUnknownOption, and so does a single "--Help".
  if (arguments.size() == 1) {
    const std::string& option = arguments.front();
    if (option == "--help" || option == "-h" || option == "/?") return CommandLineRequest::kHelp;
    if (option == "--version") return CommandLineRequest::kVersion;
  }
  return CommandLineRequest::kUnknownOption;
}

std::string UsageText() {
  return "使い方: kobalist [--help | --version]\n"
         "ワークブックの行ごとに、マーケットプレイスの出品の価格と在庫をブラウザーで一括更新します"
         "。\n"
         "設定はすべてウィンドウで行います（オプションはありません）。\n"
         "\n"
         "Usage: kobalist [--help | --version]\n"
         "Updates the price and stock of marketplace listings in bulk from the rows of a\n"
         "workbook, through the seller's browser window. Everything is set in the window.\n"
         "\n"
         "  --help      この説明を表示して終了します / show this text and exit\n"
         "  --version   バージョンを表示して終了します / show the version and exit\n";
}

// The version is UTF-16 text, so it is converted before it joins the byte string.
std::string VersionText() { return "Kobalist " + ToUtf8(kProgramVersion) + "\n"; }

}  // namespace kobalist
