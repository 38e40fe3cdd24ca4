#pragma once

#include "core/platform/installer_launcher.h"

// Starts the installer through QProcess, which runs the program directly with the argument vector.
class ProcessInstallerLauncher : public InstallerLauncher
{
public:
    bool start(const QString& program, const QStringList& arguments) override;
};
