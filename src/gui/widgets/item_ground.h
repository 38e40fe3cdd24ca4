#pragma once

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QWidget>

// Draws an item's ground and the style sheet's row line, without its text or icon: the delegates
// of the tables draw those themselves. `item` is the option after `initStyleOption`.
inline void paintItemGround(QPainter* painter, QStyleOptionViewItem item)
{
    item.text.clear();
    item.icon = {};
    const QWidget* view = item.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
}
