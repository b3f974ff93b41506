#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "tests/window/form1_fixture.h"
#include "window/workbook_selection.h"

namespace kobalist::testing {
namespace {

// A drop as the window system delivers it: enter, move, drop; a refused enter ends it.
// (Qt delivers no drop without an accepted enter.)
void Drop(QWidget& target, const QMimeData& data) {
  const QPoint centre = target.rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &enter);
  if (!enter.isAccepted()) return;
  QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &move);
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &drop);
}

std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

TEST_F(Form1Test, CancellingTheOpenDialogChangesNothing) {
  auto form = OpenWindow();
  auto* path = Child<QLineEdit>(*form, "TextFile");
  path->setText("/before.xls");
  chooser_.choice = "";

  QTest::mouseClick(Child<QPushButton>(*form, "Commandopen"), Qt::LeftButton);

  ASSERT_EQ(chooser_.offered.size(), 1u);
  EXPECT_EQ(chooser_.offered[0], QStringList({"Excelファイル (*.xls)", "CSVファイル (*.CSV)"}));
  EXPECT_EQ(path->text(), "/before.xls");
  EXPECT_TRUE(windowPlatform_.boundWorkbooks.empty());
}

TEST_F(Form1Test, AChoiceInTheOpenDialogOpensTheWorkbookAndShowsItsPath) {
  auto form = OpenWindow();
  auto* path = Child<QLineEdit>(*form, "TextFile");
  chooser_.choice = "/home/seller/在庫 一覧.CSV";

  QTest::mouseClick(Child<QPushButton>(*form, "Commandopen"), Qt::LeftButton);
  EXPECT_EQ(windowPlatform_.boundWorkbooks,
            std::vector<std::u16string>{u"/home/seller/在庫 一覧.CSV"});
  EXPECT_EQ(path->text(), "/home/seller/在庫 一覧.CSV");

  // A binding that fails still leaves the choice in the field, for the run to bind.
  windowPlatform_.failBinding = true;
  chooser_.choice = "/home/seller/other.xls";
  QTest::mouseClick(Child<QPushButton>(*form, "Commandopen"), Qt::LeftButton);
  EXPECT_EQ(path->text(), "/home/seller/other.xls");
}

struct DropCase {
  const char* what;
  std::function<std::unique_ptr<QMimeData>()> data;
  QString expectedText;  // the field's text after the drop; "/before.xls" is unchanged
};

TEST_F(Form1Test, ADropTakesOnlyTheFirstLocalFileAndIgnoresTextAndAddresses) {
  const DropCase cases[] = {
      {"several files",
       [] {
         return Urls({QUrl::fromLocalFile("/a/出品.xls"), QUrl::fromLocalFile("/b/second.xls")});
       },
       "/a/出品.xls"},
      {"a file of another type", [] { return Urls({QUrl::fromLocalFile("/a/notes.txt")}); },
       "/a/notes.txt"},
      {"an address before a file",
       [] {
         return Urls({QUrl("https://example.com/x.xls"), QUrl::fromLocalFile("/c/d.xls")});
       },
       "/c/d.xls"},
      {"an address alone", [] { return Urls({QUrl("https://example.com/x.xls")}); }, "/before.xls"},
      {"text",
       [] {
         auto data = std::make_unique<QMimeData>();
         data->setText("/typed/path.xls");
         return data;
       },
       "/before.xls"},
  };
  auto form = OpenWindow();
  auto* path = Child<QLineEdit>(*form, "TextFile");
  for (const DropCase& drop : cases) {
    SCOPED_TRACE(drop.what);
    path->setText("/before.xls");
    const auto data = drop.data();
    Drop(*path, *data);
    EXPECT_EQ(path->text(), drop.expectedText);
  }
  EXPECT_TRUE(windowPlatform_.boundWorkbooks.empty());
}

TEST(WorkbookSelectionTest, ADroppedFileBecomesTheFormsFilePathAndDroppedTextDoesNot) {
  QLineEdit field("/before.xls");
  FormState form;
  form.filePath = u"/before.xls";
  ScriptedChooser chooser;
  RecordingWindowPlatform platform;
  struct : StatusDisplay {
    void ShowStatus(const std::u16string&) override {}
  } status;
  WorkbookSelection selection(field, form, chooser, platform, status);

  QMimeData text;
  text.setText("/typed.xls");
  selection.TakeDrop(text);
  EXPECT_EQ(form.filePath, u"/before.xls");

  selection.TakeDrop(*Urls({QUrl::fromLocalFile("/dropped/book.xls")}));
  EXPECT_EQ(form.filePath, u"/dropped/book.xls");
  EXPECT_EQ(field.text(), "/dropped/book.xls");
}

}  // namespace
}  // namespace kobalist::testing
