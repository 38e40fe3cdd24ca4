/*
 * Builds table badges by pairing a text with a coloured chip, and supplies the delegate that draws
 * them.
 */
#include "gui/widgets/table_badge.h"

#include "gui/theme/palette.h"

TableBadge TableBadge::sync(bool synced)
{
    return synced ? of(QStringLiteral("Synced"), palette::success, QStringLiteral("check_circle"))
                  : of(QStringLiteral("Pending"), palette::pending, QStringLiteral("sync_problem"));
}

TableBadge TableBadge::active(bool isActive)
{
    return isActive ? of(QStringLiteral("Active"), palette::success) : of(QStringLiteral("Inactive"), palette::danger);
}

TableBadge TableBadge::stock(double quantity)
{
    // Zero and negative quantities both read as Out, and anything above zero, even 0.5, as Low. No
    // upper limit is tested, so the caller decides which rows get this badge.
    return quantity <= 0 ? of(QStringLiteral("Out"), palette::danger) : of(QStringLiteral("Low"), palette::warning);
}

TableBadge TableBadge::of(const QString& text, QRgb colour, const QString& icon)
{
    return {text, CellChip{QColor(colour), icon}};
}

QAbstractItemDelegate* TableBadge::delegate(QObject* parent)
{
    CellDelegate::Look look;
    look.kind = CellDelegate::Kind::filledChip;
    look.size = 12;
    look.weight = QFont::DemiBold;
    return new CellDelegate(look, parent);
}
