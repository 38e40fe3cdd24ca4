#pragma once

#include <QtGlobal>

#include <algorithm>
#include <future>
#include <vector>

// Work over the rows [0, count) split in up to four pieces, each on a thread of its own (the first
// on the calling one), for long walks over a report's rows; a short walk stays in one piece. `work`
// reads what it shares and writes only its own result; the results come in the pieces' order.
template <typename Work> auto inPieces(qsizetype count, Work work)
{
    using Result = decltype(work(qsizetype(0), qsizetype(0)));
    constexpr qsizetype piecesAtMost = 4;
    constexpr qsizetype rowsAtLeast = 1'000;
    const qsizetype pieces = std::clamp(count / rowsAtLeast, qsizetype(1), piecesAtMost);
    const auto bound = [count, pieces](qsizetype piece) { return count * piece / pieces; };
    std::vector<std::future<Result>> others;
    for (qsizetype piece = 1; piece < pieces; ++piece)
        others.push_back(std::async(
            std::launch::async, [&work, first = bound(piece), last = bound(piece + 1)] { return work(first, last); }));
    std::vector<Result> results;
    results.push_back(work(0, bound(1)));
    for (std::future<Result>& other : others)
        results.push_back(other.get());
    return results;
}
