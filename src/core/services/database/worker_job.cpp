#include "core/services/database/worker_job.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <memory>
#include <thread>

namespace worker::detail {
namespace {

using Clock = std::chrono::steady_clock;

// On a virtual machine a thread that has gone to sleep can take 100-250 us to run again once woken,
// several times the work of a one-row read. Both sides of an awaited job therefore keep checking,
// for a bounded moment, whether what they wait for has come before they let their event loop sleep:
// the worker after each job (a screen's reads follow one another), the caller after posting one.
// The checks run only inside these windows, so an idle application uses no processor time.
constexpr auto kWorkerWindow = std::chrono::microseconds(200);
constexpr auto kCallerWindow = std::chrono::microseconds(150);

// Jobs queued to any worker; a worker's wait ends when it changes.
std::atomic<quint64> jobsPosted{0};

struct CallerSide
{
    AnswerCount answers = std::make_shared<std::atomic<quint64>>(0);
    int waiting = 0;
    Clock::time_point windowEnd;
    QPointer<QAbstractEventDispatcher> watched;
};

struct WorkerSide
{
    Clock::time_point windowEnd;
    QPointer<QAbstractEventDispatcher> watched;
};

thread_local CallerSide callerSide;
thread_local WorkerSide workerSide;

inline void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Checks `arrived` until it holds or `end` passes.
template <typename Arrived> void waitBriefly(Clock::time_point end, Arrived arrived)
{
    while (!arrived() && Clock::now() < end) {
        for (int i = 0; i < 16; ++i)
            relax();
    }
}

// Runs `beforeSleep` each time this thread's event loop is about to sleep; once per dispatcher.
template <typename BeforeSleep>
void watchThisThread(QPointer<QAbstractEventDispatcher>& watched, BeforeSleep beforeSleep)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || watched == dispatcher)
        return;
    watched = dispatcher;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, beforeSleep,
                     Qt::DirectConnection);
}

void callerBeforeSleep()
{
    if (callerSide.waiting <= 0 || Clock::now() >= callerSide.windowEnd)
        return;
    // An answer posted before this point is already queued and the loop will not sleep.
    const std::atomic<quint64>& answers = *callerSide.answers;
    const quint64 seen = answers.load(std::memory_order_acquire);
    waitBriefly(callerSide.windowEnd, [&answers, seen] { return answers.load(std::memory_order_acquire) != seen; });
}

void workerBeforeSleep()
{
    if (Clock::now() >= workerSide.windowEnd)
        return;
    const quint64 seen = jobsPosted.load(std::memory_order_acquire);
    waitBriefly(workerSide.windowEnd, [seen] { return jobsPosted.load(std::memory_order_acquire) != seen; });
}

} // namespace

QObject* homeOfThisThread()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (application && application->thread() == QThread::currentThread())
        return application;
    // Another thread with an event loop of its own: one plain object living there, for its lifetime.
    thread_local const std::unique_ptr<QObject> home = std::make_unique<QObject>();
    return home.get();
}

AnswerCount callerPosts()
{
    watchThisThread(callerSide.watched, &callerBeforeSleep);
    return callerSide.answers;
}

void callerPosted(bool queued)
{
    if (!queued)
        return;
    ++callerSide.waiting;
    callerSide.windowEnd = Clock::now() + kCallerWindow;
    // After the job is in the worker's queue: a worker that sees the count change finds it there.
    jobsPosted.fetch_add(1, std::memory_order_release);
}

void callerAnswered()
{
    --callerSide.waiting;
}

void workerStarts()
{
    watchThisThread(workerSide.watched, &workerBeforeSleep);
}

void workerAnswered(const AnswerCount& answers)
{
    // After the answer's event is queued, so a caller that sees the count change finds it there.
    answers->fetch_add(1, std::memory_order_release);
    workerSide.windowEnd = Clock::now() + kWorkerWindow;
}

} // namespace worker::detail
