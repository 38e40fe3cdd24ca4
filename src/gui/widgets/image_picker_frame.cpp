/*
 * Lets the user pick a picture, hands it to an optional asynchronous store and shows the result.
 * Both buttons lead to `setPath()`, the one place that changes the path, repaints the preview and
 * emits `pathChanged`. `choose()` suspends while the store works, with `m_busy` and the disabled
 * button holding off a second run, and leaves the path alone when the pick is cancelled or the
 * store gives none.
 */
#include "gui/widgets/image_picker_frame.h"

#include "gui/platform/file_picker.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/thumbnail_cache.h"
#include "gui/widgets/thumbnail_delegate.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Points at the frame's own path instead of holding a copy, so a plain `update()` paints the
// current picture. The string must stay alive for as long as this widget paints.
class Preview : public QWidget
{
public:
    explicit Preview(const QString* path) : m_path(path)
    {
        setObjectName(QStringLiteral("picturePreview"));
        setFixedSize(Scaler::w(120), Scaler::w(120));
        connect(&ThumbnailCache::instance(), &ThumbnailCache::ready, this, [this](const QString& ready) {
            if (ready == *m_path)
                update();
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        ThumbnailDelegate::paintPicture(&painter, rect(), *m_path, false, QStringLiteral("add_photo_alternate"),
                                        devicePixelRatioF());
    }

private:
    const QString* m_path;
};

} // namespace

// `m_path` is declared after `m_preview` and is not constructed yet here: the preview may keep its
// address but must not read it in its constructor.
ImagePickerFrame::ImagePickerFrame(QWidget* parent)
    : QWidget(parent), m_preview(new Preview(&m_path)), m_choose(new QPushButton(QStringLiteral("Choose Image"))),
      m_remove(new QPushButton(QStringLiteral("Remove")))
{
    m_choose->setObjectName(QStringLiteral("chooseImageButton"));
    m_choose->setProperty("variant", QStringLiteral("outlined"));
    m_remove->setObjectName(QStringLiteral("removeImageButton"));
    m_remove->setProperty("variant", QStringLiteral("text"));
    m_remove->hide();

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_choose);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scaler::w(16));
    row->addWidget(m_preview);
    row->addLayout(buttons);
    row->addStretch(1);

    // The returned task is dropped; a QCoro task starts at once and runs on without it.
    connect(m_choose, &QPushButton::clicked, this, [this] { choose(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { setPath({}); });
}

void ImagePickerFrame::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    // A copy written anew under the same name must not show the old picture.
    ThumbnailCache::instance().forget(path);
    m_remove->setVisible(!m_path.isEmpty());
    m_preview->update();
    Q_EMIT pathChanged(m_path);
}

QCoro::Task<void> ImagePickerFrame::choose()
{
    if (m_busy)
        co_return;
    const std::optional<QString> picked =
        FilePicker::shared().openFile(this, QStringLiteral("Choose Image"), FilePicker::imageFilter());
    if (!picked)
        co_return;
    if (!m_store) {
        setPath(*picked);
        co_return;
    }
    // The frame may be deleted while the store works, so members are touched after the await only
    // once `self` is known to be alive.
    QPointer<ImagePickerFrame> self(this);
    m_busy = true;
    m_choose->setEnabled(false);
    std::optional<QString> stored;
    try {
        stored = co_await m_store(*picked);
    } catch (const std::exception&) {
        // A store that fails keeps the previous picture, as one that answers none.
        stored.reset();
    }
    if (!self)
        co_return;
    m_busy = false;
    m_choose->setEnabled(true);
    if (stored)
        setPath(*stored);
    else
        Q_EMIT storeFailed(*picked);
}
