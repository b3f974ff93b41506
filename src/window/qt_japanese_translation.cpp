/*
 * Installs the translator only after loading succeeded; the application does not own it, so the
 * caller must keep it alive.
 */
#include "window/qt_japanese_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kobalist {

bool InstallQtJapanese(QTranslator& translator) {
  return translator.load(QStringLiteral("qtbase_ja"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
         QCoreApplication::installTranslator(&translator);
}

}  // namespace kobalist
