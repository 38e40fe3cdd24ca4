#pragma once

#include <QString>
#include <QWidget>

class AppContext;
class ManagementFrame;
class QLabel;

// Stands in for a screen that is not built yet: shows the screen's title and its route in the
// management screens' frame, with a slot at the left for the side menu and one at the top for the
// header; a management screen's stand-in fills them, so the menu and the header work before the
// real screens arrive.
class PlaceholderScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PlaceholderScreen(const QString& title, const QString& routeName = {}, QWidget* parent = nullptr);

    // The stand-in of a management screen: the side menu highlighting `selectedItem` (the label the
    // real screen passes; none: no side menu, as on the point of sale) and the header around the
    // title, with its profile menu and logout, both reading `context`.
    static PlaceholderScreen* managementScreen(const QString& title, const QString& routeName,
                                               const QString& selectedItem, AppContext& context);

    QString title() const { return m_title; }
    QString routeName() const { return m_routeName; }

    // The slots (empty and zero-sized until filled); each holds at most one widget, which it owns.
    QWidget* sideMenuSlot() const;
    QWidget* headerSlot() const;
    ManagementFrame* frame() const { return m_frame; }
    void setSideMenu(QWidget* sideMenu);
    void setHeader(QWidget* header);

private:
    QString m_title;
    QString m_routeName;
    ManagementFrame* m_frame = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_routeLabel = nullptr;
};
