#pragma once

#include <QtGlobal>

#include <algorithm>
#include <future>
#include <vector>

// `work(i)` for every i in [0, count) at once, each on a thread of its own but the first, which runs
// on the calling one; the results come in the order of i.
template <typename Work> auto atOnce(qsizetype count, Work work)
{
    using Result = decltype(work(qsizetype(0)));
    std::vector<std::future<Result>> others;
    for (qsizetype i = 1; i < count; ++i)
        others.push_back(std::async(std::launch::async, [&work, i] { return work(i); }));
    std::vector<Result> results;
    results.push_back(work(0));
    for (std::future<Result>& other : others)
        results.push_back(other.get());
    return results;
}

// Work over the rows [0, count) split in up to four pieces at once, for long walks over a report's
// rows; a short walk stays in one piece. `work` reads what it shares and writes only its own
// result; the results come in the pieces' order.
template <typename Work> auto inPieces(qsizetype count, Work work)
{
    constexpr qsizetype piecesAtMost = 4;
    constexpr qsizetype rowsAtLeast = 1'000;
    const qsizetype pieces = std::clamp(count / rowsAtLeast, qsizetype(1), piecesAtMost);
    const auto bound = [count, pieces](qsizetype piece) { return count * piece / pieces; };
    return atOnce(pieces, [&work, &bound](qsizetype piece) { return work(bound(piece), bound(piece + 1)); });
}
