#pragma once

#include "gui/widgets/row_table_model.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>

// Paints a table's action cell: a row of icons aligned right (or left), each with its tooltip, or a
// dash "—" where an action is left out. Nothing but paint: no widget per row. A click on an icon
// emits `triggered` with the action's key and the row; `iconRect` tells where each icon lies, so
// a test can click there.
class RowActionDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Action
    {
        QString key;
        QString icon;
        QString tooltip;
        QRgb colour = 0xFF00ACC1;
    };
    // The key that draws the dash.
    static QString dash() { return QStringLiteral("—"); }
    // View, Edit and Delete of a record list, in that order.
    static QList<Action> recordActions();
    // "view", then "edit" and "delete" where `may(action)` grants them.
    static QStringList recordKeys(const std::function<bool(const QString& action)>& may);

    // The "Action" column of rows of type `Row`, drawn by `actions` (which the view takes over).
    template <typename Row> static TableColumn<Row> column(RowActionDelegate* actions)
    {
        TableColumn<Row> column{QStringLiteral("Action"), [](const Row&, int) -> QVariant { return {}; }};
        column.alignment = Qt::AlignRight | Qt::AlignVCenter;
        column.stretch = 0; // as wide as its icons
        column.delegate = [actions](QObject* parent) {
            actions->setParent(parent);
            return actions;
        };
        return column;
    }

    // `actions` are every action the column knows; `shown` gives the keys a row draws, in order
    // (read at each paint, so a right that changes shows at the next paint). A row with no keys
    // draws the dash alone.
    RowActionDelegate(QList<Action> actions, std::function<QStringList(int row)> shown, QObject* parent = nullptr,
                      Qt::Alignment alignment = Qt::AlignRight);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Where `key` is drawn in a cell at `cell` for `row`; an empty rect when the row does not draw it.
    QRect iconRect(const QRect& cell, int row, const QString& key) const;
    // The keys `row` draws (the dash when none).
    QStringList keysOf(int row) const;

Q_SIGNALS:
    void triggered(const QString& key, int row);

private:
    // The key drawn at `point` of a cell at `cell`, empty when none.
    QString keyAt(const QRect& cell, int row, const QPoint& point) const;
    const Action* action(const QString& key) const;

    QList<Action> m_actions;
    std::function<QStringList(int row)> m_shown;
    Qt::Alignment m_alignment;
};
