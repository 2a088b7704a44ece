#pragma once

#include <QLocale>

namespace ui {

// Installs the program's Romanian texts (its own controls, and the Qt dialogs
// it shows) when `locale` is Romanian; any other locale keeps the English
// texts. Returns how many translation files were installed. Call once, after
// the application object exists and before the windows are made.
int installTranslations(const QLocale& locale);

} // namespace ui
