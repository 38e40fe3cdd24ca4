#pragma once

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// The kind of a toast; the declaration order is the kind's index.
enum class AppNotifType {
    success,
    error,
    warning,
    info,
};

// The short messages shown at the top right of the application window. Any screen calls the
// static entry points; this class keeps the toasts on screen, oldest first, and the memory of
// recent ones, and never touches a widget: the window's toast host draws the list and follows
// `changed()`.
//
// A toast stays on the list until `remove()`: the host runs its lifetime, and when it ends (or
// the user closes the card, or a newer toast pushes it out) it is first marked as dismissing,
// so the host can let the card slide out, and then removed.
class AppNotifier : public QObject
{
    Q_OBJECT

public:
    struct ToastModel
    {
        qint64 key = 0;  // identifies the card that shows the toast
        QString message; // trimmed
        AppNotifType kind = AppNotifType::info;
        bool dismissing = false;
    };

    static AppNotifier& instance();

    // Show `message` as a toast of the kind. Nothing is returned and no call fails: an empty or
    // blank message, no toast host, or a repeat of the same kind and text within three seconds is
    // ignored.
    static void success(const QString& message);
    static void error(const QString& message);
    static void warning(const QString& message);
    static void info(const QString& message);

    static QString title(AppNotifType kind);
    static QColor colour(AppNotifType kind);
    static int lifetimeMs(AppNotifType kind);
    // "<kind index>|<trimmed message>": two toasts with the same identity are the same toast.
    static QString identity(AppNotifType kind, const QString& trimmedMessage);

    // At most this many toasts are kept; each further one pushes the oldest out.
    static constexpr int maxToasts = 4;
    // A repeat within this time of the last showing is suppressed.
    static constexpr qint64 repeatWindowMs = 3000;
    // The memory of shown toasts keeps only this much of the past.
    static constexpr qint64 recentMemoryMs = 60000;

    QList<ToastModel> toasts() const { return m_toasts; }
    int recentCount() const { return int(m_recent.size()); }

    // Marks the toast as leaving; does nothing if it already is or is gone. The host lets its
    // card slide out and then calls `remove()`.
    void dismiss(qint64 key);
    // Takes the toast off the list.
    void remove(qint64 key);

    // The object that presents the toasts (the window's toast host). Toasts shown while none is
    // attached are dropped unrecorded; detaching drops every toast on the list, since no card
    // is left to end them.
    void attachOverlay(QObject* overlay);
    void detachOverlay(QObject* overlay);
    bool hasOverlay() const { return !m_overlay.isNull(); }

Q_SIGNALS:
    // The list of toasts changed: a toast came, started to leave, or went.
    void changed();

private:
    AppNotifier() = default;
    void show(const QString& message, AppNotifType kind);

    QList<ToastModel> m_toasts;
    QHash<QString, QDateTime> m_recent;
    QPointer<QObject> m_overlay;
    qint64 m_nextKey = 1;
};
