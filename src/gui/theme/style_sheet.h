#pragma once

#include <QString>

class QApplication;

// The one application style sheet, built from the palette: buttons, inputs, cards, tables,
// scroll bars, menus and tool tips. Text sizes are left to the widgets' fonts, which follow the
// scaler; a style sheet font would override them.
//
// Variants are chosen with dynamic properties set before the widget is shown:
//   QPushButton  "variant": "outlined", "text", "link", "danger", "warning", "dark" (default: filled accent)
//   QFrame       "card": true (white, rounded, pale-teal border); "divider": true (a pale line);
//                "band": "footer" (a white bar with a pale line on top)
//   QTableView   "rows": "lined" (no ground of its own, a pale line under every row)
class StyleSheet
{
public:
    static QString build();
    // Sets the style sheet, and the palette's text and selection colours, on the application (once,
    // at start-up).
    static void apply(QApplication& app);
};
