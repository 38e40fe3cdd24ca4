#include "gui/shell/toast_host.h"

#include "core/app_notifier.h"
#include "gui/pos/pos_header.h"
#include "gui/shell/header.h"
#include "gui/shell/toast_card.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <memory>

namespace {

// The number of the X screen the display variable names (":0.1" -> 1), 0 when it names none.
int x11ScreenNumber()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int number = display.mid(dot + 1).toInt(&ok);
    return ok ? number : 0;
}

// An X11 compositing manager owns the selection "_NET_WM_CM_S<screen>" while it runs.
bool x11CompositorRuns()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x11ScreenNumber());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, quint16(name.size()), name.constData()),
                              nullptr),
        &free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr), &free);
    return owner && owner->owner != XCB_NONE;
}

} // namespace

bool ToastHost::translucencyAvailable()
{
    // Other platforms (Wayland, Windows, macOS, offscreen) always blend a translucent window.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return x11CompositorRuns();
}

ToastHost::ToastHost(QWidget* window, Backdrop backdrop) : QObject(window), m_window(window), m_backdrop(backdrop)
{
    m_window->installEventFilter(this);
    AppNotifier& notifier = AppNotifier::instance();
    notifier.attachOverlay(this);
    connect(&notifier, &AppNotifier::changed, this, &ToastHost::sync);
    sync();
}

ToastHost::~ToastHost()
{
    // No slot of this host may run while it is being taken apart.
    AppNotifier& notifier = AppNotifier::instance();
    disconnect(&notifier, nullptr, this, nullptr);
    notifier.detachOverlay(this);
    delete m_panel.data();
}

QList<ToastCard*> ToastHost::cards() const
{
    QList<ToastCard*> cards;
    for (qint64 key : m_order)
        cards << m_cards.value(key);
    return cards;
}

void ToastHost::sync()
{
    const QList<AppNotifier::ToastModel> toasts = AppNotifier::instance().toasts();
    m_order.clear();
    for (const AppNotifier::ToastModel& toast : toasts)
        m_order << toast.key;

    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (m_order.contains(it.key())) {
            ++it;
            continue;
        }
        // Deferred: the card may be the one whose slide-out has just finished.
        it.value()->hide();
        it.value()->deleteLater();
        it = m_cards.erase(it);
    }

    if (toasts.isEmpty()) {
        dropPanel();
        return;
    }
    if (!m_panel)
        createPanel();

    for (const AppNotifier::ToastModel& toast : toasts) {
        ToastCard* card = m_cards.value(toast.key);
        if (!card) {
            card = new ToastCard(toast, m_panel);
            if (!m_translucent)
                card->setOpaqueBackdrop(m_panel->palette().color(QPalette::Window));
            connect(card, &ToastCard::dismissRequested, this, [](qint64 key) { AppNotifier::instance().dismiss(key); });
            connect(card, &ToastCard::left, this, [](qint64 key) { AppNotifier::instance().remove(key); });
            m_cards.insert(toast.key, card);
            card->show();
            card->enter();
        }
        if (toast.dismissing)
            card->leave();
    }

    layoutCards();
    place();
    if (m_window->isVisible() && !m_panel->isVisible())
        m_panel->show();
}

void ToastHost::createPanel()
{
    m_panel = new QWidget(m_window, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                                        Qt::NoDropShadowWindowHint);
    m_panel->setObjectName(QStringLiteral("toastPanel"));
    m_translucent = m_backdrop == Backdrop::translucent || (m_backdrop == Backdrop::detect && translucencyAvailable());
    if (m_translucent)
        m_panel->setAttribute(Qt::WA_TranslucentBackground);
    m_panel->setAttribute(Qt::WA_ShowWithoutActivating);
    m_panel->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    m_panel->setFocusPolicy(Qt::NoFocus);
    m_panel->installEventFilter(this);
}

void ToastHost::dropPanel()
{
    if (!m_panel)
        return;
    m_panel->hide();
    m_panel->deleteLater();
    m_panel = nullptr;
}

void ToastHost::layoutCards()
{
    const int margin = ToastCard::shadowMargin;
    int widest = 0;
    for (ToastCard* card : m_cards)
        widest = std::max(widest, card->width() - 2 * margin);
    const int panelWidth = margin + widest + edgeMargin;

    // Each card's right edge lies `edgeMargin` from the panel's right edge, which is the window's;
    // the shadow margins overlap the gaps between cards. The mask leaves every other spot of the
    // panel to the window below, but keeps the strip a card slides through.
    int y = edgeMargin - margin;
    int bottom = 0;
    QRegion mask;
    for (ToastCard* card : cards()) {
        const int x = panelWidth - edgeMargin - card->width() + margin;
        card->setRestingPosition(QPoint(x, y));
        if (m_translucent) {
            mask += QRect(x, y, panelWidth - x, card->height());
        } else {
            // Only the card's outline, where it rests: its opaque corners would show otherwise.
            QPainterPath outline;
            outline.addRoundedRect(QRectF(card->cardRect().translated(x, y)), ToastCard::radius, ToastCard::radius);
            mask += QRegion(outline.toFillPolygon().toPolygon());
        }
        bottom = y + card->height();
        y += card->height() - 2 * margin + gap;
    }
    m_panel->resize(panelWidth, bottom);
    m_panel->setMask(mask);
}

void ToastHost::place()
{
    if (!m_panel)
        return;
    const QPoint topRight = m_window->mapToGlobal(QPoint(m_window->width(), headerBottom()));
    m_panel->move(topRight.x() - m_panel->width(), topRight.y());
}

// The toasts keep clear of the header's buttons (profile, sync, network): they start under the
// header of the screen shown, or at the window's top on screens without one.
int ToastHost::headerBottom() const
{
    for (const Header* header : m_window->findChildren<Header*>()) {
        if (header->isVisible())
            return header->mapTo(m_window, QPoint(0, header->height())).y();
    }
    // The point of sale has a header of its own.
    for (const PosHeader* header : m_window->findChildren<PosHeader*>()) {
        if (header->isVisible())
            return header->mapTo(m_window, QPoint(0, header->height())).y();
    }
    return 0;
}

void ToastHost::followModalDialog()
{
    if (!m_panel || !m_panel->windowHandle())
        return;
    // A transient of the open modal dialog stays above it and is not blocked by it.
    QWindow* modal = QGuiApplication::modalWindow();
    m_panel->windowHandle()->setTransientParent(modal ? modal : m_window->windowHandle());
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            place();
            break;
        case QEvent::Show:
            if (m_panel) {
                place();
                m_panel->show();
            }
            break;
        case QEvent::Hide:
            if (m_panel)
                m_panel->hide();
            break;
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            followModalDialog();
            break;
        default:
            break;
        }
    } else if (watched == m_panel && event->type() == QEvent::WindowBlocked) {
        followModalDialog();
    }
    return QObject::eventFilter(watched, event);
}
