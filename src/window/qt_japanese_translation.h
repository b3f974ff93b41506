#pragma once

#include <QTranslator>

namespace kobalist {

// Qt's own texts (dialog buttons, the Open dialog) in Japanese, whatever the desktop's
// language. Installs into the running application; false when Qt's translation is missing,
// which leaves those texts in English.
bool InstallQtJapanese(QTranslator& translator);

}  // namespace kobalist
