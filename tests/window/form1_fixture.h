#pragma once

#include <gtest/gtest.h>

#include <QRect>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <ostream>

#include "tests/support/form_doubles.h"
#include "tests/window/window_fakes.h"
#include "window/form1.h"

// Readable failure output for the Qt values the window tests compare.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace kobalist::testing {

// A main window over fakes, with its own settings file in a fresh folder.
class Form1Test : public ::testing::Test, protected FormDoubles {
 protected:
  std::u16string SettingsPath() const {
    return dir_.filePath(QStringLiteral("kobalist.ini")).toStdU16String();
  }

  // Builds the window (restoring the settings) and shows it.
  std::unique_ptr<Form1> OpenWindow() {
    auto form = std::make_unique<Form1>(runPlatform_, recorder_, windowPlatform_, prompt_, chooser_,
                                        SettingsPath(), ScriptedMarketplace::kBase);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
  }

  template <typename Control>
  static Control* Child(const Form1& form, const char* name) {
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) ADD_FAILURE() << "no control named " << name;
    return control;
  }

  QTemporaryDir dir_;
  ScriptedChooser chooser_;
};

}  // namespace kobalist::testing
