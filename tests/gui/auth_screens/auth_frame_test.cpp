/*
 * Checks the auth frame by building it in a real application, showing it at a fixed size and
 * measuring the laid-out widgets. A test first sets the style sheet and the scale, then builds a
 * frame, adds rows from top to bottom and, where positions matter, shows it so that the layout
 * runs. Positions are then compared in the frame's own coordinates. The style sheet and the scaler
 * are shared by the whole process, so a size set by one test lasts until the next call; that is
 * why each test sets its own before building anything.
 */
#include "gui/auth_screens/auth_frame.h"

#include "support/gui/screenshots.h"
#include "gui/theme/app_images.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/auth_illustration.h"
#include "gui/widgets/spinner.h"
#include "gui/widgets/svg_picture.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Applies the style sheet to the running application and then gives the shared scaler its window
// size. The cast result is dereferenced at once, so the process needs a full QApplication; a plain
// QCoreApplication would give a null pointer here.
void useWindowSize(const QSize& size)
{
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    Scaler::instance().setWindowSize(size);
}

// Resizes before showing, so the first layout already happens at the wanted size. The event loop
// then runs once to deliver pending layout and resize events; geometry read before that may still
// be the default one.
void showAt(QWidget& widget, const QSize& size)
{
    widget.resize(size);
    widget.show();
    QCoreApplication::processEvents();
}

// Where `widget` lies in `frame`'s coordinates.
QRect placeIn(const QWidget& frame, const QWidget* widget)
{
    // mapTo() walks up the parent chain, so the frame has to be an ancestor of the widget. The
    // size is taken unchanged, because moving between the two coordinate systems only shifts the
    // origin.
    return QRect(widget->mapTo(&frame, QPoint(0, 0)), widget->size());
}

} // namespace

TEST(AuthFrame, TheColumnAndTheBannerShareTheWidthEqually)
{
    // Three window sizes with different proportions show that the equal split doesn't depend on
    // one scale. At 1440 wide the column covers x 0 to 719 and the panel starts at 720.
    for (const QSize size : {QSize(1440, 1024), QSize(1024, 700), QSize(800, 600)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        useWindowSize(size);
        AuthFrame frame;
        frame.addLogo();
        // An unwrapped long title would raise the column's minimum width and push the panel aside.
        // It is here to prove that the content has no say in the split.
        frame.addTitle(QStringLiteral("A title long enough to ask for more room than half of the window has"));
        showAt(frame, size);

        const QRect column = placeIn(frame, frame.scrollArea());
        const QRect side = placeIn(frame, frame.sidePanel());
        EXPECT_EQ(column.left(), 0);
        EXPECT_LE(std::abs(column.width() - side.width()), 1);
        // QRect::right() is left + width - 1, so one is added to get the first pixel past the
        // edge: a column 720 wide from 0 has right() 719, and the panel must start at 720. The
        // same holds for the window edge below.
        EXPECT_EQ(column.right() + 1, side.left());
        EXPECT_EQ(side.right() + 1, size.width());
        EXPECT_EQ(side.height(), size.height());
    }
}

TEST(AuthFrame, WithoutAPanelOfItsOwnTheRightHalfIsTheBannerCoveringIt)
{
    useWindowSize({1440, 1024});
    AuthFrame frame;
    // The cast doubles as the type check: it gives null for any other kind of panel, and the
    // assertion stops the test before the pointer is used. No show is needed, as nothing here
    // depends on geometry.
    auto* banner = qobject_cast<SvgPicture*>(frame.sidePanel());
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isValid());
    EXPECT_EQ(banner->fit(), SvgPicture::Fit::Cover);
    EXPECT_EQ(banner->parentWidget(), &frame);
}

TEST(AuthFrame, APanelOfItsOwnTakesTheRightHalf)
{
    useWindowSize({1440, 1024});
    // Created without a parent and handed to the constructor. The frame becomes its parent, as
    // checked below, so Qt deletes it together with the frame and the test must not delete it.
    auto* illustration = new AuthIllustration(QStringLiteral("Welcome"), QStringLiteral("Sign in"));
    AuthFrame frame(illustration);
    EXPECT_EQ(frame.sidePanel(), illustration);
    EXPECT_EQ(illustration->parentWidget(), &frame);
    showAt(frame, {1440, 1024});
    // Half of 1440 is 720, so the panel begins at x 720, is 720 wide and takes the full height of
    // 1024, with no margin around it.
    EXPECT_EQ(placeIn(frame, illustration), QRect(720, 0, 720, 1024));
}

