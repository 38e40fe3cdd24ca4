/*
 * Draws the logo with three pages in one stacked layout, raising the page that fits the current
 * state. setPath and setBusy store what changed and call refresh, which picks the page; for a web
 * address it starts fetch, a coroutine that finishes later and may find its answer out of date.
 * The layout itself records what is on show, and message, showsImage and isBusy read it from
 * there.
 */
#include "gui/dashboard_screen/settings/logo_preview.h"

#include "gui/widgets/settings_form.h"
#include "core/services/logo_validator.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/spinner.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>

namespace {

constexpr double boxSize = 120;

} // namespace

LogoPreview::LogoPreview(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("logoPreview"));
    setStyleSheet(
        QStringLiteral("QFrame#logoPreview { background-color: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(palette::css(palette::lightCyan, 0.5), palette::css(palette::paleTeal)));
    auto* layout = new QStackedLayout(this);
    m_text = SettingsForm::label(QString(), palette::blueGrey, 12, QFont::Medium);
    m_text->setObjectName(QStringLiteral("logoMessage"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_image = new QLabel;
    m_image->setObjectName(QStringLiteral("logoImage"));
    m_image->setAlignment(Qt::AlignCenter);
    auto* ringBox = new QWidget;
    auto* ringLayout = new QStackedLayout(ringBox);
    m_spinner = new Spinner;
    ringLayout->addWidget(m_spinner);
    ringLayout->setAlignment(m_spinner, Qt::AlignCenter);
    // The pages go in as text, image and ring, so they get the indexes 0, 1 and 2. isBusy and
    // showRing rely on the ring being 2, so a page put in before it would break both.
    layout->addWidget(m_text);
    layout->addWidget(m_image);
    layout->addWidget(ringBox);
    Scaler::onRescale(this, [this] {
        setFixedSize(Scaler::w(boxSize), Scaler::w(boxSize));
        // Fits the unscaled image again at the new size, so repeated rescaling does not blur it.
        if (!m_shownImage.isNull())
            showImage(m_shownImage);
    });
    refresh();
}

void LogoPreview::setPath(const std::optional<QString>& path)
{
    if (path == m_path)
        return;
    m_path = path;
    refresh();
}

void LogoPreview::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    refresh();
}

QString LogoPreview::message() const
{
    auto* layout = static_cast<QStackedLayout*>(this->layout());
    return layout->currentWidget() == m_text ? m_text->text() : QString();
}

bool LogoPreview::showsImage() const
{
    return static_cast<QStackedLayout*>(layout())->currentWidget() == m_image;
}

bool LogoPreview::isBusy() const
{
    return static_cast<QStackedLayout*>(layout())->currentIndex() == 2;
}

// Busy wins over the path. setBusy(false) comes back here to show the stored path again, which
// fetches a web address anew.
void LogoPreview::refresh()
{
    // Makes any fetch still under way stale: if address A started at generation 2 and B is then
    // set, the count becomes 3 and A's answer is dropped.
    ++m_generation;
    if (m_busy) {
        showRing();
        return;
    }
    if (!m_path || m_path->isEmpty()) {
        showMessage(QStringLiteral("No Logo"));
        return;
    }
    if (LogoValidator::isNetworkAddress(*m_path)) {
        showRing();
        fetch(*m_path, m_generation);
        return;
    }
    if (!QFileInfo(*m_path).isFile()) {
        showMessage(QStringLiteral("Logo not found"));
        return;
    }
    QImageReader reader(*m_path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        showMessage(QStringLiteral("Logo load failed"));
    else
        showImage(image);
}

// The address is taken by value because the coroutine runs on after refresh has returned. The box
// may be destroyed during the wait, so the QPointer is tested before any member is read.
QCoro::Task<void> LogoPreview::fetch(QString address, quint64 generation)
{
    const QPointer<LogoPreview> self(this);
    auto fetching = LogoValidator::getValidImage(address);
    const std::optional<QByteArray> bytes = co_await std::move(fetching);
    if (!self || generation != m_generation || m_busy)
        co_return;
    QImage image;
    if (bytes)
        image.loadFromData(*bytes);
    if (image.isNull())
        showMessage(QStringLiteral("Logo load failed"));
    else
        showImage(image);
}

void LogoPreview::showMessage(const QString& text)
{
    m_shownImage = QImage();
    m_text->setText(text);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_text);
}

void LogoPreview::showImage(const QImage& image)
{
    m_shownImage = image;
    m_text->clear();
    // With a scaled box of 120 the room inside is 108 pixels, so a 400 x 200 logo becomes 108 x
    // 54. The lower bound of 1 keeps the size valid at very small scales.
    const int inner = qMax(1, Scaler::w(boxSize) - 12);
    const QPixmap fitted =
        QPixmap::fromImage(image).scaled(inner, inner, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_image->setPixmap(fitted);
    static_cast<QStackedLayout*>(layout())->setCurrentWidget(m_image);
}

void LogoPreview::showRing()
{
    m_shownImage = QImage();
    m_text->clear();
    static_cast<QStackedLayout*>(layout())->setCurrentIndex(2);
}
