/*
 * Turns the catalogue's screens into navigator routes by binding each builder to the shared
 * context, and puts the splash route in front.
 */
#include "gui/shell/route_table.h"

#include "gui/auth_screens/splash_screen.h"
#include "core/providers/app_context.h"
#include "gui/shell/route_catalogue.h"

QList<Navigator::Route> RouteTable::getRoutes(AppContext& context)
{
    QList<Navigator::Route> routes;
    // The builder is copied but the context is captured by reference, so it must outlive the
    // routes.
    for (const RouteCatalogue::Screen& screen : RouteCatalogue::screens())
        routes.append({screen.route, [build = screen.build, &context] { return build(context); },
                       RouteCatalogue::accessCheck(screen, context)});
    return routes;
}

QList<Navigator::Route> RouteTable::navigatorRoutes(AppContext& context)
{
    QList<Navigator::Route> routes{
        {splashRoute(), [&context]() -> QWidget* { return new SplashScreen(context.users()); }}};
    routes += getRoutes(context);
    return routes;
}
