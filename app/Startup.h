#pragma once

#include <QStringList>

class QApplication;
class QString;

namespace app {

struct InstanceFactories;

// Puts the program's identity on the application object: product name
// "wMorv", the project's version, the icon and the desktop entry's name; derives
// the application name from the running executable.
void configureApplication(QApplication& application);

// Creates the six instances, shows the main window and runs the message loop
// until the main window is closed, then releases the instances in reverse
// order. Returns the exit code: 0 after a normal end, 1 after an error that
// escaped start-up, which is shown in an "Application Error" box first.
int runStartup(const InstanceFactories& factories);

// The libraries whose Romanian texts start-up installs, in the order they
// are installed (the last is asked first): Qt's dialogs, then ours from the
// bottom floor up.
QStringList translationNames();

// What a build made with WMORV_INSECURE_TLS says once at start-up, on the
// standard error: that it does not verify its servers. Empty for a build
// that does.
QString unverifiedTlsNotice();

} // namespace app
