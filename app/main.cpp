// wMorv: the analytic account sheet of a company's accounts.
#include "app/AppInstances.h"
#include "app/CommandLine.h"
#include "app/Startup.h"
#include "db/LibpqEnvironment.h"

#include <QApplication>

#include <cstdio>
#include <iostream>

int main(int argc, char* argv[])
{
    // Before QApplication, which needs a display.
    if (const auto answered = app::answerCommandLine(argc, argv, std::cout, std::cerr))
        return *answered;
    // Before Qt starts any thread that could read the environment meanwhile.
    db::ignoreLibpqEnvironment();
    // Qt's own options (-platform, -style, -stylesheet, -plugin ...) are
    // arguments like any other: ignored, so that none changes what the
    // program loads or shows. Qt keeps a reference to the count.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    app::configureApplication(application);
    if (const QString notice = app::unverifiedTlsNotice(); !notice.isEmpty())
        std::fprintf(stderr, "%s\n", notice.toLocal8Bit().constData());
    return app::runStartup(app::programFactories());
}