TEST(AuthFrame, LabelsOfRequiredInputsEndInASpaceAndAStar)
{
    useWindowSize({1440, 1024});
    // The star depends on the flag alone: "Notes" is passed with false and must come back
    // unchanged, while the two required labels gain a space and a star.
    struct Case
    {
        QString label;
        bool required;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("Email Address"), true, QStringLiteral("Email Address *")},
        {QStringLiteral("New Password"), true, QStringLiteral("New Password *")},
        {QStringLiteral("Notes"), false, QStringLiteral("Notes")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.label.toStdString());
        AuthFrame frame;
        QLabel* label = frame.addLabel(item.label, item.required);
        EXPECT_EQ(label->text(), item.shown);

        // A second frame keeps the label made by addLabel() out of the search below: findChild()
        // without an object name returns the first QLabel it meets, which has to be the caption of
        // this field.
        AuthFrame withField;
        QLineEdit* field = withField.addField(item.label, QStringLiteral("hint"), QString(), item.required);
        auto* caption = withField.findChild<QLabel*>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->text(), item.shown);
        // The buddy link ties the caption to its input, so a caption can be traced back to the
        // field it describes, and the text check above is known to concern the right label.
        EXPECT_EQ(caption->buddy(), field);
    }
    EXPECT_EQ(AuthFrame::requiredLabel(QStringLiteral("Name")), QStringLiteral("Name *"));
}

