/*
 * Keeps a list of entries, bottom first, in step with the pages of a stacked widget. A named
 * navigation checks access, builds the screen and only then touches the list, so a failure leaves
 * the current screen in place. Entries hold guarded pointers because a screen can be destroyed
 * from elsewhere: changes prune the dead entries first, while the read-only queries skip them.
 * Successful navigations end by showing the topmost living screen and announcing its name.
 */
#include "gui/shell/navigator.h"

#include "core/logging.h"

#include <QStackedWidget>

#include <algorithm>
#include <utility>

Navigator::Navigator(QStackedWidget* stack, QList<Route> routes)
    : QObject(stack), m_stack(stack), m_routes(std::move(routes))
{
}

Navigator* Navigator::of(const QWidget* widget)
{
    // The walk starts at the widget itself, so the stack may be passed too. A stacked widget
    // inside a screen that has no navigator of its own is passed over, and the climb goes on to
    // the outer one.
    for (const QWidget* current = widget; current; current = current->parentWidget()) {
        if (const auto* stack = qobject_cast<const QStackedWidget*>(current)) {
            if (auto* navigator = stack->findChild<Navigator*>(QString(), Qt::FindDirectChildrenOnly))
                return navigator;
        }
    }
    return nullptr;
}

bool Navigator::hasRoute(const QString& name) const
{
    return std::any_of(m_routes.cbegin(), m_routes.cend(), [&](const Route& route) { return route.name == name; });
}

QStringList Navigator::routeNames() const
{
    QStringList names;
    names.reserve(m_routes.size());
    for (const Route& route : m_routes)
        names << route.name;
    return names;
}

bool Navigator::mayOpen(const QString& name) const
{
    for (const Route& route : m_routes) {
        if (route.name == name)
            return !route.mayOpen || route.mayOpen();
    }
    return true;
}

bool Navigator::admit(QWidget* screen, const QString& name)
{
    if (mayOpen(name))
        return true;
    screen->deleteLater();
    return false;
}

QWidget* Navigator::build(const QString& name) const
{
    for (const Route& route : m_routes) {
        if (route.name != name)
            continue;
        // Refusing before the builder runs means no screen is constructed only to be thrown away.
        if (route.mayOpen && !route.mayOpen())
            return nullptr;
        QWidget* screen = route.build ? route.build() : nullptr;
        if (!screen)
            qCWarning(lcUi).noquote() << "⚠️ Route built no screen:" << name;
        return screen;
    }
    qCWarning(lcUi).noquote() << "⚠️ Unknown route:" << name;
    return nullptr;
}

bool Navigator::pushNamed(const QString& name)
{
    QWidget* screen = build(name);
    if (!screen)
        return false;
    putOnTop(screen, name);
    return true;
}

bool Navigator::replaceNamed(const QString& name)
{
    QWidget* screen = build(name);
    if (!screen)
        return false;
    putInPlace(screen, name);
    return true;
}

bool Navigator::pushNamedAndRemoveAll(const QString& name)
{
    QWidget* screen = build(name);
    if (!screen)
        return false;
    pruneDeleted();
    // The list is emptied first so that the new screen becomes its only entry. The old screens are
    // discarded after it has joined the stack, and it is marked as not pushed since nothing lies
    // beneath it.
    const QList<Entry> removed = std::exchange(m_entries, {});
    addOnTop(screen, name, false);
    for (const Entry& entry : removed)
        discard(entry.screen);
    showTop();
    return true;
}

bool Navigator::push(QWidget* screen, const QString& name)
{
    if (!screen || !admit(screen, name))
        return false;
    putOnTop(screen, name);
    return true;
}

bool Navigator::replace(QWidget* screen, const QString& name)
{
    if (!screen || !admit(screen, name))
        return false;
    putInPlace(screen, name);
    return true;
}

void Navigator::putOnTop(QWidget* screen, const QString& name)
{
    pruneDeleted();
    addOnTop(screen, name, true);
    showTop();
}

void Navigator::putInPlace(QWidget* screen, const QString& name)
{
    pruneDeleted();
    QPointer<QWidget> previous;
    // On an empty stack the pointer stays null, which the discard below ignores.
    if (!m_entries.isEmpty())
        previous = m_entries.takeLast().screen;
    addOnTop(screen, name, false);
    discard(previous);
    showTop();
}

bool Navigator::canPop() const
{
    int alive = 0;
    for (const Entry& entry : m_entries)
        alive += entry.screen ? 1 : 0;
    return alive > 1;
}

bool Navigator::pop()
{
    pruneDeleted();
    if (m_entries.size() < 2)
        return false;
    discard(m_entries.takeLast().screen);
    showTop();
    return true;
}

bool Navigator::canGoBack() const
{
    for (auto entry = m_entries.crbegin(); entry != m_entries.crend(); ++entry) {
        // The topmost living entry alone decides. With A at the bottom, B pushed and then replaced
        // by C, two screens are alive and a pop would succeed, yet C is not marked as pushed, so
        // going back is refused.
        if (entry->screen)
            return entry->pushed && canPop();
    }
    return false;
}

bool Navigator::goBack()
{
    return canGoBack() && pop();
}

int Navigator::depth() const
{
    int alive = 0;
    for (const Entry& entry : m_entries)
        alive += entry.screen ? 1 : 0;
    return alive;
}

QWidget* Navigator::currentScreen() const
{
    for (auto entry = m_entries.crbegin(); entry != m_entries.crend(); ++entry) {
        if (entry->screen)
            return entry->screen;
    }
    return nullptr;
}

QString Navigator::currentRouteName() const
{
    for (auto entry = m_entries.crbegin(); entry != m_entries.crend(); ++entry) {
        if (entry->screen)
            return entry->name;
    }
    return {};
}

QStringList Navigator::stackNames() const
{
    QStringList names;
    for (const Entry& entry : m_entries) {
        if (entry.screen)
            names << entry.name;
    }
    return names;
}

void Navigator::pruneDeleted()
{
    // Without this, a pop could take a dead entry off the list and leave the visible screen where
    // it was.
    m_entries.removeIf([](const Entry& entry) { return entry.screen.isNull(); });
}

void Navigator::addOnTop(QWidget* screen, const QString& name, bool pushed)
{
    m_entries.append({name, screen, pushed});
    if (m_stack)
        m_stack->addWidget(screen);
}

void Navigator::discard(QWidget* screen)
{
    if (!screen)
        return;
    if (m_stack)
        m_stack->removeWidget(screen);
    screen->hide();
    // Later, not now: the screen may be the one whose handler asked for this navigation.
    screen->deleteLater();
}

void Navigator::showTop()
{
    QWidget* top = currentScreen();
    if (m_stack && top)
        m_stack->setCurrentWidget(top);
    // Sent after the stack has switched, so a listener that asks for the current screen gets the
    // new one.
    Q_EMIT currentChanged(currentRouteName());
}
