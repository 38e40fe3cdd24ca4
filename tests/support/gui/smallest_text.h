#pragma once

#include <QAbstractButton>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <climits>

// The pixel size of the smallest text any visible label, button or field inside `root` draws.
inline int smallestTextPixels(const QWidget* root)
{
    int smallest = INT_MAX;
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const auto* label = qobject_cast<const QLabel*>(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool showsText = (label && !label->text().isEmpty()) || (button && !button->text().isEmpty()) ||
                               qobject_cast<const QLineEdit*>(widget);
        if (showsText)
            smallest = qMin(smallest, QFontInfo(widget->font()).pixelSize());
    }
    return smallest;
}
