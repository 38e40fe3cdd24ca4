/*
 * Draws the header pill from the manager's current state instead of keeping a copy of it. The
 * manager's change signal leads to refresh, which picks one of three looks, while a scale change
 * leads to rescale, which sets the sizes and then calls refresh because the symbol's pixmap
 * depends on the scale. A tap goes the other way and starts a pass on the manager, whose progress
 * comes back through the same signal. The manager is held weakly, so each use tests it first.
 */
#include "gui/shell/sync_status_button.h"

#include "core/logging.h"
#include "core/pos_error.h"
#include "core/sync/sync_manager.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {

// Design units and text sizes.
constexpr double paddingX = 10;
constexpr double pillHeight = 30;
constexpr double gap = 6;
constexpr double labelSize = 11;
constexpr double symbolSize = 14;
constexpr double spinnerSize = 13;

const QString syncedSymbol = QStringLiteral("cloud_done");
const QString pendingSymbol = QStringLiteral("cloud_upload");

} // namespace

SyncStatusButton::SyncStatusButton(SyncManager& manager, QWidget* parent) : QPushButton(parent), m_manager(&manager)
{
    setObjectName(QStringLiteral("syncStatusButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto* line = new QHBoxLayout(this);
    m_spinner = new Spinner(this);
    m_spinner->setColor(QColor(palette::accent));
    // The three children let the mouse through, so a press on the ring, the symbol or the text
    // counts as a press on the button itself.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_symbol = new QLabel(this);
    m_symbol->setObjectName(QStringLiteral("syncSymbol"));
    m_symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("syncLabel"));
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(palette::css(palette::blueGrey)));
    line->addWidget(m_spinner);
    line->addWidget(m_symbol);
    line->addWidget(m_label);

    connect(this, &QPushButton::clicked, this, &SyncStatusButton::tap);
    connect(&manager, &SyncManager::changed, this, &SyncStatusButton::refresh);
    connect(&Scaler::instance(), &Scaler::changed, this, &SyncStatusButton::rescale);
    // Ends in refresh, so this one call gives the new button its sizes and also its first label
    // and symbol.
    rescale();
}

QString SyncStatusButton::label() const
{
    return m_label->text();
}

bool SyncStatusButton::showsSpinner() const
{
    // Asks for the explicit hidden flag, not isVisible, so the answer is also right while the
    // button itself is not yet on screen.
    return !m_spinner->isHidden();
}

void SyncStatusButton::showEvent(QShowEvent* event)
{
    QPushButton::showEvent(event);
    if (m_shown)
        return;
    // Set before the timer is queued, so later shows ask for nothing. The timer is bound to this
    // button and is dropped if the button is destroyed first.
    m_shown = true;
    // After this frame, and only if the button is still on screen: a fresh count on every screen.
    QTimer::singleShot(0, this, [this] {
        if (isVisible() && m_manager)
            m_manager->refreshPendingCount();
    });
}

void SyncStatusButton::refresh()
{
    // A manager that is gone reads as idle with nothing pending, which shows "Synced".
    const bool syncing = m_manager && m_manager->isSyncing();
    const int pending = m_manager ? m_manager->pendingCount() : 0;
    m_spinner->setVisible(syncing);
    m_symbol->setVisible(!syncing);
    const int symbolPixels = Scaler::sp(symbolSize);
    if (syncing) {
        // The name is kept beside the pixmap because symbolName() reports it; it is empty exactly
        // while the ring is shown.
        m_symbolName.clear();
        m_label->setText(QStringLiteral("Syncing"));
        setToolTip(QStringLiteral("Syncing\u2026"));
    } else if (pending < 1) {
        m_symbolName = syncedSymbol;
        m_symbol->setPixmap(Icons::pixmap(syncedSymbol, symbolPixels, QColor(palette::success)));
        m_label->setText(QStringLiteral("Synced"));
        setToolTip(QStringLiteral("All synced"));
    } else {
        // A count of 3, for example, gives the label "Sync (3)".
        m_symbolName = pendingSymbol;
        m_symbol->setPixmap(Icons::pixmap(pendingSymbol, symbolPixels, QColor(palette::pending)));
        m_label->setText(QStringLiteral("Sync (%1)").arg(pending));
        setToolTip(QStringLiteral("%1 change(s) pending \u2014 tap to sync").arg(pending));
    }
    setCursor(syncing ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // The pill's width follows its label.
    updateGeometry();
}

void SyncStatusButton::rescale()
{
    // Half the scaled height gives fully round ends: a height of 30 px yields a radius of 15.
    const int radius = Scaler::h(pillHeight) / 2;
    setStyleSheet(QStringLiteral("#syncStatusButton { background: %1; border: 1px solid %2; border-radius: %3px;"
                                 " padding: 0px; }")
                      .arg(palette::css(palette::paleTeal, 0.4), palette::css(palette::paleTeal))
                      .arg(radius));
    setFixedHeight(Scaler::h(pillHeight));
    auto* line = static_cast<QHBoxLayout*>(layout());
    line->setContentsMargins(Scaler::w(paddingX), 0, Scaler::w(paddingX), 0);
    line->setSpacing(Scaler::w(gap));
    m_spinner->setDiameter(Scaler::sp(spinnerSize));
    // The ring's stroke is a seventh of its diameter, about 1.86 at 13 px; below 10.5 px the floor
    // of 1.5 keeps it from getting thinner.
    m_spinner->setLineWidth(qMax(1.5, Scaler::sp(spinnerSize) / 7.0));
    m_symbol->setFixedSize(Scaler::sp(symbolSize), Scaler::sp(symbolSize));
    m_label->setFont(Scaler::font(labelSize, QFont::Bold));
    refresh();
}

QSize SyncStatusButton::sizeHint() const
{
    // The button's own text is never set, so the width has to come from the layout that holds the
    // label.
    return layout() ? layout()->sizeHint().expandedTo(QSize(0, Scaler::h(pillHeight))) : QPushButton::sizeHint();
}

void SyncStatusButton::tap()
{
    if (!m_manager || m_manager->isSyncing())
        return;
    // The returned task is dropped: a QCoro task starts at once and its coroutine runs on without
    // anyone holding it.
    runPass(m_manager);
}

// Static, with the pointer taken by value, so the coroutine uses nothing of the button and can
// finish after the button is destroyed.
QCoro::Task<void> SyncStatusButton::runPass(QPointer<SyncManager> manager)
{
    if (!manager)
        co_return;
    try {
        auto passing = manager->flush();
        co_await std::move(passing);
    } catch (...) {
        qCWarning(lcSync).noquote() << "⚠️ Sync failed:" << errorMessage(std::current_exception());
    }
}
