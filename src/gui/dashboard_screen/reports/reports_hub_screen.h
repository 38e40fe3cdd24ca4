#pragma once

#include "gui/shell/route_names.h"

#include <QString>
#include <QWidget>

class AppContext;
class ManagementFrame;
class SideMenu;

// The entry page of the reports: a banner that opens the report builder and the eight reports as
// cards in three sections. It holds no state and reads no holder; a card or the banner pushes its
// screen by route on top of the hub, which stays beneath it.
class ReportsHubScreen : public QWidget
{
    Q_OBJECT

public:
    static QString routeName() { return QString::fromUtf8(routeNames::reportsHub); }

    // The gap between two cards of a row and between two rows, in design units.
    static constexpr int cardGap = 20;

    explicit ReportsHubScreen(AppContext& context, QWidget* parent = nullptr);

    // How many cards a row of a grid `width` wide holds: floor((width + 20) / 300), kept between
    // 1 and 4.
    static int cardsPerRow(int width);

    SideMenu* sideMenu() const;

private:
    void rebuildPage();
    QWidget* buildPage();
    QWidget* builderBanner();
    // Pushes the screen of `route` on top of the hub.
    void open(const QString& route);

    AppContext& m_context;
    ManagementFrame* m_frame = nullptr;
};
