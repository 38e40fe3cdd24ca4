#pragma once

#include "core/app_notifier.h"

#include <QColor>
#include <QPoint>
#include <QPropertyAnimation>
#include <QTimer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QLabel;
class QToolButton;

// The card of one toast: an accent bar and icon in the kind's colour, the kind's title above the
// message, and a close control, on a white rounded card with a soft shadow. It fades and slides
// in from the right, asks to be dismissed when its lifetime ends or its close control is used,
// and reports when it has slid out again.
class ToastCard : public QWidget
{
    Q_OBJECT
    // 0 = out of sight at the right, 1 = in place; drives the fade and the slide.
    Q_PROPERTY(qreal progress READ progress WRITE setProgress)

public:
    // Width of the card itself, without the margin its shadow is drawn in.
    static constexpr int minCardWidth = 280;
    static constexpr int maxCardWidth = 360;
    static constexpr int shadowMargin = 10;
    static constexpr int accentWidth = 5;
    static constexpr int radius = 12;
    static constexpr int animationMs = 260;

    ToastCard(const AppNotifier::ToastModel& toast, QWidget* parent);

    qint64 key() const { return m_key; }
    AppNotifType kind() const { return m_kind; }
    QString title() const;
    QString message() const;
    bool isLeaving() const { return m_leaving; }
    // Whether the lifetime is still running, and its length.
    bool isLifetimeRunning() const { return m_lifetime->isActive(); }
    int lifetimeMs() const { return m_lifetime->interval(); }
    QToolButton* closeButton() const { return m_close; }
    // The visible card inside this widget (which also holds the shadow).
    QRect cardRect() const { return rect().adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin); }

    // Where the card rests once it has slid in, in its parent's coordinates.
    void setRestingPosition(const QPoint& position);
    QPoint restingPosition() const { return m_resting; }

    // Where translucent windows show black (no compositor): the card is drawn without its shadow
    // over `colour`, so every pixel it paints is opaque.
    void setOpaqueBackdrop(const QColor& colour);
    bool hasOpaqueBackdrop() const { return m_backdrop.isValid(); }

    qreal progress() const { return m_progress; }
    void setProgress(qreal progress);

    // Fades and slides in, and starts the lifetime.
    void enter();
    // Cancels the lifetime and slides out; `left()` follows. Only the first call counts.
    void leave();

Q_SIGNALS:
    // The lifetime ended or the user closed the card.
    void dismissRequested(qint64 key);
    // The card has slid out.
    void left(qint64 key);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int naturalCardWidth() const;
    void onAnimationFinished();

    qint64 m_key;
    AppNotifType m_kind;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QToolButton* m_close = nullptr;
    QGraphicsOpacityEffect* m_opacity = nullptr;
    QPropertyAnimation m_animation;
    QTimer* m_lifetime = nullptr;
    QColor m_backdrop;
    QPoint m_resting;
    qreal m_progress = 0.0;
    bool m_leaving = false;
};
