#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QStackedWidget;
class QWidget;

// Named routes over a stack of screens. Every navigation to a route builds a fresh screen from
// the route's builder; the screen on top is the one shown. Screens that leave the stack are
// deleted once control returns to the event loop, so a screen may navigate from its own handlers.
class Navigator : public QObject
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget*()>;
    // Asked before a route's screen opens; it answers whether the current user may see it (and
    // tells the user when not).
    using AccessCheck = std::function<bool()>;
    struct Route
    {
        QString name;
        Builder build;
        // None: the route opens for everyone.
        AccessCheck mayOpen = {};
    };

    // Shows its screens in `stack` (which it does not own; the navigator becomes its child).
    Navigator(QStackedWidget* stack, QList<Route> routes);

    // The navigator whose stack holds `widget` (a screen or anything inside one), if any.
    static Navigator* of(const QWidget* widget);

    bool hasRoute(const QString& name) const;
    // The route table's names, in its order.
    QStringList routeNames() const;

    // Named navigation. A name that is not in the table changes nothing, logs a warning and
    // answers false; so does a builder that gives no screen. A route whose access check refuses
    // changes nothing either and answers false, whoever asked (menu, header, shortcut or screen).
    bool pushNamed(const QString& name);
    // Puts the route's screen in place of the current one (or pushes it on an empty stack).
    bool replaceNamed(const QString& name);
    // Removes every screen, then pushes the route's screen.
    bool pushNamedAndRemoveAll(const QString& name);

    // Screens opened directly rather than by name (`name` is what `currentRouteName` then says).
    // When `name` is a route of the table, its access check applies as well: a refused screen is
    // deleted later, the stack stays as it was, and the answer is false.
    bool push(QWidget* screen, const QString& name = {});
    bool replace(QWidget* screen, const QString& name = {});

    // Going back: refused (false) when the current screen is the only one.
    bool canPop() const;
    bool pop();

    // The user's back navigation: pops the current screen only when it was pushed on top of
    // another, never out of a screen that replaced its predecessor.
    bool canGoBack() const;
    bool goBack();

    int depth() const;
    QWidget* currentScreen() const;
    QString currentRouteName() const;
    // The names of the screens on the stack, bottom first.
    QStringList stackNames() const;

Q_SIGNALS:
    // The shown screen changed (after every successful navigation).
    void currentChanged(const QString& routeName);

private:
    struct Entry
    {
        QString name;
        QPointer<QWidget> screen;
        // Opened on top of the screen beneath it rather than in its place.
        bool pushed = false;
    };

    QWidget* build(const QString& name) const;
    // Whether the route `name` may open now (true for a name with no check or not in the table).
    bool mayOpen(const QString& name) const;
    // `mayOpen`, discarding `screen` when it may not.
    bool admit(QWidget* screen, const QString& name);
    void pruneDeleted();
    void addOnTop(QWidget* screen, const QString& name, bool pushed);
    // Pushes / puts in place of the current one a screen that was admitted.
    void putOnTop(QWidget* screen, const QString& name);
    void putInPlace(QWidget* screen, const QString& name);
    void discard(QWidget* screen);
    void showTop();

    QPointer<QStackedWidget> m_stack;
    QList<Route> m_routes;
    QList<Entry> m_entries;
};
