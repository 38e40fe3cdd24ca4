#pragma once

#include "core/pos_error.h"
#include "support/await.h"

#include <QString>

#include <concepts>

// The message of the PosError a store call fails with, for comparing with the expected text;
// "<no PosError>" when it ends without one.
template <typename Call>
requires std::invocable<Call&> QString failureOf(Call call)
{
    try {
        call();
    } catch (const PosError& error) {
        return error.message();
    }
    return QStringLiteral("<no PosError>");
}

template <typename T> QString failureOf(QCoro::Task<T> task)
{
    return failureOf([&task] { await(std::move(task)); });
}
