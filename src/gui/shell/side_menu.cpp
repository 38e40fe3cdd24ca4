#include "shell/side_menu.h"

SideMenu::SideMenu(const QString& selectedItem, QWidget* parent) : QWidget(parent), m_selectedItem(selectedItem)
{
    setObjectName(QStringLiteral("sideMenu"));
}
