/*
 * Decodes pictures on pool threads and hands them back to the cache's own thread. A lookup answers
 * from the finished or failed keys, or else queues one decode and reports pending; a queued call
 * then stores the result and emits ready, after which a new lookup finds it. The hashes, sets and
 * byte count have no lock, so lookup and forget belong on the thread the cache lives in.
 */
#include "gui/widgets/thumbnail_cache.h"

#include <QImageReader>
#include <QPointer>

namespace {

// Enough for a few thousand 32-pixel thumbnails at double density.
constexpr qint64 kMaxBytes = 64LL * 1024 * 1024;

} // namespace

ThumbnailCache& ThumbnailCache::instance()
{
    static ThumbnailCache cache;
    return cache;
}

ThumbnailCache::~ThumbnailCache()
{
    // Workers post their result through this object, so they have to finish before its members go.
    m_pool.waitForDone();
}

QString ThumbnailCache::keyOf(const QString& path, const QSize& size)
{
    // A 64 by 48 request for a.png gives "64x48|a.png". The path is filled in last, so a "%1" in a
    // file name is not taken for a placeholder, and forget relies on it ending the key.
    return QStringLiteral("%1x%2|%3").arg(size.width()).arg(size.height()).arg(path);
}

ThumbnailCache::Lookup ThumbnailCache::lookup(const QString& path, const QSize& size)
{
    if (path.isEmpty() || size.isEmpty())
        return {State::missing, {}};
    const QString key = keyOf(path, size);
    if (const auto found = m_images.constFind(key); found != m_images.constEnd())
        return {State::ready, *found};
    if (m_missing.contains(key))
        return {State::missing, {}};
    // Repaints during a decode ask for the same key again; the set keeps them from queueing it
    // twice.
    if (!m_decoding.contains(key)) {
        m_decoding.insert(key);
        QPointer<ThumbnailCache> self(this);
        m_pool.start([self, path, key, size] {
            const QImage image = decode(path, size);
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, path, key, image] {
                    if (self)
                        self->store(path, key, image);
                },
                Qt::QueuedConnection);
        });
    }
    return {State::pending, {}};
}

void ThumbnailCache::store(const QString& path, const QString& key, const QImage& image)
{
    if (!m_decoding.remove(key))
        return; // forgotten while it was decoded
    if (image.isNull()) {
        m_missing.insert(key);
    } else {
        if (m_bytes + image.sizeInBytes() > kMaxBytes) {
            // With 5 keys held, 5 / 2 + 1 = 3 of the oldest go.
            const qsizetype drop = m_order.size() / 2 + 1;
            for (qsizetype index = 0; index < drop && !m_order.isEmpty(); ++index)
                m_bytes -= m_images.take(m_order.takeFirst()).sizeInBytes();
        }
        m_images.insert(key, image);
        m_order.append(key);
        m_bytes += image.sizeInBytes();
    }
    Q_EMIT ready(path);
}

void ThumbnailCache::forget(const QString& path)
{
    const QString suffix = QLatin1Char('|') + path;
    const auto matches = [&](const QString& key) { return key.endsWith(suffix); };
    for (auto key = m_order.begin(); key != m_order.end();) {
        if (matches(*key)) {
            m_bytes -= m_images.take(*key).sizeInBytes();
            key = m_order.erase(key);
        } else {
            ++key;
        }
    }
    m_missing.removeIf(matches);
    m_decoding.removeIf(matches);
}

QImage ThumbnailCache::decode(const QString& path, const QSize& size)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        // Scaled to cover the square (or box), then the middle cut out: the picture fills it.
        const QSize covering = full.scaled(size, Qt::KeepAspectRatioByExpanding);
        // A 400x200 picture for a 100x100 box is scaled to 200x100 and clipped from x = 50.
        reader.setScaledSize(covering);
        reader.setScaledClipRect(
            QRect(QPoint((covering.width() - size.width()) / 2, (covering.height() - size.height()) / 2), size));
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The size can still differ, for instance when the reader could not tell it beforehand.
    if (image.size() != size)
        image = image.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                    .copy(QRect(QPoint(0, 0), size));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
