/*
 * Turns messages from any screen into a short list of toasts and announces each change of that
 * list to the attached host. A message passes a blank check, a host check and a repeat check
 * before it is appended; afterwards the host drives it through dismissing to removal. The list,
 * the memory of recent messages and the host pointer live in one shared instance without a lock,
 * so calls belong on one thread.
 */
#include "core/app_notifier.h"

#include "core/platform/clock.h"

AppNotifier& AppNotifier::instance()
{
    static AppNotifier notifier;
    return notifier;
}

void AppNotifier::success(const QString& message)
{
    instance().show(message, AppNotifType::success);
}

void AppNotifier::error(const QString& message)
{
    instance().show(message, AppNotifType::error);
}

void AppNotifier::warning(const QString& message)
{
    instance().show(message, AppNotifType::warning);
}

void AppNotifier::info(const QString& message)
{
    instance().show(message, AppNotifType::info);
}

QString AppNotifier::title(AppNotifType kind)
{
    switch (kind) {
    case AppNotifType::success:
        return QStringLiteral("Success");
    case AppNotifType::error:
        return QStringLiteral("Error");
    case AppNotifType::warning:
        return QStringLiteral("Warning");
    case AppNotifType::info:
        break;
    }
    // Reached by info and by a value outside the enum alike.
    return QStringLiteral("Info");
}

QColor AppNotifier::colour(AppNotifType kind)
{
    switch (kind) {
    case AppNotifType::success:
        // The literals are alpha, red, green, blue; the leading FF makes each colour opaque.
        return QColor::fromRgba(0xFF00C853);
    case AppNotifType::error:
        return QColor::fromRgba(0xFFEF4444);
    case AppNotifType::warning:
        return QColor::fromRgba(0xFFFFB74D);
    case AppNotifType::info:
        break;
    }
    return QColor::fromRgba(0xFF00ACC1);
}

int AppNotifier::lifetimeMs(AppNotifType kind)
{
    switch (kind) {
    case AppNotifType::success:
        return 2800;
    case AppNotifType::error:
        return 4500;
    case AppNotifType::warning:
        return 3600;
    case AppNotifType::info:
        break;
    }
    return 3000;
}

// The kind comes first, so the same text as an error and as a warning counts as two toasts:
// "1|Saved" and "2|Saved".
QString AppNotifier::identity(AppNotifType kind, const QString& trimmedMessage)
{
    return QString::number(static_cast<int>(kind)) + QLatin1Char('|') + trimmedMessage;
}

void AppNotifier::show(const QString& message, AppNotifType kind)
{
    const QString trimmed = message.trimmed();
    if (trimmed.isEmpty() || m_overlay.isNull())
        return;

    const QString id = identity(kind, trimmed);
    const QDateTime now = Clock::current().now();
    const auto last = m_recent.constFind(id);
    if (last != m_recent.cend()) {
        // A time ahead of now (the clock was set back) is not a recent showing.
        const qint64 elapsed = last.value().msecsTo(now);
        if (elapsed >= 0 && elapsed < repeatWindowMs)
            return;
    }
    // Only a toast that is shown renews its time. A message sent every second therefore appears at
    // 0 s and again at 3 s, as 3000 is no longer below the window.
    m_recent.insert(id, now);
    for (auto it = m_recent.begin(); it != m_recent.end();) {
        if (it.value().msecsTo(now) > recentMemoryMs)
            it = m_recent.erase(it);
        else
            ++it;
    }

    // Keys are never reused, so a late call for a vanished toast cannot hit a newer one.
    m_toasts.append(ToastModel{m_nextKey++, trimmed, kind, false});
    // Only the oldest is ended, even when it is already leaving: a burst within its slide-out
    // briefly shows more than the cap.
    if (m_toasts.size() > maxToasts)
        m_toasts.first().dismissing = true;
    emit changed();
}

void AppNotifier::dismiss(qint64 key)
{
    for (ToastModel& toast : m_toasts) {
        if (toast.key != key)
            continue;
        if (toast.dismissing)
            return;
        toast.dismissing = true;
        emit changed();
        // Leaves the loop right after the signal, since a slot may have changed the list being
        // walked.
        return;
    }
}

void AppNotifier::remove(qint64 key)
{
    const auto removed = m_toasts.removeIf([key](const ToastModel& toast) { return toast.key == key; });
    if (removed > 0)
        emit changed();
}

void AppNotifier::attachOverlay(QObject* overlay)
{
    if (m_overlay == overlay)
        return;
    // Otherwise the old host's later destruction would still reach this object.
    if (m_overlay)
        disconnect(m_overlay, nullptr, this, nullptr);
    m_overlay = overlay;
    if (!m_toasts.isEmpty()) {
        m_toasts.clear();
        emit changed();
    }
    if (overlay) {
        // Qt clears QPointers before it emits this signal, so a null pointer here means that the
        // current host has died.
        connect(overlay, &QObject::destroyed, this, [this] {
            if (m_overlay.isNull() && !m_toasts.isEmpty()) {
                m_toasts.clear();
                emit changed();
            }
        });
    }
}

// A late call from a replaced host is ignored and leaves the newer host attached.
void AppNotifier::detachOverlay(QObject* overlay)
{
    if (overlay && m_overlay == overlay)
        attachOverlay(nullptr);
}
