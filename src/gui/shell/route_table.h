#pragma once

#include "shell/navigator.h"

#include <QList>
#include <QString>

// The application's named routes: the names by which screens open one another, each with the
// builder of its screen. A route whose screen is not built yet shows a placeholder with its title.
class RouteTable
{
public:
    // The name of the navigator's first route.
    static QString splashRoute() { return QStringLiteral("splash"); }
    // The login route, to which every sign-out returns.
    static QString loginRoute() { return QStringLiteral("/"); }

    // A fresh list of the 35 named routes of the screens, in their fixed order.
    static QList<Navigator::Route> getRoutes();
    // What the navigator knows: "splash" followed by `getRoutes()`.
    static QList<Navigator::Route> navigatorRoutes();
};
