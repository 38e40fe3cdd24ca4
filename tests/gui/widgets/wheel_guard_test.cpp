/*
 * Checks who gets a wheel notch over an input field inside a scrolling page: the page while the
 * field lacks focus, the field once it has it. Each entry of fieldCases builds a fresh field, Page
 * puts it in a shown scroll area with the guard installed, and Page::wheel sends the event. The
 * tests then compare the field's value and the scroll bar's position with what they were before.
 */
#include "gui/widgets/wheel_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A tall page in a small scrolling window, with `field` near its top.
struct Page
{
    explicit Page(QWidget* field)
    {
        // Runs for every Page, so the guard gets installed on the same application object
        // repeatedly within one test run.
        WheelGuard::install(*QCoreApplication::instance());
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        // Holds the focus the window gives its first field.
        layout->addWidget(new QLineEdit);
        layout->addWidget(field);
        // Makes the content far taller than the 200 pixel window, so the scroll bar has room to
        // move.
        layout->addSpacing(2000);
        // The scroll area takes ownership of the content, and with it the field, so a field
        // pointer is dead once its Page is destroyed.
        area.setWidget(content);
        area.setWidgetResizable(true);
        area.resize(300, 200);
        area.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&area));
    }

    // One notch of the wheel, down the page, over the middle of `target`.
    static void wheel(QWidget* target)
    {
        const QPointF local = QPointF(target->rect().center());
        QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so callers can read the value and scroll bar
        // straight away.
        QCoreApplication::sendEvent(target, &event);
    }

    QScrollArea area;
};

struct FieldCase
{
    const char* name;
    std::function<QWidget*()> make;
    std::function<int(QWidget*)> value;
};

// Both fields start where a notch down can still change them: the drop-down on the first of three
// items, the number at 50 within 0 to 100. At the end of its range a focused field could not show
// that it took the wheel.
const FieldCase fieldCases[] = {
    {"drop-down",
     [] {
         auto* box = new QComboBox;
         box->addItems({"PKR", "USD", "EUR"});
         return box;
     },
     [](QWidget* field) { return static_cast<QComboBox*>(field)->currentIndex(); }},
    {"number field",
     [] {
         auto* box = new QSpinBox;
         box->setRange(0, 100);
         box->setValue(50);
         return box;
     },
     [](QWidget* field) { return static_cast<QSpinBox*>(field)->value(); }},
};

} // namespace

TEST(WheelGuard, AWheelOverAnUnfocusedFieldScrollsThePageAndLeavesTheValue)
{
    for (const FieldCase& fieldCase : fieldCases) {
        SCOPED_TRACE(fieldCase.name);
        QWidget* field = fieldCase.make();
        Page page(field);
        const int before = fieldCase.value(field);
        ASSERT_FALSE(field->hasFocus());
        // The wheel alone never gives these fields the focus.
        EXPECT_EQ(field->focusPolicy(), Qt::StrongFocus);

        Page::wheel(field);

        EXPECT_EQ(fieldCase.value(field), before);
        EXPECT_GT(page.area.verticalScrollBar()->value(), 0);
    }
}

TEST(WheelGuard, AFocusedFieldTakesTheWheel)
{
    for (const FieldCase& fieldCase : fieldCases) {
        SCOPED_TRACE(fieldCase.name);
        QWidget* field = fieldCase.make();
        Page page(field);
        page.area.activateWindow();
        field->setFocus();
        // Focus arrives only once the window is active, which the window system may grant later,
        // so this polls for up to 3 seconds.
        ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 3000));
        const int before = fieldCase.value(field);

        Page::wheel(field);

        EXPECT_NE(fieldCase.value(field), before);
        EXPECT_EQ(page.area.verticalScrollBar()->value(), 0);
    }
}
