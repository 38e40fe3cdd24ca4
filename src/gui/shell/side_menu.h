#pragma once

#include <QString>
#include <QWidget>

// The navigation column at the left of every management screen. `selectedItem` is the label of the
// entry that the screen highlights.
class SideMenu : public QWidget
{
    Q_OBJECT

public:
    explicit SideMenu(const QString& selectedItem, QWidget* parent = nullptr);

    QString selectedItem() const { return m_selectedItem; }

private:
    QString m_selectedItem;
};
