#pragma once

#include "core/platform/installer_launcher.h"

#include <QByteArray>
#include <QFile>
#include <QList>

// Records what would have been started instead of starting it, with the program file's content and
// rights at that moment.
class FakeInstallerLauncher : public InstallerLauncher
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QByteArray content;
        QFile::Permissions permissions;
    };

    bool start(const QString& program, const QStringList& arguments) override;

    QList<Start> starts() const { return m_starts; }
    // Every later start fails, as when the program cannot be run.
    void failStarts() { m_fail = true; }

private:
    QList<Start> m_starts;
    bool m_fail = false;
};
