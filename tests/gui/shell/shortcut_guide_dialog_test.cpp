/*
 * Opens the shortcut dialog over a shown host window and checks its cells, its ways of closing and
 * its fit at several window sizes. The window and the shared Scaler are given the same size before
 * a dialog is opened, because the expected panel widths are computed through that Scaler. The
 * tests read the grid through cellsOf, which finds widgets by object name and returns them in
 * on-screen order, so a cell's index can be matched against a list of expected shortcuts.
 */
#include "gui/shell/shortcut_guide_dialog.h"
#include "support/gui/screenshots.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/elided_label.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The frame still belongs to the dialog, so it must not be used once the dialog is deleted. The
// strings are copies, and stay empty when the badge or the label is not found.
struct Cell
{
    QFrame* frame;
    QString key;
    QString label; // as shown
    QString fullLabel;
};

// The cells in reading order: by row, then by column.
QList<Cell> cellsOf(const QWidget* dialog)
{
    QList<Cell> cells;
    // The search goes through the whole widget tree and returns tree order, which need not be the
    // order on screen; hence the sort below.
    for (QFrame* frame : dialog->findChildren<QFrame*>(QStringLiteral("shortcutCell"))) {
        const auto* key = frame->findChild<QLabel*>(QStringLiteral("keyBadge"));
        const auto* label = frame->findChild<ElidedLabel*>(QStringLiteral("keyLabel"));
        cells.append({frame, key ? key->text() : QString(), label ? label->text() : QString(),
                      label ? label->fullText() : QString()});
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        // Global positions can be compared even between cells with different parents. Cells of one
        // row must share exactly the same y: a cell at (10, 101) sorts after one at (300, 100).
        const QPoint pa = a.frame->mapToGlobal(QPoint(0, 0));
        const QPoint pb = b.frame->mapToGlobal(QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return cells;
}

class ShortcutGuideDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.resize(1440, 1024);
        // The Scaler is shared by all tests and keeps its last size. Without this line a test
        // could start with the 1920 by 1080 that the window size test ends on.
        Scaler::instance().setWindowSize(m_window.size());
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The dialog deletes itself after closing, so callers must not delete it, nor use the pointer
    // once the deferred deletion has run.
    ShortcutGuideDialog* open()
    {
        auto* dialog = new ShortcutGuideDialog(&m_window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return dialog;
    }

    QWidget m_window;
};

TEST_F(ShortcutGuideDialogTest, ShowsEighteenShortcutsInThreeColumns)
{
    ShortcutGuideDialog* dialog = open();
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(), "Keyboard Shortcuts");
    EXPECT_EQ(dialog->panel()->width(), Scaler::w(600));

    // Listed row by row, so with three columns index i stands in row i / 3 and column i % 3:
    // Ctrl+K, at index 8, is the last cell of the third row.
    const QList<std::pair<QString, QString>> expected = {
        {"F1", "New Sale"},       {"F2", "Customer"},         {"F3", "Search"},        {"F10", "Checkout"},
        {"Enter", "Confirm"},     {"Ctrl+Enter", "Checkout"}, {"Backspace", "Remove"}, {"Delete", "Delete"},
        {"Ctrl+K", "Calculator"}, {"Ctrl+S", "Start Shift"},  {"Ctrl+1", "Easy Load"}, {"Ctrl+2", "Package"},
        {"Ctrl+3", "Cash In"},    {"Ctrl+4", "Cash Out"},     {"Ctrl+5", "Bag"},       {"Ctrl+6", "Delivery"},
        {"Ctrl+7", "Install"},    {"Ctrl+8", "Repair"},
    };
    const QList<Cell> cells = cellsOf(dialog);
    // Stops here on a wrong count, as the loop would otherwise read past the end of the expected
    // list.
    ASSERT_EQ(cells.size(), 18);
    for (int i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].key, expected[i].first) << i;
        EXPECT_EQ(cells[i].fullLabel, expected[i].second) << i;
        EXPECT_EQ(cells[i].label, expected[i].second) << i; // nothing cut at full size
    }
    // Escape is not listed.
    for (const Cell& cell : cells)
        EXPECT_NE(cell.key, "Esc");

    // Three columns, six rows; each cell 3.2 times as wide as high.
    QSet<int> columns;
    QSet<int> rows;
    // Distinct left edges count the columns and distinct tops the rows, so a single cell one pixel
    // out of line already raises a count.
    for (const Cell& cell : cells) {
        columns.insert(cell.frame->mapToGlobal(QPoint(0, 0)).x());
        rows.insert(cell.frame->mapToGlobal(QPoint(0, 0)).y());
        // The tolerance allows for whole pixels: 192 by 60 gives exactly 3.2, while 192 by 59
        // gives about 3.25.
        EXPECT_NEAR(double(cell.frame->width()) / cell.frame->height(), ShortcutGuideDialog::cellAspect, 0.1);
    }
    EXPECT_EQ(columns.size(), 3);
    EXPECT_EQ(rows.size(), 6);
    // The grid does not scroll.
    EXPECT_TRUE(dialog->findChildren<QScrollArea*>().isEmpty());

    // "Close" sits at the bottom right, below the grid.
    QPushButton* close = dialog->closeButton();
    EXPECT_EQ(close->text(), "Close");
    // Both rectangles are mapped to the panel, so they can be compared whatever the parents of the
    // button and the cell.
    const QRect closeRect(close->mapTo(dialog->panel(), QPoint(0, 0)), close->size());
    const QRect lastCell(cells.last().frame->mapTo(dialog->panel(), QPoint(0, 0)), cells.last().frame->size());
    EXPECT_GT(closeRect.top(), lastCell.bottom());
    EXPECT_NEAR(closeRect.right(), lastCell.right(), 2);

    saveScreenshot(dialog, QStringLiteral("shortcut_guide_dialog"));
    dialog->close();
}

