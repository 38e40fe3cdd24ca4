/*
 * Lets synchronous test code wait for a coroutine. await() wraps the task in a driver coroutine
 * that writes the result or exception into await()'s own locals, sets the done flag and quits a
 * local event loop; await() then returns or throws accordingly.
 */
#pragma once

#include <QEventLoop>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <stdexcept>

// Runs the event loop until `task` finishes and returns its result, rethrowing its failure, so
// tests can use EXPECT_THROW on coroutines. A task that never finishes fails after `limitMs`.
namespace testing_await {

template <typename T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::optional<T>* result, std::exception_ptr* error, bool* done,
                        QEventLoop* loop)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

// A separate driver for void tasks, because std::optional<void> cannot be formed.
inline QCoro::Task<void> driveVoid(QCoro::Task<void> task, std::exception_ptr* error, bool* done, QEventLoop* loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

} // namespace testing_await

template <typename T> T await(QCoro::Task<T> task, int limitMs = 30000)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    // The loop is the timer's context object, so a timer still pending when await() returns does
    // not fire on a destroyed loop.
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    if constexpr (std::is_void_v<T>) {
        auto driver = testing_await::driveVoid(std::move(task), &error, &done, &loop);
        // The driver starts running at once and may already be finished. Its quit() then came
        // before exec() and had no effect, so entering the loop would block until the time limit.
        if (!done)
            loop.exec();
        if (!done)
            throw std::runtime_error("the awaited task did not finish in time");
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<T> result;
        auto driver = testing_await::drive(std::move(task), &result, &error, &done, &loop);
        if (!done)
            loop.exec();
        if (!done)
            throw std::runtime_error("the awaited task did not finish in time");
        if (error)
            std::rethrow_exception(error);
        // Done without an error means the driver filled the optional, so it can be dereferenced.
        return std::move(*result);
    }
}
