#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

// Pictures of table rows and dialogs, decoded off the GUI thread at the size they are painted and
// kept for the next paint. A painter asks `lookup`; until the picture is ready (or when the file
// is missing or unreadable) it draws its placeholder, and `ready` tells it to paint again.
class ThumbnailCache : public QObject
{
    Q_OBJECT

public:
    enum class State { pending, ready, missing };
    struct Lookup
    {
        State state = State::missing;
        // Cropped to fill the size (pixels, at the screen's density), when ready.
        QImage image;
    };

    static ThumbnailCache& instance();
    ~ThumbnailCache() override;

    // The picture of `path` at `size` pixels; starts decoding it when it is not known yet. An empty
    // path is missing at once.
    Lookup lookup(const QString& path, const QSize& size);
    // Drops every size of `path`, so a file written anew is decoded again.
    void forget(const QString& path);

    // Decodes `path` cropped to fill `size`; a null image when it cannot be read.
    static QImage decode(const QString& path, const QSize& size);

Q_SIGNALS:
    // A decode of `path` ended (ready or missing).
    void ready(const QString& path);

private:
    ThumbnailCache() = default;
    static QString keyOf(const QString& path, const QSize& size);
    void store(const QString& path, const QString& key, const QImage& image);

    QHash<QString, QImage> m_images;
    QSet<QString> m_missing;
    QSet<QString> m_decoding;
    // Bounds the memory kept: past it, the oldest half of the cache is dropped.
    qint64 m_bytes = 0;
    QList<QString> m_order;
    QThreadPool m_pool;
};
