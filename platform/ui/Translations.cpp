#include "Translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace ui {

int installTranslations(const QLocale& locale)
{
    // Only Romanian is translated; for other languages the English source
    // texts are the program's texts, and a translator would find nothing.
    if (locale.language() != QLocale::Romanian)
        return 0;
    int installed = 0;
    // The program's own texts, then Qt's: the first found wins, so ours come last.
    for (const char* name : {"qt", "wmorv"}) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, QString::fromLatin1(name), QStringLiteral("_"), QStringLiteral(":/i18n"))
            && QCoreApplication::installTranslator(translator))
            ++installed;
        else
            delete translator;
    }
    return installed;
}

} // namespace ui
