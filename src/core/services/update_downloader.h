#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

class QIODevice;

// One GET made for the updater, with the safeguards a download of code needs: the address and
// every redirect must pass the trust test, a transfer that delivers no byte for the stall limit
// fails, and so does a body above the size limit. No other time limit applies: a large installer
// on a slow line may take as long as it keeps moving.
class UpdateDownloader
{
public:
    struct Options
    {
        std::function<bool(const QUrl&)> trusted;
        int stallLimitMs = 60000;
        qint64 maxBytes = -1; // -1: no limit
        // After each chunk kept: the bytes received and the announced total, -1 when none was announced.
        std::function<void(qint64 received, qint64 total)> progress;
    };

    // Writes the body of `url` into `sink` (open for writing). Throws std::runtime_error with the
    // reason when an address is not trusted, the transfer fails or stalls, the body is too large,
    // or the final status is not 200.
    static QCoro::Task<void> fetch(QUrl url, QIODevice* sink, Options options);

    static constexpr int kMaxRedirects = 5;
};
