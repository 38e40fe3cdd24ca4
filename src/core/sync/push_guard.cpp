#include "core/sync/push_guard.h"

#include <QSet>

namespace {

// Pushes run on the user-interface thread only, so a plain set is enough.
QSet<QString>& running()
{
    static QSet<QString> families;
    return families;
}

} // namespace

PushGuard::PushGuard(QString family) : m_family(std::move(family))
{
    if (!running().contains(m_family)) {
        running().insert(m_family);
        m_claimed = true;
    }
}

PushGuard::~PushGuard()
{
    if (m_claimed)
        running().remove(m_family);
}

bool PushGuard::isRunning(const QString& family)
{
    return running().contains(family);
}
