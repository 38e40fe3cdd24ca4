#pragma once

#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"

#include <QList>
#include <QString>

class AppContext;

// The navigator's named routes: the screens of the route catalogue, each builder handed the
// application's shared holders. A route whose screen is not built yet shows a placeholder.
class RouteTable
{
public:
    // The name of the navigator's first route.
    static QString splashRoute() { return QString::fromUtf8(routeNames::splash); }
    // The login route, to which every sign-out returns.
    static QString loginRoute() { return QString::fromUtf8(routeNames::login); }

    // A fresh list of the 35 named routes of the screens, in their fixed order.
    static QList<Navigator::Route> getRoutes(AppContext& context);
    // What the navigator knows: "splash" followed by `getRoutes()`.
    static QList<Navigator::Route> navigatorRoutes(AppContext& context);
};
