/*
 * Shows a modal progress popup that follows an UpdateProgress object: its change signal runs
 * refresh(), which sets the bar and the percentage from the same value. Escape and close requests
 * are swallowed, so the popup ends through dismiss(), which goes straight to done().
 */
#include "gui/shell/downloading_popup.h"

#include "core/services/update_progress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kPanelWidth = 400;
constexpr int kBarSteps = 1000;

} // namespace

DownloadingPopup::DownloadingPopup(UpdateProgress* progress, QWidget* parent)
    : DimmedDialog(parent, kPanelWidth), m_progress(progress), m_bar(new QProgressBar(panel())),
      m_percent(new QLabel(panel()))
{
    setObjectName(QStringLiteral("downloadingPopup"));
    QVBoxLayout* layout = panelLayout();

    layout->addLayout(
        iconTitleRow(QStyle::SP_ArrowDown, QStringLiteral("downloadingIcon"), QStringLiteral("Downloading Update")));

    layout->addWidget(standardIcon(QStyle::SP_BrowserReload, 48, QStringLiteral("updateIcon")), 0, Qt::AlignHCenter);
    auto* message = new QLabel(QStringLiteral("Downloading latest version..."), panel());
    message->setObjectName(QStringLiteral("messageLabel"));
    message->setStyleSheet(QStringLiteral("color: #4b5563;"));
    layout->addWidget(message, 0, Qt::AlignHCenter);

    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setRange(0, kBarSteps);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(10);
    layout->addWidget(m_bar);
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    layout->addWidget(m_percent, 0, Qt::AlignHCenter);

    if (progress)
        connect(progress, &UpdateProgress::changed, this, &DownloadingPopup::refresh);
    refresh();
}

QString DownloadingPopup::percentText() const
{
    return m_percent->text();
}

int DownloadingPopup::barValue() const
{
    return m_bar->value();
}

void DownloadingPopup::dismiss()
{
    // Ends the dialog without going through reject(), which does nothing here.
    DimmedDialog::done(QDialog::Accepted);
}

// The user has no way to close it: Escape lands here and is ignored.
void DownloadingPopup::reject() {}

void DownloadingPopup::closeEvent(QCloseEvent* event)
{
    // Keeps the popup open when the window system asks it to close, for example on Alt+F4.
    event->ignore();
}

void DownloadingPopup::refresh()
{
    // Without a progress object the popup shows an empty bar and 0%.
    const double value = m_progress ? m_progress->value() : 0.0;
    m_bar->setValue(qRound(value * kBarSteps));
    m_percent->setText(QString::number(qRound(value * 100)) + QLatin1Char('%'));
}