TEST(AuthFrame, AFieldShowsItsHintAndItsIconAtTheEnd)
{
    useWindowSize({1440, 1024});
    AuthFrame frame;
    QLineEdit* field =
        frame.addField(QStringLiteral("Email Address"), QStringLiteral("Enter your email"), QStringLiteral("email"));
    showAt(frame, {1440, 1024});

    EXPECT_EQ(field->placeholderText(), QStringLiteral("Enter your email"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Normal);
    // The expected height goes through the scaler instead of being written as 48, so it follows
    // the window size set at the start of the test.
    EXPECT_EQ(field->height(), Scaler::h(48));
    // The icon is looked up by object name inside the field, so it has to be a child of the line
    // edit. Its geometry below is therefore relative to the field, not to the frame.
    auto* icon = field->findChild<QLabel*>(QStringLiteral("fieldIcon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->property("iconName").toString(), QStringLiteral("email"));
    EXPECT_FALSE(icon->pixmap().isNull());
    // At the right end, inside the field, with the text stopping before it.
    EXPECT_GT(icon->geometry().left(), field->width() / 2);
    EXPECT_LE(icon->geometry().right(), field->width());
    // The right text margin must be at least as wide as the icon; with a smaller one, a long entry
    // would run underneath the picture.
    EXPECT_GE(field->textMargins().right(), icon->width());

    // Typing goes into the field; the icon does not take clicks.
    QTest::keyClicks(field, QStringLiteral("owner@shop.test"));
    EXPECT_EQ(field->text(), QStringLiteral("owner@shop.test"));
    EXPECT_TRUE(icon->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(AuthFrame, APasswordFieldShowsBulletsAndItsEyeFlipsIt)
{
    useWindowSize({1440, 1024});
    AuthFrame frame;
    QLineEdit* field =
        frame.addPasswordField(QStringLiteral("Password"), QStringLiteral("Enter password"), AuthFrame::Eye::Toggle);
    showAt(frame, {1440, 1024});
    QTest::keyClicks(field, QStringLiteral("s3cret"));

    EXPECT_EQ(field->text(), QStringLiteral("s3cret"));
    // displayText() is what the field paints, text() what it holds. Six typed characters give six
    // U+2022 bullets while the real password stays readable to the code.
    EXPECT_EQ(field->displayText(), QString(6, QChar(0x2022)));
    EXPECT_FALSE(AuthFrame::isPasswordShown(field));
    // The icon names the present state, not what a click would do: the crossed-out eye goes with
    // hidden text, the open eye with shown text.
    EXPECT_EQ(AuthFrame::eyeIconName(field), QStringLiteral("visibility_off"));

    auto* eye = field->findChild<QToolButton*>(QStringLiteral("eyeButton"));
    ASSERT_NE(eye, nullptr);
    EXPECT_GT(eye->geometry().left(), field->width() / 2);
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_TRUE(AuthFrame::isPasswordShown(field));
    EXPECT_EQ(field->displayText(), QStringLiteral("s3cret"));
    EXPECT_EQ(AuthFrame::eyeIconName(field), QStringLiteral("visibility"));

    // The second click must lead back to the starting state. Toggling changes how the password is
    // displayed, so the stored text is compared once more at the end.
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_FALSE(AuthFrame::isPasswordShown(field));
    EXPECT_EQ(AuthFrame::eyeIconName(field), QStringLiteral("visibility_off"));
    EXPECT_EQ(field->text(), QStringLiteral("s3cret"));
}

TEST(AuthFrame, ADecorativeEyeNeverShowsThePassword)
{
    useWindowSize({1440, 1024});
    AuthFrame frame;
    QLineEdit* field = frame.addPasswordField(QStringLiteral("New Password"), QStringLiteral("Enter new password"),
                                              AuthFrame::Eye::Decoration);
    showAt(frame, {1440, 1024});
    QTest::keyClicks(field, QStringLiteral("abc"));
    auto* eye = field->findChild<QToolButton*>(QStringLiteral("eyeButton"));
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(AuthFrame::eyeIconName(field), QStringLiteral("visibility_off"));

    // A click where the eye is drawn lands on the field.
    QTest::mouseClick(field, Qt::LeftButton, {}, eye->geometry().center());
    // click() triggers the button directly, without going through mouse delivery. Together with
    // the mouse click above it covers both ways of reaching the eye, and neither may reveal the
    // three typed characters.
    eye->click();
    EXPECT_FALSE(AuthFrame::isPasswordShown(field));
    EXPECT_EQ(field->displayText(), QString(3, QChar(0x2022)));
    EXPECT_EQ(AuthFrame::eyeIconName(field), QStringLiteral("visibility_off"));
}

TEST(AuthFrame, TheMainButtonSpansTheColumnAndTheLinkLineIsCentred)
{
    useWindowSize({1440, 1024});
    AuthFrame frame;
    frame.addLogo();
    QLineEdit* field =
        frame.addField(QStringLiteral("Email Address"), QStringLiteral("Enter your email"), QStringLiteral("email"));
    QPushButton* button = frame.addMainButton(QStringLiteral("Submit"));
    QPushButton* link = frame.addLinkLine(QStringLiteral("Return to "), QStringLiteral("Login"));
    showAt(frame, {1440, 1024});

    const QRect fieldPlace = placeIn(frame, field);
    const QRect buttonPlace = placeIn(frame, button);
    EXPECT_EQ(buttonPlace.left(), fieldPlace.left());
    EXPECT_EQ(buttonPlace.width(), fieldPlace.width());
    // The column's side margin is 80 at this scale. Field and button share both left edge and
    // width, so checking one left edge fixes the margin for both.
    EXPECT_EQ(buttonPlace.left(), Scaler::w(80));
    EXPECT_EQ(button->height(), Scaler::h(50));
    EXPECT_GT(buttonPlace.top(), fieldPlace.bottom());

    auto* prefix = frame.findChild<QLabel*>(QStringLiteral("linkLinePrefix"));
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->text(), QStringLiteral("Return to "));
    EXPECT_EQ(link->text(), QStringLiteral("Login"));
    EXPECT_EQ(link->property("variant").toString(), QStringLiteral("link"));
    const QRect prefixPlace = placeIn(frame, prefix);
    const QRect linkPlace = placeIn(frame, link);
    // Prefix and link touch without a layout gap. The visible space between the words comes from
    // the blank at the end of "Return to ", which is why the prefix is compared with that blank
    // included.
    EXPECT_EQ(prefixPlace.right() + 1, linkPlace.left());
    // Centring applies to prefix and link taken as one line, so the middle is computed from the
    // left edge of the first and the right edge of the second. Two pixels are allowed for integer
    // rounding.
    const int lineCentre = (prefixPlace.left() + linkPlace.right()) / 2;
    EXPECT_LE(std::abs(lineCentre - buttonPlace.center().x()), 2);
    EXPECT_GT(linkPlace.top(), buttonPlace.bottom());

    auto* logo = frame.findChild<SvgPicture*>(QStringLiteral("logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width(), Scaler::w(180));
    EXPECT_LE(std::abs(placeIn(frame, logo).center().x() - buttonPlace.center().x()), 1);
}

TEST(AuthFrame, AShortPageStandsInTheMiddleAndALongOneScrolls)
{
    useWindowSize({1024, 700});
    AuthFrame shortPage;
    shortPage.addTitle(QStringLiteral("Forgot password?"));
    QPushButton* button = shortPage.addMainButton(QStringLiteral("Submit"));
    showAt(shortPage, {1024, 700});
    const QRect title = placeIn(shortPage, shortPage.findChild<QLabel*>(QStringLiteral("title")));
    const QRect buttonPlace = placeIn(shortPage, button);
    // The gap below the button must match the gap above the title. A title at y 250 and a button
    // with bottom() 449 give 700 - 449 = 251 against 250; the tolerance of two absorbs this
    // off-by-one of QRect and the rounding.
    EXPECT_LE(std::abs((700 - buttonPlace.bottom()) - title.top()), 2);
    // A scroll bar maximum of 0 means the content fits the viewport and there is nothing to
    // scroll.
    EXPECT_EQ(shortPage.scrollArea()->verticalScrollBar()->maximum(), 0);

    AuthFrame longPage;
    longPage.addLogo();
    QLineEdit* last = nullptr;
    // Twelve fields under a logo need more than 700 pixels of height, which the assertion on the
    // scroll range confirms before anything is built on it. The loop leaves the lowest field in
    // `last`.
    for (int field = 0; field < 12; ++field)
        last = longPage.addField(QStringLiteral("Field %1").arg(field), QStringLiteral("hint"), QString());
    showAt(longPage, {1024, 700});
    QScrollBar* scroll = longPage.scrollArea()->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0);
    // The top of the page is where it starts; scrolling reaches the last field.
    EXPECT_EQ(scroll->value(), 0);
    // Centring content taller than its viewport could move its top above the visible area, where
    // scrolling can't reach it. A logo at y 0 or lower rules that out.
    EXPECT_GE(placeIn(longPage, longPage.findChild<SvgPicture*>(QStringLiteral("logo"))).top(), 0);
    longPage.scrollArea()->ensureWidgetVisible(last);
    QCoreApplication::processEvents();
    EXPECT_GT(scroll->value(), 0);
    EXPECT_LE(placeIn(longPage, last).bottom(), 700);
}

TEST(AuthFrame, SizesFollowTheScaleWhenTheWindowChanges)
{
    useWindowSize({1440, 1024});
    AuthFrame frame;
    frame.addLogo();
    QLineEdit* field =
        frame.addField(QStringLiteral("Name"), QStringLiteral("Enter your name"), QStringLiteral("person"));
    QPushButton* button = frame.addMainButton(QStringLiteral("Create Account"));
    showAt(frame, {1440, 1024});
    // Plain numbers are used here because 1440 x 1024 is the size at which the scale is one: 48,
    // 50 and 16 come through unchanged.
    EXPECT_EQ(field->height(), 48);
    EXPECT_EQ(button->height(), 50);
    EXPECT_EQ(button->font().pixelSize(), 16);

    // Both sides are halved while the same frame stays alive, so the existing widgets have to pick
    // up the new scale themselves. Field height goes from 48 to 24, button from 50 to 25, logo
    // width from 180 to 90 and the margin from 80 to 40.
    Scaler::instance().setWindowSize({720, 512});
    frame.resize(720, 512);
    QCoreApplication::processEvents();
    EXPECT_EQ(field->height(), 24);
    EXPECT_EQ(button->height(), 25);
    // Text is the exception to plain halving: it stops at the scaler's lower limit, so it stays
    // readable in a small window.
    EXPECT_EQ(button->font().pixelSize(), Scaler::minimumTextPixels); // 8 by the scale
    EXPECT_EQ(frame.findChild<SvgPicture*>(QStringLiteral("logo"))->width(), 90);
    EXPECT_EQ(placeIn(frame, field).left(), 40);
}

TEST(AuthFrame, AnAmpersandInAButtonTextIsShownAndMakesNoShortcut)
{
    useWindowSize({1440, 1024});
    AuthFrame frame;
    QPushButton* button = frame.addMainButton(QStringLiteral("Verify & Proceed"));
    QPushButton* link = frame.addLinkLine(QStringLiteral("Read the "), QStringLiteral("Terms & Privacy"));
    // Qt draws "&&" in a button text as one ampersand, while a single one would mark the next
    // character as a shortcut. The frame doubles it itself, so callers pass the text as it should
    // read, and text() returns the doubled form.
    EXPECT_EQ(button->text(), QStringLiteral("Verify && Proceed"));
    EXPECT_EQ(link->text(), QStringLiteral("Terms && Privacy"));
    EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty());
    EXPECT_TRUE(QKeySequence::mnemonic(link->text()).isEmpty());
}

TEST(AuthFrame, ABusyMainButtonIsDisabledAndShowsAWhiteRingInsteadOfItsText)
{
    useWindowSize({1440, 1024});
    AuthFrame frame;
    QPushButton* button = frame.addMainButton(QStringLiteral("Sign In"));
    showAt(frame, {1440, 1024});
    EXPECT_FALSE(AuthFrame::isBusy(button));

    AuthFrame::setBusy(button, true);
    EXPECT_TRUE(AuthFrame::isBusy(button));
    EXPECT_FALSE(button->isEnabled());
    // The text is removed while the button is busy, so the caption has to be kept elsewhere until
    // the busy state ends.
    EXPECT_TRUE(button->text().isEmpty());
    auto* ring = button->findChild<Spinner*>();
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(ring->color(), QColor(Qt::white));
    EXPECT_LE(std::abs(ring->geometry().center().x() - button->width() / 2), 1);
    saveScreenshot(button, QStringLiteral("auth_frame_busy_button"));

    AuthFrame::setBusy(button, true); // twice changes nothing
    // One call with false ends the busy state even after two with true, so calls aren't counted.
    // The caption must also survive the repeat: storing the already emptied text a second time
    // would bring the button back blank.
    AuthFrame::setBusy(button, false);
    EXPECT_FALSE(AuthFrame::isBusy(button));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QStringLiteral("Sign In"));
    // The ring is hidden rather than deleted at once; this line still uses the pointer found while
    // the button was busy.
    EXPECT_FALSE(ring->isVisible());
}

TEST(AuthFrame, ADividerCarriesItsCaptionBetweenTwoLines)
{
    useWindowSize({1440, 1024});
    AuthFrame frame;
    frame.addMainButton(QStringLiteral("Create Account"));
    QLabel* caption = frame.addDivider(QStringLiteral("FIRST TIME SETUP"));
    showAt(frame, {1440, 1024});
    EXPECT_EQ(caption->text(), QStringLiteral("FIRST TIME SETUP"));
    QList<QFrame*> lines;
    // QLabel derives from QFrame, so the search also returns captions, besides other frames such
    // as the scroll area. Height 1 and the exclusion of labels leave the two divider lines. The
    // heights are final only after the frame has been shown.
    for (QFrame* line : frame.findChildren<QFrame*>()) {
        if (line->height() == 1 && !qobject_cast<QLabel*>(line))
            lines << line;
    }
    ASSERT_EQ(lines.size(), 2);
    const QRect captionPlace = placeIn(frame, caption);
    // findChildren() lists siblings in child order, so the first line found is taken as the left
    // one and the second as the right one.
    EXPECT_LT(placeIn(frame, lines[0]).right(), captionPlace.left());
    EXPECT_GT(placeIn(frame, lines[1]).left(), captionPlace.right());
    EXPECT_LE(std::abs(placeIn(frame, lines[0]).center().y() - captionPlace.center().y()), 1);
}

// The frame as the login and registration screens use it: the illustration at the right, a
// check-box row and a divider of their own in the column.
TEST(AuthFrame, ScreenshotWithTheIllustrationAndExtraRows)
{
    // No expectation is stated in this test; its result is one picture per window size, to be
    // judged by eye.
    for (const QSize size : {QSize(1440, 1024), QSize(1024, 700)}) {
        useWindowSize(size);
        AuthFrame frame(new AuthIllustration(
            QStringLiteral("Welcome to VARNEK POS"),
            QStringLiteral(
                "Create your account and start selling in minutes — products, sales, customers and reports, all in one "
                "place.")));
        frame.addLogo();
        frame.addTitle(QStringLiteral("Setup Your Account"));
        frame.addExplanation(QStringLiteral("Create your admin account to get started"));
        frame.addField(QStringLiteral("Name"), QStringLiteral("Enter your name"), QStringLiteral("person"));
        frame.addField(QStringLiteral("Username"), QStringLiteral("Enter your username"),
                       QStringLiteral("alternate_email"));
        frame.addField(QStringLiteral("Email Address"), QStringLiteral("Enter your email"), QStringLiteral("email"));
        frame.addPasswordField(QStringLiteral("Password"), QStringLiteral("Enter password"), AuthFrame::Eye::Toggle);
        frame.addPasswordField(QStringLiteral("Confirm Password"), QStringLiteral("Confirm password"),
                               AuthFrame::Eye::Toggle);
        auto* terms = new QHBoxLayout;
        // A plain QCheckBox reads "&" as a shortcut mark, so the caller doubles it here. The
        // frame's own button and link rows do that for their callers.
        terms->addWidget(new QCheckBox(QStringLiteral("I agree to the Terms && Privacy")));
        frame.addRow(terms, 16);
        frame.addMainButton(QStringLiteral("Create Account"));
        frame.addDivider(QStringLiteral("FIRST TIME SETUP"));
        frame.addLinkLine(QStringLiteral("Already have an account? "), QStringLiteral("Login"));
        showAt(frame, size);
        // The size is part of the picture's name, so the second pass doesn't overwrite the first.
        saveScreenshot(&frame,
                       QStringLiteral("auth_frame_with_illustration_%1x%2").arg(size.width()).arg(size.height()));
    }
}
