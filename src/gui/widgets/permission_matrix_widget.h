#pragma once

#include "core/models/permission_matrix.h"

#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;

// The rights matrix of a sub-user: a header row ("Module", "View", "Add", "Edit", "Delete" and, when
// asked for, "All"), then one row per module in matrix order with its caption and a box per action.
// A row's "All" box is ticked exactly when its four boxes are; ticking it sets all four, clearing it
// clears all four. Boxes the signed-in user may not tick can be disabled (`setGrantable`).
class PermissionMatrixWidget : public QWidget
{
    Q_OBJECT

public:
    enum class Captions {
        firstLetter, // "Low_stocks": the key with its first letter in capitals
        words        // "Low Stocks": every part between "_" capitalised, joined by a blank
    };

    PermissionMatrixWidget(Captions captions, bool allColumn, QWidget* parent = nullptr);

    PermissionMatrix matrix() const { return m_matrix; }
    void setMatrix(const PermissionMatrix& matrix);
    // Whether a box may be ticked; a box already ticked stays free to clear.
    void setGrantable(std::function<bool(const QString& module, const QString& action)> grantable);

    // The box of `action` ("view" … "delete", or "all") on `module`.
    QCheckBox* box(const QString& module, const QString& action) const;

    static QString caption(const QString& module, Captions captions);

Q_SIGNALS:
    void changed();

private:
    void showMatrix();

    PermissionMatrix m_matrix;
    bool m_allColumn;
    std::function<bool(const QString&, const QString&)> m_grantable;
    QList<QList<QCheckBox*>> m_boxes; // per module: the four actions, then "All" when shown
    bool m_showing = false;
};
