#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class ToastCard;

// Shows the notifier's toasts at the top right of the application window, above its dialogs.
//
// The cards live in a panel of their own: a frameless, translucent tool window that never takes
// the focus, follows the window's geometry, only takes the mouse where a card is, and is kept
// above whichever modal dialog is open (it becomes that dialog's transient, so its close controls
// stay usable). The panel exists only while there are toasts; the next toast after the last one
// has gone gets a new panel.
//
// A translucent window only looks translucent where a compositor blends it over what lies beneath;
// without one (plain X11 desktops, Xvfb) its transparent pixels show black. There the panel is
// opaque and shaped to the cards' rounded outlines instead, and the cards go without their shadow.
class ToastHost : public QObject
{
    Q_OBJECT

public:
    // Distance of the cards from the window's top and right edges, and between two cards.
    static constexpr int edgeMargin = 18;
    static constexpr int gap = 10;

    // How the panel lies over the window: `detect` asks the windowing system when a panel is made.
    enum class Backdrop { detect, translucent, opaque };

    explicit ToastHost(QWidget* window, Backdrop backdrop = Backdrop::detect);
    ~ToastHost() override;

    // Whether translucent windows are blended over what lies beneath them on this display.
    static bool translucencyAvailable();

    // The panel showing the cards, or nullptr when there are no toasts.
    QWidget* panel() const { return m_panel; }
    // The cards in list order, oldest first.
    QList<ToastCard*> cards() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void createPanel();
    void dropPanel();
    void layoutCards();
    // Where the toasts start: under the visible screen's header, if any (window coordinates).
    int headerBottom() const;
    void place();
    void followModalDialog();

    QWidget* m_window;
    Backdrop m_backdrop;
    QPointer<QWidget> m_panel;
    // Whether the current panel is translucent (decided when it is made).
    bool m_translucent = true;
    QHash<qint64, ToastCard*> m_cards;
    QList<qint64> m_order;
};
