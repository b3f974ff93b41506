#include <QAbstractButton>
#include <QLabel>
#include <vector>

#include "form/form_design.h"
#include "tests/window/form1_fixture.h"
#include "window/twips.h"

namespace kobalist::testing {
namespace {

using form_design::ControlKind;

// The window read back against the one design table both windows are built from: each
// control's place, caption and tooltip, and the tab order.
TEST_F(Form1Test, TheWindowShowsTheDesignTableControlByControl) {
  auto form = OpenWindow();
  std::vector<QString> designOrder;
  for (const form_design::ControlDesign& design : form_design::kControls) {
    const QString name = QString::fromUtf16(design.name);
    SCOPED_TRACE(name.toStdString());
    auto* widget = form->findChild<QWidget*>(name);
    ASSERT_NE(widget, nullptr);
    const form_layout::Box& box = design.box;
    EXPECT_EQ(widget->geometry(), QRect(TwipsToPixels(box.left), TwipsToPixels(box.top),
                                        TwipsToPixels(box.width), TwipsToPixels(box.height)));
    EXPECT_EQ(widget->toolTip(), design.tooltip ? QString::fromUtf16(design.tooltip) : QString());
    // A field's first text is replaced by the settings, a caption is not.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      EXPECT_EQ(button->text(), QString::fromUtf16(design.caption));
    } else if (const auto* label = qobject_cast<const QLabel*>(widget)) {
      if (design.id != form_design::kLabel1) {
        EXPECT_EQ(label->text(), QString::fromUtf16(design.caption));
      }
    }
    if (form_design::TakesFocus(design)) {
      designOrder.push_back(name);
      EXPECT_NE(widget->focusPolicy() & Qt::TabFocus, 0);
    }
  }
  std::vector<QString> tabOrder{designOrder.front()};
  for (QWidget* next = form->findChild<QWidget*>(designOrder.front())->nextInFocusChain();
       tabOrder.size() < designOrder.size(); next = next->nextInFocusChain()) {
    if (next->focusPolicy() & Qt::TabFocus && next->parentWidget() == form.get()) {
      tabOrder.push_back(next->objectName());
    }
  }
  EXPECT_EQ(tabOrder, designOrder);
}

}  // namespace
}  // namespace kobalist::testing
