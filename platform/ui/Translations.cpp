#include "Translations.h"

#include <QCoreApplication>
#include <QTranslator>

namespace ui {

int installTranslations(const QLocale& locale, const QStringList& names)
{
    // Only Romanian is translated; for other languages the English source
    // texts are the program's texts, and a translator would find nothing.
    if (locale.language() != QLocale::Romanian)
        return 0;
    int installed = 0;
    // The last installed is asked first: the libraries' own texts go after Qt's.
    for (const QString& name : names) {
        auto* translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, name, QStringLiteral("_"), QStringLiteral(":/i18n"))
            && QCoreApplication::installTranslator(translator))
            ++installed;
        else
            delete translator;
    }
    return installed;
}

} // namespace ui
