/*
 * Starts the installer as a detached process, which goes on running after this application exits.
 */
#include "core/platform/process_installer_launcher.h"

#include <QProcess>

bool ProcessInstallerLauncher::start(const QString& program, const QStringList& arguments)
{
    return QProcess::startDetached(program, arguments);
}
