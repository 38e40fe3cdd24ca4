/*
 * Lays out a static cheat sheet of key bindings in a dimmed dialog: a title row, a grid of equal
 * cells and a closing button. The constructor builds everything in one pass, turning each pair
 * from entries() into a cell through makeCell(). Cell sizes are derived from panelWidth(), the
 * same figure handed to the base class, so the grid and the panel agree. The list is display text
 * and binds no keys; ShortcutDispatcher takes its bindings from AppShortcuts, so a changed binding
 * has to be changed in both places.
 */
#include "gui/shell/shortcut_guide_dialog.h"

#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/elided_label.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Feeds both the cell width and the row and column arithmetic, so changing it reflows the whole
// grid.
constexpr int columns = 3;

// The cell is as large as `size` whatever its text: the badge keeps its natural width and the
// label takes what is left.
QFrame* makeCell(const QString& key, const QString& label, QSize size, QWidget* parent)
{
    auto* cell = new QFrame(parent);
    cell->setObjectName(QStringLiteral("shortcutCell"));
    cell->setFixedSize(size);
    // The selector names the cell itself. A plain QFrame rule would also reach the badge, since
    // QLabel derives from QFrame, and draw a second border around it.
    cell->setStyleSheet(QStringLiteral("#shortcutCell { background: %1; border: 1px solid %2; border-radius: 10px; }")
                            .arg(palette::css(palette::lightCyan, 0.5), palette::css(palette::paleTeal)));
    auto* row = new QHBoxLayout(cell);
    // Padding follows the cell's height: a cell 55 px high gets 55 / 6 = 9 px at the sides and 9 /
    // 2 = 4 px between badge and label. The floor of 4 keeps small cells from closing up.
    const int padding = qMax(4, size.height() / 6);
    row->setContentsMargins(padding, 0, padding, 0);
    row->setSpacing(qMax(4, padding / 2));

    auto* badge = new QLabel(key, cell);
    badge->setObjectName(QStringLiteral("keyBadge"));
    badge->setFont(Scaler::font(11, QFont::Bold));
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(
        QStringLiteral("#keyBadge { background: %1; color: %2; border-radius: 6px; padding: 2px 6px; }")
            .arg(palette::css(palette::accent), palette::css(palette::white)));
    // Keeps the badge at its size hint, so a long key such as "Ctrl+Enter" stays whole and the
    // label gives way instead.
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(badge);

    auto* text = new ElidedLabel(label, cell);
    text->setObjectName(QStringLiteral("keyLabel"));
    text->setFont(Scaler::font(12, QFont::Medium));
    text->setStyleSheet(QStringLiteral("#keyLabel { color: %1; }").arg(palette::css(palette::darkTeal)));
    // Keeps the full wording reachable when the label is elided.
    text->setToolTip(label);
    row->addWidget(text, 1);
    return cell;
}

} // namespace

const QList<std::pair<QString, QString>>& ShortcutGuideDialog::entries()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid. The
    // order is the reading order of the grid, left to right and then down.
    static const QList<std::pair<QString, QString>> list = {
        {QStringLiteral("F1"), QStringLiteral("New Sale")},
        {QStringLiteral("F2"), QStringLiteral("Customer")},
        {QStringLiteral("F3"), QStringLiteral("Search")},
        {QStringLiteral("F10"), QStringLiteral("Checkout")},
        {QStringLiteral("Enter"), QStringLiteral("Confirm")},
        {QStringLiteral("Ctrl+Enter"), QStringLiteral("Checkout")},
        {QStringLiteral("Backspace"), QStringLiteral("Remove")},
        {QStringLiteral("Delete"), QStringLiteral("Delete")},
        {QStringLiteral("Ctrl+K"), QStringLiteral("Calculator")},
        {QStringLiteral("Ctrl+S"), QStringLiteral("Start Shift")},
        {QStringLiteral("Ctrl+1"), QStringLiteral("Easy Load")},
        {QStringLiteral("Ctrl+2"), QStringLiteral("Package")},
        {QStringLiteral("Ctrl+3"), QStringLiteral("Cash In")},
        {QStringLiteral("Ctrl+4"), QStringLiteral("Cash Out")},
        {QStringLiteral("Ctrl+5"), QStringLiteral("Bag")},
        {QStringLiteral("Ctrl+6"), QStringLiteral("Delivery")},
        {QStringLiteral("Ctrl+7"), QStringLiteral("Install")},
        {QStringLiteral("Ctrl+8"), QStringLiteral("Repair")},
    };
    return list;
}

