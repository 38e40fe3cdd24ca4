#include "core/services/database/worker_job.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

namespace worker::detail {

QObject* homeOfThisThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application && application->thread() == QThread::currentThread())
        return application;
    // Another thread with an event loop of its own: one plain object living there, for its lifetime.
    thread_local const std::unique_ptr<QObject> home = std::make_unique<QObject>();
    return home.get();
}

} // namespace worker::detail
