#pragma once

#include <QFuture>
#include <QMetaObject>
#include <QObject>
#include <QPromise>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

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

template <typename Result> QCoro::Task<Result> awaitFuture(QFuture<Result> future)
{
    co_return co_await future;
}

// The awaitable form of `post`: the caller's coroutine resumes in its own thread. Deliberately not
// a coroutine itself: the job never lives in a coroutine frame, whose by-value parameters g++ 12
// does not always destroy exactly once.
template <typename Job> auto run(QObject* context, Job job) -> QCoro::Task<std::invoke_result_t<Job&>>
{
    return awaitFuture(post(context, std::move(job)));
}

} // namespace worker
