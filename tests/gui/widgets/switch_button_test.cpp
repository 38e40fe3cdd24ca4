/*
 * Drives SwitchButton through real mouse and key events as well as through its setters, and checks
 * both the checked state and the toggled signal. Signals are watched by a QSignalSpy, which counts
 * only what is emitted after it was attached, so its place in each test matters. The last test
 * lays switches and spinners out in one panel and saves a picture of it.
 */
#include "gui/widgets/switch_button.h"

#include "support/gui/screenshots.h"
#include "gui/theme/palette.h"
#include "gui/widgets/spinner.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(SwitchButton, StartsOffAndAClickFlipsItEachTime)
{
    SwitchButton toggle;
    toggle.show();
    QSignalSpy toggled(&toggle, &SwitchButton::toggled);
    EXPECT_FALSE(toggle.isChecked());

    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_FALSE(toggle.isChecked());

    // ASSERT stops the test here if the count is wrong, since at(0) and at(1) below would index
    // past the end of the spy's list.
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_FALSE(toggled.at(1).at(0).toBool());
}

TEST(SwitchButton, TheSpaceBarFlipsItToo)
{
    SwitchButton toggle;
    toggle.show();
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle.isChecked());
}

TEST(SwitchButton, ADisabledSwitchIgnoresClicks)
{
    SwitchButton toggle;
    toggle.setChecked(true);
    toggle.setEnabled(false);
    toggle.show();
    // Attached after setChecked(true), so the count of 0 below speaks of the click and the key
    // press alone and not of the set-up.
    QSignalSpy toggled(&toggle, &SwitchButton::toggled);

    QTest::mouseClick(&toggle, Qt::LeftButton);
    QTest::keyClick(&toggle, Qt::Key_Space);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggled.count(), 0);
}

TEST(SwitchButton, TheThumbFollowsAStateSetFromCode)
{
    SwitchButton toggle;
    toggle.setChecked(true);
    // Read right after the setter, with no event loop run in between, so a state set from code
    // must put the thumb at its end at once: 1.0 for on, 0.0 for off.
    EXPECT_DOUBLE_EQ(toggle.thumbPosition(), 1.0);
    toggle.setChecked(false);
    EXPECT_DOUBLE_EQ(toggle.thumbPosition(), 0.0);
}

TEST(SwitchButton, ScreenshotOfTheSharedControls)
{
    QWidget panel;
    panel.setAutoFillBackground(true);
    auto* row = new QHBoxLayout(&panel);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);

    // Parented to the stack-allocated panel, which deletes its children when the test ends.
    auto* off = new SwitchButton(&panel);
    auto* on = new SwitchButton(&panel);
    on->setChecked(true);
    auto* disabled = new SwitchButton(&panel);
    disabled->setEnabled(false);
    auto* spinner = new Spinner(&panel);
    spinner->setDiameter(32);
    auto* accentGround = new QFrame(&panel);
    accentGround->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(palette::css(palette::accent)));
    auto* groundLayout = new QHBoxLayout(accentGround);
    groundLayout->setContentsMargins(12, 8, 12, 8);
    auto* white = new Spinner(accentGround);
    white->setColor(QColor(palette::white));
    white->setDiameter(20);
    white->setLineWidth(2);
    groundLayout->addWidget(white);

    for (QWidget* widget : {static_cast<QWidget*>(off), static_cast<QWidget*>(on), static_cast<QWidget*>(disabled),
                            static_cast<QWidget*>(spinner), static_cast<QWidget*>(accentGround)})
        row->addWidget(widget);
    row->addWidget(new QLabel(QStringLiteral("off · on · disabled · spinners"), &panel));
    panel.show();
    // Lets the events queued by show() be handled before the spinner is asked for its state and
    // the panel is captured.
    QCoreApplication::processEvents();

    EXPECT_TRUE(spinner->isSpinning());
    saveScreenshot(&panel, QStringLiteral("widgets_switch_and_spinner"));
}
