#pragma once

#include <QString>
#include <QStringList>

// Starts the downloaded installer as a process of its own: a program and its arguments, never a
// command line for a shell to interpret.
class InstallerLauncher
{
public:
    virtual ~InstallerLauncher() = default;

    // Starts `program` with `arguments`, detached from this process; true once it has started.
    virtual bool start(const QString& program, const QStringList& arguments) = 0;
};
