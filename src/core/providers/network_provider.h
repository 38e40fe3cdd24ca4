#pragma once

#include "core/providers/result_guard.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

// The online state that screens show and follow. Online until the first answer of the
// connectivity source; every report afterwards notifies, changed or not.
class NetworkProvider : public QObject
{
    Q_OBJECT

public:
    explicit NetworkProvider(QObject* parent = nullptr);

    bool isOnline() const { return m_isOnline; }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> init();
    void updateStatus(const QStringList& kinds);

    bool m_isOnline = true;
    ResultGuard m_guard{this};
};
