/*
 * Drives real modal message boxes and the Open dialog through the prompt and chooser wrappers,
 * with Qt's own texts in Japanese. Those calls block until the dialog closes, so a test first
 * queues its checks with WhenOpen and then makes the call. The queued lambda inspects the dialog
 * and dismisses it, which lets the call return a result to compare.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <functional>

#include "form/form_controller.h"
#include "window/qt_file_chooser.h"
#include "window/qt_japanese_translation.h"
#include "window/qt_user_prompt.h"

namespace kobalist::testing {
namespace {

// The window's Open dialog filters as the Qt dialog takes them.
QStringList OpenFilters() {
  QStringList filters;
  for (const std::u16string& filter : FormController::OpenDialogFilters())
    filters << QString::fromStdU16String(filter);
  return filters;
}

// Runs inspect on the modal dialog once it is open; inspect must close it.
template <typename Dialog>
void WhenOpen(std::function<void(Dialog&)> inspect) {
  // A zero timer fires only when an event loop runs, here the one the dialog starts itself, so
  // WhenOpen has to come before the blocking call. inspect is captured by copy because WhenOpen
  // has returned by then.
  QTimer::singleShot(0, [inspect] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) {
      ADD_FAILURE() << "no modal dialog open";
      QApplication::activeModalWidget()->close();
      return;
    }
    inspect(*dialog);
  });
}

// The translator is in place before each test and removed before it is destroyed; the Cancel
// caption checked below depends on it.
class QtDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(InstallQtJapanese(translator_)); }
  void TearDown() override { QCoreApplication::removeTranslator(&translator_); }

  QTranslator translator_;
};

TEST_F(QtDialogsTest, TheLoginPromptHasNoIconTheToolsCaptionAndOkAsDefault) {
  QtUserPrompt prompt;
  WhenOpen<QMessageBox>([](QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), "Kobalist");
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box.text(), "ログインしてください。");
    EXPECT_EQ(box.standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Ok));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), "キャンセル");
    box.button(QMessageBox::Cancel)->click();
  });
  EXPECT_FALSE(prompt.AskOkCancel(u"ログインしてください。"));

  // The timer serves one dialog only, so each further question needs its own WhenOpen.
  WhenOpen<QMessageBox>([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
  EXPECT_TRUE(prompt.AskOkCancel(u"ログインしてください。"));

  // Closing the box counts as Cancel.
  WhenOpen<QMessageBox>([](QMessageBox& box) { box.reject(); });
  EXPECT_FALSE(prompt.AskOkCancel(u"ログインしてください。"));
}

TEST_F(QtDialogsTest, AMessageHasOnlyAnOkButton) {
  QtUserPrompt prompt;
  WhenOpen<QMessageBox>([](QMessageBox& box) {
    EXPECT_EQ(box.windowTitle(), "Kobalist");
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box.text(), "キャンセルしました");
    EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
    box.button(QMessageBox::Ok)->click();
  });
  prompt.ShowMessage(u"キャンセルしました");
}

TEST_F(QtDialogsTest, TheOpenDialogOffersTheTwoFiltersAndGivesNothingOnCancel) {
  QtFileChooser chooser;
  WhenOpen<QFileDialog>([](QFileDialog& dialog) {
    EXPECT_EQ(dialog.nameFilters(), OpenFilters());
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFile);
    dialog.reject();
  });
  // A null and an empty QString compare equal, so either passes as no choice.
  EXPECT_EQ(chooser.ChooseOpenFile(OpenFilters()), QString());
}

}  // namespace
}  // namespace kobalist::testing
