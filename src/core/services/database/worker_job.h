#pragma once

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <atomic>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

// A rule for every coroutine of this code base: g++ 12 destroys temporaries of a co_await
// expression twice. Build the awaited task in a named local first, then `co_await std::move(task)`;
// never write `co_await f(QString(...), [capture] {...})`. Likewise never `co_return` a member or
// another lvalue that must survive: QCoro moves from it.
namespace worker {

// Runs `job()` in the thread of `context` and returns a future of its result; an exception thrown
// by the job is stored in the future and rethrown to whoever awaits it.
template <typename Job> auto post(QObject* context, Job job) -> QFuture<std::invoke_result_t<Job&>>
{
    using Result = std::invoke_result_t<Job&>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    auto shared = std::make_shared<Job>(std::move(job));
    const bool queued = QMetaObject::invokeMethod(
        context,
        [promise, shared]() {
            try {
                if constexpr (std::is_void_v<Result>)
                    (*shared)();
                else
                    promise->addResult((*shared)());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        },
        Qt::QueuedConnection);
    if (!queued) {
        promise->setException(std::make_exception_ptr(std::runtime_error("The database worker is not running")));
        promise->finish();
    }
    return future;
}

namespace detail {

// What one awaited job shares between the caller's thread and the worker: the outcome, written by
// the worker before it posts the resumption, and the waiting coroutine.
template <typename Result> struct JobState
{
    std::function<Result()> job;
    std::conditional_t<std::is_void_v<Result>, bool, std::optional<Result>> value{};
    std::exception_ptr error;
    std::coroutine_handle<> waiting;
    // Set in the caller's thread when the waiting coroutine is destroyed before its job ends.
    bool abandoned = false;

    void runJob()
    {
        try {
            if constexpr (std::is_void_v<Result>) {
                job();
                value = true;
            } else {
                value.emplace(job());
            }
        } catch (...) {
            error = std::current_exception();
        }
        job = nullptr;
    }
};

// An object living in the calling thread, to which the worker posts the resumption.
QObject* homeOfThisThread();

// Short waits around an awaited job (see worker_job.cpp): the worker stays awake for a moment after
// a job in case the next one follows at once, and the caller for a moment after posting one in case
// the answer comes at once, so neither pays a sleeping thread's wake-up on the common short read.

// The number of answers posted to one calling thread so far.
using AnswerCount = std::shared_ptr<std::atomic<quint64>>;
// On the caller's thread, before it posts a job: the count the worker raises with the answer.
AnswerCount callerPosts();
// On the caller's thread, once the job is queued (or could not be).
void callerPosted(bool queued);
// On the caller's thread, when the answer's event runs there.
void callerAnswered();
// On the worker, around each job: the job starts, then its answer has been posted.
void workerStarts();
void workerAnswered(const AnswerCount& answers);

// Posts the job straight to the worker's event queue and resumes the caller by one event posted
// back to its own thread: no future, watcher or promise per job, which is most of the cost of a
// one-row read.
template <typename Result> class JobAwaiter
{
public:
    JobAwaiter(QObject* context, std::shared_ptr<JobState<Result>> state)
        : m_context(context), m_state(std::move(state))
    {
    }
    JobAwaiter(JobAwaiter&& other) noexcept
        : m_context(std::move(other.m_context)), m_state(std::exchange(other.m_state, nullptr))
    {
    }
    JobAwaiter(const JobAwaiter&) = delete;
    JobAwaiter& operator=(const JobAwaiter&) = delete;
    JobAwaiter& operator=(JobAwaiter&&) = delete;
    ~JobAwaiter()
    {
        if (m_state)
            m_state->abandoned = true;
    }

    bool await_ready() const noexcept { return false; }

    bool await_suspend(std::coroutine_handle<> waiting)
    {
        m_state->waiting = waiting;
        QPointer<QObject> home(homeOfThisThread());
        AnswerCount answers = callerPosts();
        const bool queued = m_context && QMetaObject::invokeMethod(
                                             m_context.data(),
                                             [state = m_state, home, answers]() {
                                                 workerStarts();
                                                 state->runJob();
                                                 if (home)
                                                     QMetaObject::invokeMethod(
                                                         home.data(),
                                                         [state]() {
                                                             callerAnswered();
                                                             if (!state->abandoned)
                                                                 state->waiting.resume();
                                                         },
                                                         Qt::QueuedConnection);
                                                 workerAnswered(answers);
                                             },
                                             Qt::QueuedConnection);
        callerPosted(queued);
        if (!queued)
            m_state->error = std::make_exception_ptr(std::runtime_error("The database worker is not running"));
        return queued;
    }

    Result await_resume()
    {
        const std::shared_ptr<JobState<Result>> state = std::move(m_state);
        if (state->error)
            std::rethrow_exception(state->error);
        if constexpr (!std::is_void_v<Result>)
            return std::move(*state->value);
    }

private:
    QPointer<QObject> m_context;
    std::shared_ptr<JobState<Result>> m_state;
};

template <typename Result>
QCoro::Task<Result> awaitJob(QPointer<QObject> context, std::shared_ptr<JobState<Result>> state)
{
    // A named awaiter, not a temporary: see the rule at the top of this file.
    JobAwaiter<Result> awaiter(context.data(), std::move(state));
    if constexpr (std::is_void_v<Result>)
        co_await std::move(awaiter);
    else
        co_return co_await std::move(awaiter);
}

} // namespace detail

// The awaitable form of `post`: the caller's coroutine resumes in its own thread; an exception
// thrown by the job is rethrown to the caller. Deliberately not a coroutine itself: the job never
// lives in a coroutine frame, whose by-value parameters g++ 12 does not always destroy exactly once.
template <typename Job> auto run(QObject* context, Job job) -> QCoro::Task<std::invoke_result_t<Job&>>
{
    using Result = std::invoke_result_t<Job&>;
    auto state = std::make_shared<detail::JobState<Result>>();
    auto shared = std::make_shared<Job>(std::move(job));
    state->job = [shared]() -> Result { return (*shared)(); };
    return detail::awaitJob<Result>(QPointer<QObject>(context), std::move(state));
}

} // namespace worker