TEST_F(ShortcutGuideDialogTest, EitherCloseControlEscapeOrAClickBesideClosesIt)
{
    // The last way clicks 5 pixels from the dialog's own corner, which is beside the panel only as
    // long as the dialog reaches beyond it.
    const std::vector<std::pair<const char*, std::function<void(ShortcutGuideDialog*)>>> ways = {
        {"close control", [](ShortcutGuideDialog* d) { QTest::mouseClick(d->closeControl(), Qt::LeftButton); }},
        {"Close button", [](ShortcutGuideDialog* d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); }},
        {"Escape", [](ShortcutGuideDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"click beside", [](ShortcutGuideDialog* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(5, 5)); }},
    };
    for (const auto& [name, close] : ways) {
        QPointer<ShortcutGuideDialog> dialog = open();
        ASSERT_TRUE(dialog) << name;
        EXPECT_TRUE(dialog->isVisible()) << name;
        close(dialog);
        EXPECT_TRUE(!dialog || !dialog->isVisible()) << name;
        // Closing only posts the deletion, which waits for an event loop. Sending it by hand
        // clears the QPointer now, before the next way opens its own dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(dialog) << name;
    }
}

TEST_F(ShortcutGuideDialogTest, AtEveryWindowSizeEachLabelStaysInsideItsCell)
{
    for (const QSize size : {QSize(800, 600), QSize(1024, 768), QSize(1920, 1080)}) {
        m_window.resize(size);
        Scaler::instance().setWindowSize(size);
        ShortcutGuideDialog* dialog = open();
        const QList<Cell> cells = cellsOf(dialog);
        ASSERT_EQ(cells.size(), 18);
        // The panel stops shrinking at 480: if the scaled width came to 333, 480 would be
        // expected.
        EXPECT_EQ(dialog->panel()->width(), qMax(Scaler::w(600), 480));
        // The ellipsis is one character, so chopped(1) removes it whole: "Calc…" becomes "Calc",
        // which "Calculator" starts with.
        for (const Cell& cell : cells) {
            const auto* badge = cell.frame->findChild<QLabel*>(QStringLiteral("keyBadge"));
            const auto* label = cell.frame->findChild<ElidedLabel*>(QStringLiteral("keyLabel"));
            const std::string name = cell.fullLabel.toStdString() + " at " + std::to_string(size.width());
            EXPECT_LE(badge->geometry().right(), label->geometry().left()) << name;
            EXPECT_LE(label->geometry().right(), cell.frame->width()) << name;
            // Whatever is shown is the label or its beginning and an ellipsis.
            EXPECT_TRUE(cell.label == cell.fullLabel ||
                        (cell.label.endsWith(QChar(0x2026)) && cell.fullLabel.startsWith(cell.label.chopped(1))))
                << name;
        }
        if (size.width() == 800)
            saveScreenshot(dialog, QStringLiteral("shortcut_guide_dialog_small"));
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
