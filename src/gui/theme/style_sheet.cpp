/*
 * Produces the application-wide look in two layers. The first is a style-sheet template whose
 * `{name}` markers are replaced by palette colours, the second a set of QPalette roles for text
 * that no rule colours. apply() changes the palette first and then installs the sheet that build()
 * returns. No state is kept here, so each build() starts again from the constant template.
 */
#include "gui/theme/style_sheet.h"

#include "gui/theme/palette.h"

#include <QApplication>
#include <QPalette>

namespace {

// Fills the palette's names into a style-sheet template: `{accent}` becomes the accent's
// "#RRGGBB", and so on.
QString fill(QString sheet)
{
    using namespace palette;
    // Each key includes both braces, so `{accent}` cannot match the beginning of `{accentDark}`. A
    // marker used in the template needs an entry here, or it stays in the sheet as literal text.
    // The tints carry an alpha from 0 to 255: the accent at 0.10 gives 25.5, rounded to 26, hence
    // "rgba(0, 172, 193, 26)". darker(115) divides the colour's HSV value by 1.15, which takes the
    // orange from 255 to about 222.
    const std::pair<const char*, QString> colours[] = {
        {"{accent}", css(accent)},
        {"{accentDark}", css(accentDark)},
        {"{accentTint}", css(accent, 0.10)},
        {"{accentPressed}", css(darkTeal)},
        {"{paleTeal}", css(paleTeal)},
        {"{lightCyan}", css(lightCyan)},
        {"{darkTeal}", css(darkTeal)},
        {"{blueGrey}", css(blueGrey)},
        {"{danger}", css(danger)},
        {"{dangerTint}", css(danger, 0.10)},
        {"{white}", css(white)},
        {"{grey}", css(grey)},
        {"{greyLight}", css(greyLight)},
        {"{greyText}", css(greyText)},
        {"{warning}", css(warning)},
        {"{warningDark}", QColor(warning).darker(115).name()},
    };
    // Replaces every occurrence of a marker in the local copy. The inserted values contain no
    // braces, so one replacement cannot create or break another marker and the order of the table
    // does not matter. The braces of the rules themselves are left alone because no key matches
    // them.
    for (const auto& [name, value] : colours)
        sheet.replace(QLatin1String(name), value);
    return sheet;
}

// Between selectors of equal weight the later rule wins, so the order matters. `:pressed` stands
// after `:hover` because a pressed button is usually hovered too, and the link padding of 0px
// stands after the padding that text and link buttons share. A property selector such as
// `[variant="outlined"]` weighs as much as `:disabled`, so the outlined, text and link variants
// name their own disabled colours. Without them the later accent text colour would beat the
// general disabled rule.
const char* const sheetTemplate = R"(
QPushButton {
    background-color: {accent};
    color: {white};
    border: none;
    border-radius: 8px;
    padding: 8px 16px;
    font-weight: 600;
}
QPushButton:hover { background-color: {accentDark}; }
QPushButton:pressed { background-color: {accentPressed}; }
QPushButton:disabled { background-color: {grey}; color: {white}; }
QPushButton:focus { outline: none; }

QPushButton[variant="dark"] { background-color: {accentDark}; }
QPushButton[variant="dark"]:hover { background-color: {accentPressed}; }

QPushButton[variant="warning"] { background-color: {warning}; }
QPushButton[variant="warning"]:hover { background-color: {warningDark}; }

QPushButton[variant="danger"] { background-color: {danger}; }
QPushButton[variant="danger"]:hover { background-color: {danger}; border: 1px solid {darkTeal}; }

QPushButton[variant="outlined"] {
    background-color: transparent;
    color: {accent};
    border: 1px solid {accent};
}
QPushButton[variant="outlined"]:hover { background-color: {accentTint}; }
QPushButton[variant="outlined"]:disabled { color: {greyText}; border-color: {grey}; background-color: transparent; }

QPushButton[variant="text"], QPushButton[variant="link"] {
    background-color: transparent;
    color: {accent};
    border: none;
    padding: 4px 8px;
}
QPushButton[variant="link"] { padding: 0px; text-decoration: underline; }
QPushButton[variant="text"]:hover { background-color: {accentTint}; }
QPushButton[variant="link"]:hover { color: {accentDark}; }
QPushButton[variant="text"]:disabled, QPushButton[variant="link"]:disabled {
    color: {greyText};
    background-color: transparent;
}

QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit {
    background-color: {white};
    color: {darkTeal};
    border: 1px solid {paleTeal};
    border-radius: 8px;
    padding: 8px 12px;
    selection-background-color: {accent};
    selection-color: {white};
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QSpinBox:focus,
QDoubleSpinBox:focus, QDateEdit:focus {
    border: 1px solid {accent};
}
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled, QComboBox:disabled,
QSpinBox:disabled, QDoubleSpinBox:disabled, QDateEdit:disabled {
    background-color: {greyLight};
    color: {greyText};
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: center right;
    width: 20px;
    border: none;
}
QComboBox::down-arrow { image: url(:/images/chevron_down.svg); width: 12px; height: 12px; }
QComboBox QAbstractItemView {
    background-color: {white};
    border: 1px solid {paleTeal};
    selection-background-color: {lightCyan};
    selection-color: {darkTeal};
    outline: none;
}

QCheckBox { spacing: 8px; }

QFrame[card="true"] {
    background-color: {white};
    border: 1px solid {paleTeal};
    border-radius: 12px;
}

QFrame[divider="true"] { background: {paleTeal}; border: none; }
QFrame[band="footer"] { background-color: {white}; border: none; border-top: 1px solid {paleTeal}; }

QTableView, QTableWidget, QTreeView, QListView {
    background-color: {white};
    alternate-background-color: {lightCyan};
    border: none;
    gridline-color: {paleTeal};
    selection-background-color: {lightCyan};
    selection-color: {darkTeal};
    outline: none;
}
QHeaderView { background-color: transparent; }
QHeaderView::section {
    background-color: {white};
    color: {blueGrey};
    font-weight: bold;
    border: none;
    border-bottom: 1px solid {paleTeal};
    padding: 8px;
}
QTableView[rows="lined"] { background-color: transparent; }
QTableView[rows="lined"]::item { border-bottom: 1px solid {paleTeal}; padding: 0px; }
QTableView[rows="lined"] QHeaderView::section { background-color: transparent; padding: 8px 6px; }

QTableCornerButton::section { background-color: {white}; border: none; }

QScrollArea { background: transparent; border: none; }

QScrollBar:vertical {
    background: transparent;
    width: 10px;
    margin: 2px;
}
QScrollBar:horizontal {
    background: transparent;
    height: 10px;
    margin: 2px;
}
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: {paleTeal};
    border-radius: 3px;
}
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover { background: {accent}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QMenu {
    background-color: {white};
    border: 1px solid {paleTeal};
    border-radius: 8px;
    padding: 6px;
}
QMenu::item { padding: 6px 16px; border-radius: 6px; color: {darkTeal}; }
QMenu::item:selected { background-color: {lightCyan}; }
QMenu::separator { height: 1px; background: {paleTeal}; margin: 4px 8px; }

QToolTip {
    background-color: {darkTeal};
    color: {white};
    border: none;
    padding: 4px 8px;
}
)";

} // namespace

