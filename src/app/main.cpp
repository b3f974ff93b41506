/*
 * Starts the Qt window over the program's wiring and runs its event loop until the application
 * quits. The locals are destroyed in reverse order, so the form goes before the prompt, chooser
 * and program it was given.
 */
#include <QApplication>
#include <QTranslator>

#include "app/desktop_program.h"
#include "app/seller_site_base.h"
#include "window/form1.h"
#include "window/qt_file_chooser.h"
#include "window/qt_japanese_translation.h"
#include "window/qt_user_prompt.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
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
