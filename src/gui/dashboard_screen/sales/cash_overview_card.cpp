/*
 * Builds the cash overview as a fresh widget tree from a list of movements and keeps nothing
 * between calls. One pass over the list adds each amount to one of two totals, which go into two
 * tinted boxes; below them the first few entries become rows, or a placeholder text stands in for
 * an empty list. Totals and rows use the same test for the direction and the same rounding, so
 * they agree on colour and format. Sizes are scaled while building, so a change of scale or of
 * data needs a new card.
 */
#include "gui/dashboard_screen/sales/cash_overview_card.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/labels.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int recentCount = 5;

// The comparison is exact and case-sensitive, so a type such as "Cash_In" or an empty one falls on
// the cash-out side.
bool isCashIn(const CashTransaction& transaction)
{
    return transaction.type == QLatin1String("cash_in");
}

// "Rs " and the amount in whole rupees, a half rounding up: 1234.5 → "Rs 1235".
QString wholeRupees(double amount)
{
    return QStringLiteral("Rs %1").arg(qint64(std::floor(amount + 0.5)));
}

QWidget* cashBox(const QString& label, QRgb colour, const QString& icon, double amount)
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("cashBox"));
    // Both boxes carry the object name "cashBox"; this property tells them apart.
    box->setProperty("boxLabel", label);
    // The selector names the object because QLabel is itself a QFrame: a plain QFrame rule would
    // also paint the tint and the corners onto the labels inside the box.
    box->setStyleSheet(QStringLiteral("QFrame#cashBox { background: %1; border-radius: %2px; }")
                           .arg(palette::css(colour, 0.08))
                           .arg(Scaler::w(12)));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(Scaler::w(16), Scaler::h(14), Scaler::w(16), Scaler::h(14));
    layout->setSpacing(Scaler::w(12));
    layout->addWidget(iconTile(icon, 20, colour, 40, palette::tint(colour, 0.15), true));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(Scaler::h(2));
    QLabel* value = textLabel(wholeRupees(amount), 18, QFont::Bold, colour);
    value->setObjectName(QStringLiteral("cashBoxAmount"));
    texts->addWidget(value);
    texts->addWidget(textLabel(label, 12, QFont::Normal, palette::blueGrey));
    layout->addLayout(texts, 1);
    return box;
}

QWidget* cashRow(const CashTransaction& transaction)
{
    const bool in = isCashIn(transaction);
    const QRgb colour = in ? palette::success : palette::danger;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("cashRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::w(10));
    layout->addWidget(iconTile(in ? QStringLiteral("arrow_downward") : QStringLiteral("arrow_upward"), 16, colour, 32,
                               palette::tint(colour, 0.12), true));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    QLabel* title =
        textLabel(in ? QStringLiteral("Cash In") : QStringLiteral("Cash Out"), 13, QFont::DemiBold, palette::darkTeal);
    title->setObjectName(QStringLiteral("cashRowTitle"));
    texts->addWidget(title);
    ElidedLabel* note = elidedLabel(transaction.note.value_or(QString()), 11, QFont::Normal, palette::blueGrey);
    note->setObjectName(QStringLiteral("cashRowNote"));
    texts->addWidget(note);
    layout->addLayout(texts, 1);
    QLabel* amount = textLabel(wholeRupees(transaction.amount), 13, QFont::Bold, colour);
    amount->setObjectName(QStringLiteral("cashRowAmount"));
    layout->addWidget(amount);
    return row;
}

} // namespace

QWidget* buildCashCard(const QList<CashTransaction>& transactions)
{
    double cashIn = 0;
    double cashOut = 0;
    // The sums stay unrounded until they are shown: two cash-in movements of 0.5 appear as rows of
    // "Rs 1" each, while their box also says "Rs 1".
    for (const CashTransaction& transaction : transactions)
        (isCashIn(transaction) ? cashIn : cashOut) += transaction.amount;

    const QString title = QStringLiteral("Cash Overview");
    QFrame* card = whiteCard(title);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(Scaler::w(20), Scaler::h(18), Scaler::w(20), Scaler::h(18));
    layout->setSpacing(Scaler::h(12));
    layout->addWidget(textLabel(title, 16, QFont::Bold, palette::darkTeal));
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(Scaler::w(12));
    boxes->addWidget(cashBox(QStringLiteral("Cash In"), palette::success, QStringLiteral("arrow_downward"), cashIn), 1);
    boxes->addWidget(cashBox(QStringLiteral("Cash Out"), palette::danger, QStringLiteral("arrow_upward"), cashOut), 1);
    layout->addLayout(boxes);
    layout->addWidget(textLabel(QStringLiteral("Recent (Last 5)"), 13, QFont::DemiBold, palette::blueGrey));
    if (transactions.isEmpty()) {
        layout->addWidget(emptyText(QStringLiteral("No transactions"), 13));
        return card;
    }
    // Takes entries from the front in the order given, without sorting, so the list must arrive
    // newest first for the heading to hold. Seven movements give rows 0 to 4, three give rows 0 to
    // 2.
    for (qsizetype i = 0; i < std::min<qsizetype>(recentCount, transactions.size()); ++i)
        layout->addWidget(cashRow(transactions.at(i)));
    return card;
}
