#include <QApplication>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/seller_site_base.h"
#include "program/command_line.h"
#include "program/desktop_program.h"
#include "window/form1.h"
#include "window/qt_file_chooser.h"
#include "window/qt_japanese_translation.h"
#include "window/qt_user_prompt.h"

namespace {

// While the application starts: Qt's own warnings about a display it cannot reach stay
// unsaid, and its fatal end becomes one line and a plain exit instead of an abort.
void StartupMessage(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type != QtFatalMsg) return;
  std::fputs(
      "kobalist: 画面に接続できないため起動できません（DISPLAY を確かめてください） / "
      "cannot reach a display to show the window on (check DISPLAY)\n",
      stderr);
  std::exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  switch (kobalist::ReadCommandLine(arguments)) {
    case kobalist::CommandLineRequest::kHelp:
      std::fputs(kobalist::UsageText().c_str(), stdout);
      return 0;
    case kobalist::CommandLineRequest::kVersion:
      std::fputs(kobalist::VersionText().c_str(), stdout);
      return 0;
    case kobalist::CommandLineRequest::kUnknownOption:
      std::fprintf(stderr, "kobalist: 不明な引数 / unknown argument: %s\n\n%s",
                   arguments.front().c_str(), kobalist::UsageText().c_str());
      return 2;
    case kobalist::CommandLineRequest::kRun:
      break;
  }
  const QtMessageHandler standard = qInstallMessageHandler(StartupMessage);
  QApplication app(argc, argv);
  qInstallMessageHandler(standard);
  QTranslator qtJapanese;
  kobalist::InstallQtJapanese(qtJapanese);

  kobalist::QtUserPrompt prompt;
  kobalist::QtFileChooser chooser;
  kobalist::DesktopProgram program({}, prompt);
  kobalist::Form1 form(program.runPlatform(), program.runRecorder(), program.windowPlatform(),
                       prompt, chooser, kobalist::SettingsPathIfKnown(), kobalist::kSellerSiteBase);
  form.show();
  return QApplication::exec();
}