QString StyleSheet::build()
{
    return fill(QString::fromUtf8(sheetTemplate));
}

void StyleSheet::apply(QApplication& app)
{
    // Plain text takes its colours from the application palette, so a widget can still set its own
    // palette (a style-sheet colour on every widget would override it).
    QPalette colours = app.palette();
    // The palette starts as a copy of the current one, so roles not named here keep their colours.
    // setColor() without a colour group writes the active, inactive and disabled groups alike, so
    // plain text keeps the dark teal in a disabled widget as well.
    colours.setColor(QPalette::Window, QColor(palette::white));
    colours.setColor(QPalette::WindowText, QColor(palette::darkTeal));
    colours.setColor(QPalette::Base, QColor(palette::white));
    colours.setColor(QPalette::Text, QColor(palette::darkTeal));
    colours.setColor(QPalette::PlaceholderText, QColor(palette::greyText));
    // The selection where no rule sets one. The sheet gives the inputs the same accent and white,
    // but gives tables, lists and combo box popups light cyan with dark teal text.
    colours.setColor(QPalette::Highlight, QColor(palette::accent));
    colours.setColor(QPalette::HighlightedText, QColor(palette::white));
    colours.setColor(QPalette::Link, QColor(palette::accent));
    colours.setColor(QPalette::ToolTipBase, QColor(palette::darkTeal));
    colours.setColor(QPalette::ToolTipText, QColor(palette::white));
    app.setPalette(colours);
    // Replaces any sheet set on the application before and reaches every widget, including those
    // created later.
    app.setStyleSheet(build());
}
