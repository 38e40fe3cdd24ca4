#pragma once

#include <QRgb>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

class OrderHistoryModel;

// Paints one order of the sales history as a card: a receipt tile, the order number with its status
// chip over the customer, the number of lines and the time, the amount over the payment, and at
// the right the reprint and download buttons (or a busy mark while that order's receipt is being
// made). Nothing but paint: no widget per order. A card whose page is still being read shows grey
// bars in place of its texts.
class OrderCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Action { Reprint, Download };

    explicit OrderCardDelegate(const OrderHistoryModel& model, QObject* parent = nullptr);

    // The status chip's colour: green for "completed", amber for "held", "draft" and "pending",
    // slate grey for anything else, in any letter case.
    static QRgb statusColour(const QString& status);
    // The line under the order number: the customer (or "Walk in Customer"), the number of lines
    // and the time as "dd MMM yyyy, hh:mm AM".
    static QString detailLine(const std::optional<QString>& customerName, int lineCount, const QDateTime& createdOn);

    // Whether the cards carry the two receipt buttons.
    void setActionsShown(bool shown) { m_actionsShown = shown; }
    // The order whose card shows the busy mark in place of its buttons; none for no card.
    void setBusyOrderId(std::optional<qint64> id) { m_busyOrderId = id; }
    std::optional<qint64> busyOrderId() const { return m_busyOrderId; }

    // Where `action`'s button of the card at `cell` lies; empty when the cards carry none.
    QRect actionRect(const QRect& cell, Action action) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

Q_SIGNALS:
    // A button of the card of `orderId` was pressed.
    void triggered(OrderCardDelegate::Action action, qint64 orderId);

private:
    std::optional<Action> actionAt(const QRect& cell, const QPoint& point) const;

    const OrderHistoryModel& m_model;
    bool m_actionsShown = false;
    std::optional<qint64> m_busyOrderId;
};
