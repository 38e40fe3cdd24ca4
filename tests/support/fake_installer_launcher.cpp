/*
 * Records each start in call order; a program file that cannot be opened still counts, with empty
 * content, while a failed start leaves no record.
 */
#include "support/fake_installer_launcher.h"

bool FakeInstallerLauncher::start(const QString& program, const QStringList& arguments)
{
    if (m_fail)
        return false;
    QFile file(program);
    QByteArray content;
    if (file.open(QIODevice::ReadOnly))
        content = file.readAll();
    m_starts.append({program, arguments, content, QFile::permissions(program)});
    return true;
}
