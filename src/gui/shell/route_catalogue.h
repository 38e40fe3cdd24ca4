#pragma once

#include <QList>
#include <QString>

#include <functional>

class AppContext;
class QWidget;

// Every screen of the application, one entry each: the one place that knows a screen's route, its
// title, how the side menu shows it, the permission module behind it and how to build it. The
// route table, the side menu, the header's quick links and the sign-in routing read it; a new
// screen is one more entry here.
class RouteCatalogue
{
public:
    struct Screen
    {
        // One of the names of `routeNames`.
        QString route;
        QString title;
        // The side-menu label the screen highlights (`SideMenu::selectedItem`); empty for a screen
        // shown without the side menu.
        QString menuLabel;
        // The icon of the side-menu entry that opens the screen; empty when no entry of its own does.
        QString menuIcon;
        // The permission module whose view right the side menu and the header ask before opening
        // the screen; empty when every signed-in user may open it.
        QString module;
        // Builds a fresh screen, handing it the shared holders it uses.
        std::function<QWidget*(AppContext&)> build;
        // The navigator asks the view right of `module` itself whenever the route opens, whoever
        // asks for it (a screen, a shortcut, a direct push), not only at the menu entry.
        bool checkedOnOpen = false;
    };

    // The screens of the named routes, in the route table's fixed order.
    static const QList<Screen>& screens();
    // The entry of `route`, none for a name that is not in the catalogue.
    static const Screen* find(const QString& route);
    // The navigator's check of `screen`'s view right: refuses with the side menu's warning. None
    // for a screen that is not checked on opening.
    static std::function<bool()> accessCheck(const Screen& screen, AppContext& context);
};