int ShortcutGuideDialog::panelWidth()
{
    // If 600 units scale to 450 px, the panel is still 480 px wide. Being static, this can be
    // called for the base class before the dialog itself exists.
    return qMax(Scaler::w(widthUnits), 480);
}

ShortcutGuideDialog::ShortcutGuideDialog(QWidget* parent) : DimmedDialog(parent, panelWidth())
{
    setObjectName(QStringLiteral("shortcutGuideDialog"));
    QVBoxLayout* layout = panelLayout();
    const int margin = Scaler::w(24);
    layout->setContentsMargins(margin, Scaler::h(20), margin, Scaler::h(20));
    layout->setSpacing(Scaler::h(16));

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Keyboard Shortcuts"), panel());
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setFont(Scaler::font(20, QFont::Bold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(palette::css(palette::darkTeal)));
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_closeControl = new QToolButton(panel());
    m_closeControl->setObjectName(QStringLiteral("closeControl"));
    // At least 24 px so it stays easy to hit. The icon takes half of the side, and a corner radius
    // of half the side makes the square a circle: 32 px gives a 16 px icon and a 16 px radius.
    const int closeSize = qMax(24, Scaler::w(32));
    m_closeControl->setFixedSize(closeSize, closeSize);
    m_closeControl->setIcon(Icons::icon(QStringLiteral("close"), QColor(palette::blueGrey)));
    m_closeControl->setIconSize(QSize(closeSize / 2, closeSize / 2));
    m_closeControl->setToolTip(QStringLiteral("Close"));
    m_closeControl->setCursor(Qt::PointingHandCursor);
    m_closeControl->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-radius: %2px; }"
                                                 "QToolButton:hover { background: %3; }")
                                      .arg(palette::css(palette::greyLight))
                                      .arg(closeSize / 2)
                                      .arg(palette::css(palette::lightCyan)));
    // The cross ends the dialog through reject() and the "Close" button through accept(), so the
    // dialog's result differs although the user sees the same thing.
    connect(m_closeControl, &QToolButton::clicked, this, &ShortcutGuideDialog::reject);
    titleRow->addWidget(m_closeControl);
    layout->addLayout(titleRow);

    // Fixed cells that fill the panel's width: the grid never needs to scroll.
    auto* grid = new QGridLayout;
    const int gap = Scaler::w(10);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);
    // Takes both margins and the gaps between columns off the panel. With a 600 px panel, 24 px
    // margins and 10 px gaps this is (600 - 48 - 20) / 3 = 177, and the height is 177 / 3.2,
    // rounded to 55. Integer division rounds down, so the three cells cannot exceed the panel.
    const int cellWidth = (panelWidth() - 2 * margin - (columns - 1) * gap) / columns;
    const QSize cellSize(cellWidth, qRound(cellWidth / cellAspect));
    int index = 0;
    for (const auto& [key, label] : entries()) {
        // Division gives the row and the remainder the column: index 4, "Enter", lands in row 1,
        // column 1. Eighteen entries fill six rows exactly.
        grid->addWidget(makeCell(key, label, cellSize, panel()), index / columns, index % columns);
        ++index;
    }
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_closeButton = new QPushButton(QStringLiteral("Close"), panel());
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFont(Scaler::font(14, QFont::DemiBold));
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 8px; padding: 8px 20px; }"
                       "QPushButton:hover { background: %3; }")
            .arg(palette::css(palette::accent), palette::css(palette::white), palette::css(palette::accentDark)));
    connect(m_closeButton, &QPushButton::clicked, this, &ShortcutGuideDialog::accept);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
}

// A click on the dimmed area counts as dismissal, with the same outcome as the cross.
void ShortcutGuideDialog::barrierClicked()
{
    reject();
}
