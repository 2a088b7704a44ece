#pragma once

#include <QLocale>
#include <QStringList>

namespace ui {

// Installs the Romanian texts of the libraries named (each keeps
// translations/<name>_ro.ts beside it, built into the resource
// :/i18n/<name>_ro.qm; "qt" is Qt's own dialogs) when `locale` is Romanian;
// any other locale keeps the English texts. Returns how many were installed.
// Call once, after the application object exists and before the windows are
// made.
int installTranslations(const QLocale& locale, const QStringList& names);

} // namespace ui
