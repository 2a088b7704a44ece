#include "Startup.h"

#include "app/AppInstances.h"
#include "app/TfMenuMorv.h"
#include "app/ApplicationName.h"
#include "data/DbAccount.h"
#include "ui/ErrorDisplay.h"
#include "ui/Translations.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

// Resources of a static library are registered only when something refers to
// their initialiser; this does, and it must sit outside any namespace.
static void registerAppResources()
{
    Q_INIT_RESOURCE(app);
}

namespace app {

void configureApplication(QApplication& application)
{
    registerAppResources();
    // The product name, not a window title: the program sets no title but
    // the windows' own captions.
    QCoreApplication::setApplicationName(QStringLiteral("wMorv"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WMORV_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("wmorv"));
    application.setWindowIcon(QIcon(QStringLiteral(":/app/icons/wmorv.png")));
    // The windows are designed in Segoe UI, Tahoma and MS Sans Serif. Where
    // those are missing, a face of the same widths keeps captions inside
    // their buttons and edits; a wider face would cut them.
    for (const char* family : {"Segoe UI", "Tahoma", "MS Sans Serif"})
        QFont::insertSubstitutions(QString::fromLatin1(family),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("DejaVu Sans")});
    ui::ErrorDisplay::setCaption(applicationName());
    ui::installTranslations(QLocale::system(), translationNames());
}

QStringList translationNames()
{
    return {QStringLiteral("qt"),     QStringLiteral("db"),    QStringLiteral("gridstate"), QStringLiteral("grid"),
            QStringLiteral("report"), QStringLiteral("login"), QStringLiteral("ledger"),    QStringLiteral("app")};
}

int runStartup(const InstanceFactories& factories)
{
    std::unique_ptr<AppInstances> instances;
    try {
        instances = std::make_unique<AppInstances>(factories);
        instances->mainWindow().show();
    } catch (...) {
        instances.reset();
        ui::ErrorDisplay::showStartupError(std::current_exception());
        return 1;
    }
    const int exitCode = QApplication::exec();
    instances.reset();
    return exitCode;
}

QString unverifiedTlsNotice()
{
    if (datamod::verifiesServers())
        return {};
    return QCoreApplication::translate(
        "app", "wMorv: this build does not verify its servers' certificates (built with WMORV_INSECURE_TLS); "
               "a machine on the network path can read the password and the data.");
}

} // namespace app
