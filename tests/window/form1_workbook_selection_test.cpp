/*
 * Checks two ways a workbook path reaches the TextFile field: a choice in the open dialog behind
 * Commandopen, and a file dropped on the field. Each test opens its own window, and the fixture's
 * chooser_ and windowPlatform_ keep what was offered and which workbooks were bound. Urls builds
 * the dropped data, and Drop sends the drag events and reports the outcome. Where a choice or drop
 * may be ignored, the field is given a known text first, so that being ignored shows as unchanged
 * text.
 */
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QWindow>

#include "tests/window/form1_fixture.h"

namespace kobalist::testing {
namespace {

// A drop as the window system delivers it: enter, move and drop sent to the window at the
// target's centre, so Qt picks the widget that takes the drop; a refused enter ends it.
// Gives the action the drop was accepted with, Qt::IgnoreAction when it was refused.
Qt::DropAction Drop(QWidget& target, const QMimeData& data,
                    Qt::DropActions offered = Qt::CopyAction) {
  // The handle is null until the native window exists, so the target must belong to a window that
  // is already created.
  QWindow* window = target.window()->windowHandle();
  // The events go to the window and not to the target, so the point is in the window's
  // coordinates.
  const QPointF centre = target.mapTo(target.window(), target.rect().center());
  QDragEnterEvent enter(centre.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return Qt::IgnoreAction;
  QDragMoveEvent move(centre.toPoint(), offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  if (!move.isAccepted()) return Qt::IgnoreAction;
  QDropEvent drop(centre, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  // dropAction() can hold an action even when nobody accepted the event, so the accepted flag
  // decides first.
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

// The caller owns the data and must keep it alive until Drop returns, as the events hold only a
// pointer to it.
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
  // The order counts too: the xls filter comes before the CSV one.
  EXPECT_EQ(chooser_.offered[0], QStringList({"Excelファイル (*.xls)", "CSVファイル (*.CSV)"}));
  EXPECT_EQ(path->text(), "/before.xls");
  EXPECT_TRUE(windowPlatform_.boundWorkbooks.empty());
}

TEST_F(Form1Test, AChoiceInTheOpenDialogOpensTheWorkbookAndShowsItsPath) {
  auto form = OpenWindow();
  auto* path = Child<QLineEdit>(*form, "TextFile");
  chooser_.choice = "/home/seller/在庫 一覧.CSV";

  QTest::mouseClick(Child<QPushButton>(*form, "Commandopen"), Qt::LeftButton);
  // Exactly one binding, with the space and the Japanese characters of the path intact.
  EXPECT_EQ(windowPlatform_.boundWorkbooks,
            std::vector<std::u16string>{u"/home/seller/在庫 一覧.CSV"});
  EXPECT_EQ(path->text(), "/home/seller/在庫 一覧.CSV");

  // A binding that fails still leaves the choice in the field, for the run to bind.
  windowPlatform_.failBinding = true;
  // Differs from the first choice, so a field left at its old text would fail the check below.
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
         // Both are local files, so the order alone decides: the first is taken and the second
         // dropped.
         return Urls({QUrl::fromLocalFile("/a/出品.xls"), QUrl::fromLocalFile("/b/second.xls")});
       },
       "/a/出品.xls"},
      {"a file of another type", [] { return Urls({QUrl::fromLocalFile("/a/notes.txt")}); },
       "/a/notes.txt"},
      {"an address before a file",
       [] {
         // The web address is passed over without ending the search, so the second entry is the
         // one taken.
         return Urls({QUrl("https://example.com/x.xls"), QUrl::fromLocalFile("/c/d.xls")});
       },
       "/c/d.xls"},
      {"an address alone", [] { return Urls({QUrl("https://example.com/x.xls")}); }, "/before.xls"},
      {"text",
       [] {
         auto data = std::make_unique<QMimeData>();
         // Looks like a path but comes as plain text, so it must not reach the field.
         data->setText("/typed/path.xls");
         return data;
       },
       "/before.xls"},
  };
  auto form = OpenWindow();
  auto* path = Child<QLineEdit>(*form, "TextFile");
  for (const DropCase& drop : cases) {
    SCOPED_TRACE(drop.what);
    // Set anew for each case, or the path taken by the case before would hide a refused drop.
    path->setText("/before.xls");
    const auto data = drop.data();
    Drop(*path, *data);
    EXPECT_EQ(path->text(), drop.expectedText);
  }
  // Unlike a choice in the dialog, a drop only fills the field and binds no workbook.
  EXPECT_TRUE(windowPlatform_.boundWorkbooks.empty());
}

// A source whose move is accepted may remove its original file, so a move alone is refused. Copy
// wins over link when both are offered; link is taken when copy is missing.
TEST_F(Form1Test, AFileDropIsTakenAsACopyOrALinkAndNeverAsAMove) {
  auto form = OpenWindow();
  auto* path = Child<QLineEdit>(*form, "TextFile");
  const auto file = Urls({QUrl::fromLocalFile("/home/seller/出品.xls")});
  const struct {
    Qt::DropActions offered;
    Qt::DropAction taken;
  } cases[] = {
      {Qt::MoveAction | Qt::CopyAction, Qt::CopyAction},
      {Qt::MoveAction | Qt::LinkAction, Qt::LinkAction},
      {Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction},
      {Qt::MoveAction, Qt::IgnoreAction},
  };
  for (const auto& c : cases) {
    // Traced as the number of the combined flags: copy is 1, move 2 and link 4, so move with link
    // shows as 6.
    SCOPED_TRACE(static_cast<int>(c.offered));
    path->setText("/before.xls");
    EXPECT_EQ(Drop(*path, *file, c.offered), c.taken);
    EXPECT_EQ(path->text(), c.taken == Qt::IgnoreAction ? "/before.xls" : "/home/seller/出品.xls");
  }
}

TEST_F(Form1Test, OnlyThePathFieldTakesDrops) {
  auto form = OpenWindow();
  QMimeData text;
  text.setText("99");
  const auto file = Urls({QUrl::fromLocalFile("/home/seller/出品.xls")});
  const QMimeData* const dropped[] = {&text, file.get()};
  auto* combo = Child<QComboBox>(*form, "Combo1");
  QWidget* const fields[] = {Child<QLineEdit>(*form, "TextKaisi"),
                             Child<QLineEdit>(*form, "TextSaishu"),
                             Child<QLineEdit>(*form, "Text_kugurisagaku"),
                             Child<QLineEdit>(*form, "Text_kugurichi"), combo->lineEdit()};
  for (QWidget* field : fields) {
    auto* edit = qobject_cast<QLineEdit*>(field);
    // The combo box's inner line edit is reported under the name of the combo box itself.
    SCOPED_TRACE(edit == combo->lineEdit() ? "Combo1" : edit->objectName().toStdString());
    edit->setText("ERROR");
    edit->setCursorPosition(1);
    for (const QMimeData* data : dropped) {
      // A QLineEdit takes dropped text by default, so the refusal has to be arranged for each
      // field. Copy is among the offered actions, so the refusal is not for want of a usable one.
      EXPECT_EQ(Drop(*edit, *data, Qt::CopyAction | Qt::MoveAction), Qt::IgnoreAction);
      EXPECT_EQ(edit->text(), "ERROR");
    }
  }
  // The host's options still give the typed text too, not the dropped "99" or the path.
  EXPECT_EQ(form->Host().CurrentOptions().startRowText, u"ERROR");
}

}  // namespace
}  // namespace kobalist::testing
