/*
 * Drives the password recovery pages, from the forgotten password over the code to the reset,
 * through the real navigator and route table with simulated clicks and keys. A test opens a route
 * in a new window, finds widgets by object name or visible text on the current page, and checks
 * texts, geometry, focus and the stack of route names. Moving forward puts a page on top and keeps
 * the ones beneath alive; popping destroys the top page. Page changes take effect through posted
 * events, so each click or pop is followed by a settle step before anything is checked.
 */
#include "gui/auth_screens/auth_frame.h"
#include "gui/auth_screens/forgot_password_screen.h"
#include "gui/auth_screens/otp_verification_screen.h"
#include "gui/auth_screens/reset_password_screen.h"

#include "core/app_notifier.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_table.h"
#include "support/gui/screenshots.h"
#include "support/test_app_context.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"
#include "gui/widgets/svg_picture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a button shows: Qt keeps a literal "&" doubled in the text.
QString shownText(const QAbstractButton* button)
{
    // text() returns a copy, so the button itself keeps its "&&". A missing button gives an empty
    // text, which lets a comparison fail cleanly instead of crashing.
    return button ? button->text().replace(QStringLiteral("&&"), QStringLiteral("&")) : QString();
}

const QString forgotRoute = QStringLiteral("/forgot-password");
const QString codeRoute = QStringLiteral("/verify-code");
const QString resetRoute = QStringLiteral("/reset-password");
const QString loginRoute = QStringLiteral("/");

// The application's navigator with the real route table over a stack the size of the window.
class AccountRecoveryTest : public ::testing::Test
{
protected:
    // May be called repeatedly within a test. Each call replaces the stack and the navigator, so
    // widgets found before it must be looked up again.
    void open(const QString& route, const QSize& window = {1440, 1024})
    {
        StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        // The scaler learns the window size before a page is built, so the sizes that tests
        // compute with Scaler::w and Scaler::h refer to this window.
        Scaler::instance().setWindowSize(window);
        stack = std::make_unique<QStackedWidget>();
        navigator = new Navigator(stack.get(), RouteTable::navigatorRoutes(app.context));
        stack->resize(window);
        stack->show();
        // A fatal assertion in a helper leaves only the helper; the calling test goes on.
        ASSERT_TRUE(navigator->pushNamed(route));
        settle();
    }

    // processEvents() alone doesn't reliably carry out deleteLater(), so deferred deletions are
    // sent explicitly. Without that, a popped page could still exist when a test expects its
    // QPointer to be null.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Searches the current page only, at any depth, and gives null when nothing matches. Pages
    // beneath have fields of their own that must not be found by mistake.
    template <typename T> T* find(const QString& name) const { return navigator->currentScreen()->findChild<T*>(name); }

    // The whole text must match, including a trailing space as in "Return to ".
    QLabel* labelWithText(const QString& text) const
    {
        for (QLabel* label : navigator->currentScreen()->findChildren<QLabel*>()) {
            if (label->text() == text)
                return label;
        }
        return nullptr;
    }

    QPushButton* buttonWithText(const QString& text) const
    {
        for (QPushButton* button : navigator->currentScreen()->findChildren<QPushButton*>()) {
            // Compared as the user sees it, so callers write a single "&".
            if (shownText(button) == text)
                return button;
        }
        return nullptr;
    }

    // Clicks the middle of the button and lets the resulting page change finish. Afterwards the
    // current page may be another one, with the button on the page beneath.
    void click(QPushButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // The label above `field` (its buddy).
    QString labelOf(const QLineEdit* field) const
    {
        // Going through the buddy ties the label to this very field; a label that merely stands on
        // the page is not enough. The result is empty when no label has the field as its buddy.
        for (QLabel* label : navigator->currentScreen()->findChildren<QLabel*>()) {
            if (label->buddy() == field)
                return label->text();
        }
        return {};
    }

    // What the three recovery pages share: a side panel filled by a picture, and a visible logo
    // 180 design units wide, scaled to the window.
    void expectTheCommonFrame() const
    {
        auto* frame = navigator->currentScreen()->findChild<AuthFrame*>();
        ASSERT_NE(frame, nullptr);
        auto* banner = qobject_cast<SvgPicture*>(frame->sidePanel());
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->fit(), SvgPicture::Fit::Cover);
        EXPECT_TRUE(banner->isVisible());
        auto* logo = frame->findChild<SvgPicture*>(QStringLiteral("logo"));
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->width(), Scaler::w(180));
        EXPECT_TRUE(logo->isVisible());
    }

    // Declared before the stack, so it is destroyed after it: the pages are built from this
    // context and must not outlive it.
    TestAppContext app;
    std::unique_ptr<QStackedWidget> stack;
    // Null until open() has run, so a test has to open a route before it uses the lookups above.
    Navigator* navigator = nullptr;
};

} // namespace

TEST_F(AccountRecoveryTest, TheForgotPasswordPageShowsItsTextsAndField)
{
    open(forgotRoute);
    ASSERT_NE(qobject_cast<ForgotPasswordScreen*>(navigator->currentScreen()), nullptr);
    expectTheCommonFrame();
    EXPECT_NE(labelWithText(QStringLiteral("Forgot password?")), nullptr);
    EXPECT_NE(labelWithText(QStringLiteral(
                  "If you forgot your password, well, then we'll email you instructions to reset your password.")),
              nullptr);

    auto* email = find<QLineEdit>(QStringLiteral("emailField"));
    ASSERT_NE(email, nullptr);
    EXPECT_EQ(labelOf(email), QStringLiteral("Email Address *"));
    EXPECT_EQ(email->placeholderText(), QStringLiteral("Enter your email"));
    EXPECT_EQ(email->echoMode(), QLineEdit::Normal);
    auto* icon = email->findChild<QLabel*>(QStringLiteral("fieldIcon"));
    ASSERT_NE(icon, nullptr);
    // The icon's name is read from a property, since the drawn picture can't be compared easily.
    EXPECT_EQ(icon->property("iconName").toString(), QStringLiteral("email"));

    auto* submit = find<QPushButton>(QStringLiteral("submitButton"));
    ASSERT_NE(submit, nullptr);
    EXPECT_EQ(shownText(submit), QStringLiteral("Submit"));
    EXPECT_TRUE(submit->isEnabled());
    // The button is as wide as the field, whatever the scale.
    EXPECT_EQ(submit->width(), email->width());
    EXPECT_NE(labelWithText(QStringLiteral("Return to ")), nullptr);
    EXPECT_EQ(shownText(find<QPushButton>(QStringLiteral("loginLink"))), QStringLiteral("Login"));
}

TEST_F(AccountRecoveryTest, SubmitOpensTheCodePageOnTopEvenWithAnEmptyAddress)
{
    open(forgotRoute);
    // A QPointer becomes null when its widget is destroyed, which makes it possible to tell a
    // covered page from a deleted one.
    QPointer<QWidget> forgot = navigator->currentScreen();
    EXPECT_TRUE(find<QLineEdit>(QStringLiteral("emailField"))->text().isEmpty());
    click(find<QPushButton>(QStringLiteral("submitButton")));
    // The code page is pushed and doesn't replace the first one. The address is not examined on
    // the way.
    EXPECT_EQ(navigator->stackNames(), QStringList({forgotRoute, codeRoute}));
    EXPECT_NE(qobject_cast<OTPVerificationScreen*>(navigator->currentScreen()), nullptr);
    EXPECT_FALSE(forgot.isNull()); // still beneath
}

TEST_F(AccountRecoveryTest, TheLoginLinksOpenTheLoginRouteOnTop)
{
    // The code page is left out because it has no login link.
    for (const QString& route : {forgotRoute, resetRoute}) {
        SCOPED_TRACE(route.toStdString());
        open(route);
        QPointer<QWidget> page = navigator->currentScreen();
        click(find<QPushButton>(QStringLiteral("loginLink")));
        EXPECT_EQ(navigator->stackNames(), QStringList({route, loginRoute}));
        EXPECT_FALSE(page.isNull());
        ASSERT_TRUE(navigator->pop());
        settle();
        // The same page object comes back, not a newly built one.
        EXPECT_EQ(navigator->currentScreen(), page.data());
    }
}

TEST_F(AccountRecoveryTest, TheCodePageShowsItsTextsBoxesAndTimer)
{
    open(codeRoute);
    auto* page = qobject_cast<OTPVerificationScreen*>(navigator->currentScreen());
    ASSERT_NE(page, nullptr);
    expectTheCommonFrame();
    EXPECT_NE(labelWithText(QStringLiteral("Email, OTP Verification")), nullptr);
    const QString explanation = QStringLiteral("OTP sent to your Email Address ending ******@example.com");
    EXPECT_NE(labelWithText(explanation), nullptr);
    // The two checks together demand exactly six asterisks at the start.
    EXPECT_TRUE(OTPVerificationScreen::maskedSampleAddress().startsWith(QStringLiteral("******")));
    EXPECT_FALSE(OTPVerificationScreen::maskedSampleAddress().startsWith(QStringLiteral("*******")));

    const QList<QLineEdit*> boxes = page->codeBoxes();
    // Fatal, because the code below relies on the boxes being there.
    ASSERT_EQ(boxes.size(), 4);
    for (int index = 0; index < boxes.size(); ++index) {
        QLineEdit* box = boxes[index];
        EXPECT_EQ(box->objectName(), QStringLiteral("codeBox%1").arg(index + 1));
        EXPECT_EQ(box->size(), QSize(Scaler::w(70), Scaler::h(70)));
        EXPECT_EQ(box->maxLength(), 1);
        EXPECT_TRUE(box->inputMethodHints() & Qt::ImhDigitsOnly);
        EXPECT_EQ(box->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        // A lower limit only: the digits may be larger than 24 scaled units, but not smaller.
        EXPECT_GE(box->font().pixelSize(), Scaler::sp(24));
        if (index > 0) {
            EXPECT_EQ(box->y(), boxes[index - 1]->y()); // side by side
            // Boxes may touch but not overlap: after a box at x = 100 with a width of 70, the next
            // one has to start at 170 or further right.
            EXPECT_GT(box->x(), boxes[index - 1]->x() + boxes[index - 1]->width() - 1);
        }
    }

    auto* timer = find<QLabel>(QStringLiteral("timerLabel"));
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->text(), QStringLiteral("00:54s"));
    // The colour is checked through the label's style sheet, which must contain the palette's
    // danger colour.
    EXPECT_TRUE(timer->styleSheet().contains(palette::css(palette::danger)));
    EXPECT_TRUE(timer->alignment() & Qt::AlignHCenter);

    EXPECT_NE(labelWithText(QStringLiteral("Didn't get the OTP? ")), nullptr);
    EXPECT_EQ(shownText(find<QPushButton>(QStringLiteral("resendLink"))), QStringLiteral("Resend OTP"));
    EXPECT_EQ(shownText(find<QPushButton>(QStringLiteral("verifyButton"))), QStringLiteral("Verify & Proceed"));
    // No way back to the login page from here.
    EXPECT_EQ(buttonWithText(QStringLiteral("Login")), nullptr);
}

TEST_F(AccountRecoveryTest, CodeBoxesTakeOneDigitEach)
{
    open(codeRoute);
    QLineEdit* box = qobject_cast<OTPVerificationScreen*>(navigator->currentScreen())->codeBoxes().first();
    struct Case
    {
        QString typed;
        QString kept;
    };
    // In "78" the second digit meets a full box and is refused. In "x7" the refused letter doesn't
    // use up the single place, so the 7 still gets in.
    const Case cases[] = {
        {QStringLiteral("a"), QString()},
        {QStringLiteral("-"), QString()},
        {QStringLiteral(" "), QString()},
        {QStringLiteral("7"), QStringLiteral("7")},
        {QStringLiteral("78"), QStringLiteral("7")},
        {QStringLiteral("x7"), QStringLiteral("7")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.typed.toStdString());
        box->clear();
        // The keys are sent to this box even if the focus has moved on after the first digit, so
        // the 8 of "78" really does reach it.
        QTest::keyClicks(box, item.typed);
        EXPECT_EQ(box->text(), item.kept);
    }
    // A box that holds a digit refuses another.
    box->setFocus();
    // The box still holds the 7 of the last case. Placing the cursor behind it also removes any
    // selection; a selected 7 would be replaced by the 3.
    box->setCursorPosition(1);
    QTest::keyClick(box, Qt::Key_3);
    EXPECT_EQ(box->text(), QStringLiteral("7"));
}

TEST_F(AccountRecoveryTest, TypingFourDigitsWalksThroughTheBoxes)
{
    open(codeRoute);
    auto* page = qobject_cast<OTPVerificationScreen*>(navigator->currentScreen());
    // A widget only gets the keyboard focus in the active window, so without this the focus checks
    // below would fail.
    QApplication::setActiveWindow(stack.get());
    const QList<QLineEdit*> boxes = page->codeBoxes();
    boxes[0]->setFocus();
    ASSERT_TRUE(boxes[0]->hasFocus());

    const QString digits = QStringLiteral("4821");
    for (int index = 0; index < 4; ++index) {
        // The key goes to whatever has the focus, not to a chosen box. The 8 therefore lands in
        // the second box only if typing the 4 moved the focus there.
        QTest::keyClick(QApplication::focusWidget(), digits[index].toLatin1());
        EXPECT_EQ(boxes[index]->text(), QString(digits[index]));
        // The fourth box has no successor; where the focus goes from there is checked after the
        // loop.
        if (index < 3) {
            EXPECT_TRUE(boxes[index + 1]->hasFocus()) << index;
        }
    }
    // After the last box the focus goes on to the next control of the page.
    EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>(QStringLiteral("resendLink")));
    // Taken now, while all four digits are still in place.
    saveScreenshot(stack.get(), QStringLiteral("auth_otp_verification_typed_1440x1024"));

    // A letter leaves the focus where it is.
    boxes[2]->clear();
    // The focus had moved on to the resend link, so it is brought back before the letter is typed.
    boxes[2]->setFocus();
    QTest::keyClick(boxes[2], Qt::Key_A);
    EXPECT_TRUE(boxes[2]->hasFocus());
    EXPECT_TRUE(boxes[2]->text().isEmpty());
}

TEST_F(AccountRecoveryTest, VerifyOpensTheResetPageOnTopWithEmptyBoxesAndResendDoesNothing)
{
    open(codeRoute);
    click(find<QPushButton>(QStringLiteral("resendLink")));
    // Resending changes neither the page nor the list of notifications.
    EXPECT_EQ(navigator->stackNames(), QStringList({codeRoute}));
    EXPECT_TRUE(AppNotifier::instance().toasts().isEmpty());

    click(find<QPushButton>(QStringLiteral("verifyButton")));
    // Nothing was typed into the boxes, so the code is not examined before the next page opens.
    EXPECT_EQ(navigator->stackNames(), QStringList({codeRoute, resetRoute}));
    EXPECT_NE(qobject_cast<ResetPasswordScreen*>(navigator->currentScreen()), nullptr);
}

TEST_F(AccountRecoveryTest, TheResetPageShowsTwoHiddenPasswordFields)
{
    open(resetRoute);
    ASSERT_NE(qobject_cast<ResetPasswordScreen*>(navigator->currentScreen()), nullptr);
    expectTheCommonFrame();
    EXPECT_NE(labelWithText(QStringLiteral("Reset password?")), nullptr);
    // Labels are compared by their raw text, so this "&" is a single one in the label itself,
    // unlike in the buttons, where it is doubled.
    EXPECT_NE(labelWithText(QStringLiteral("Enter New Password & Confirm Password to get inside")), nullptr);

    struct Field
    {
        QString name;
        QString label;
        QString hint;
    };
    const Field fields[] = {
        {QStringLiteral("newPasswordField"), QStringLiteral("New Password *"), QStringLiteral("Enter new password")},
        {QStringLiteral("confirmPasswordField"), QStringLiteral("Confirm Password *"),
         QStringLiteral("Confirm new password")},
    };
    for (const Field& item : fields) {
        SCOPED_TRACE(item.name.toStdString());
        auto* field = find<QLineEdit>(item.name);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(labelOf(field), item.label);
        EXPECT_EQ(field->placeholderText(), item.hint);
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        EXPECT_EQ(AuthFrame::eyeIconName(field), QStringLiteral("visibility_off"));
        QTest::keyClicks(field, QStringLiteral("pa55"));
        // Four typed characters show as four bullets (U+2022), so the text itself is not
        // displayed.
        EXPECT_EQ(field->displayText(), QString(4, QChar(0x2022)));

        // The eye is decoration: clicking where it is drawn shows nothing.
        auto* eye = field->findChild<QToolButton*>(QStringLiteral("eyeButton"));
        ASSERT_NE(eye, nullptr);
        // Tried in two ways: a mouse click on the field at the spot where the eye is drawn, then a
        // click triggered on the eye itself. The field has to stay hidden after both.
        QTest::mouseClick(field, Qt::LeftButton, {}, eye->geometry().center());
        eye->click();
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    }
    EXPECT_EQ(shownText(find<QPushButton>(QStringLiteral("changePasswordButton"))), QStringLiteral("Change Password"));
    EXPECT_NE(labelWithText(QStringLiteral("Return to ")), nullptr);
    EXPECT_EQ(shownText(find<QPushButton>(QStringLiteral("loginLink"))), QStringLiteral("Login"));
}

// Empty, differing and equal passwords all lead to the same result: no page change, no
// notification, and both texts left as typed.
TEST_F(AccountRecoveryTest, ChangePasswordDoesNothingWhateverIsTyped)
{
    struct Case
    {
        QString password;
        QString confirmation;
    };
    const Case cases[] = {
        {QString(), QString()},
        {QStringLiteral("first"), QStringLiteral("second")},
        {QStringLiteral("same"), QStringLiteral("same")},
    };
    // Opened once for all cases; each round overwrites what the one before left in the fields.
    open(resetRoute);
    for (const Case& item : cases) {
        SCOPED_TRACE((item.password + "/" + item.confirmation).toStdString());
        auto* password = find<QLineEdit>(QStringLiteral("newPasswordField"));
        auto* confirmation = find<QLineEdit>(QStringLiteral("confirmPasswordField"));
        password->setText(item.password);
        confirmation->setText(item.confirmation);
        click(find<QPushButton>(QStringLiteral("changePasswordButton")));
        EXPECT_EQ(navigator->stackNames(), QStringList({resetRoute}));
        EXPECT_TRUE(AppNotifier::instance().toasts().isEmpty());
        EXPECT_EQ(password->text(), item.password);
        EXPECT_EQ(confirmation->text(), item.confirmation);
    }
}

TEST_F(AccountRecoveryTest, TheWholeFlowStacksUpAndGoesBackInReverse)
{
    open(forgotRoute);
    QPointer<QWidget> forgot = navigator->currentScreen();
    // The address here and the digit below mark the pages, so the way back can show that they kept
    // their content.
    find<QLineEdit>(QStringLiteral("emailField"))->setText(QStringLiteral("owner@shop.test"));
    click(find<QPushButton>(QStringLiteral("submitButton")));
    QPointer<QWidget> code = navigator->currentScreen();
    find<QLineEdit>(QStringLiteral("codeBox1"))->setText(QStringLiteral("5"));
    click(find<QPushButton>(QStringLiteral("verifyButton")));
    QPointer<QWidget> reset = navigator->currentScreen();
    click(find<QPushButton>(QStringLiteral("loginLink")));
    EXPECT_EQ(navigator->stackNames(), QStringList({forgotRoute, codeRoute, resetRoute, loginRoute}));
    // The navigator and the visible stack have to agree on which page is on top.
    EXPECT_EQ(stack->currentWidget(), navigator->currentScreen());

    ASSERT_TRUE(navigator->pop());
    settle();
    // The first pop removes only the login page, and the reset page opened earlier is shown again.
    EXPECT_EQ(navigator->currentScreen(), reset.data());
    ASSERT_TRUE(navigator->pop());
    settle();
    // A popped page is destroyed, not kept for later. The settle step before this check carries
    // out the deferred deletion.
    EXPECT_TRUE(reset.isNull());
    EXPECT_EQ(navigator->currentScreen(), code.data());
    // The code page kept its digit while two other pages lay on top of it.
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("codeBox1"))->text(), QStringLiteral("5"));
    ASSERT_TRUE(navigator->pop());
    settle();
    EXPECT_EQ(navigator->currentScreen(), forgot.data());
    EXPECT_EQ(find<QLineEdit>(QStringLiteral("emailField"))->text(), QStringLiteral("owner@shop.test"));
    // The first route is the last one left and can't be popped.
    EXPECT_FALSE(navigator->canPop());
}

// At 1024 x 700 the main button of each page must be fully visible without scrolling.
TEST_F(AccountRecoveryTest, EveryPageFitsTheSmallWindow)
{
    for (const QString& route : {forgotRoute, codeRoute, resetRoute}) {
        SCOPED_TRACE(route.toStdString());
        open(route, {1024, 700});
        auto* frame = navigator->currentScreen()->findChild<AuthFrame*>();
        ASSERT_NE(frame, nullptr);
        // Half of the 1024 px window, over its full height of 700 px.
        EXPECT_EQ(frame->sidePanel()->width(), 512);
        EXPECT_EQ(frame->sidePanel()->height(), 700);
        auto* button = frame->findChild<QPushButton*>(
            route == forgotRoute
                ? QStringLiteral("submitButton")
                : (route == codeRoute ? QStringLiteral("verifyButton") : QStringLiteral("changePasswordButton")));
        ASSERT_NE(button, nullptr);
        // The button's position is relative to its parent, so it is mapped to the stack before it
        // is compared with window coordinates.
        const QRect place(button->mapTo(stack.get(), QPoint(0, 0)), button->size());
        // The form has the left half, x from 0 to 511. The button's whole rectangle must lie
        // within it, so one that crosses into the side panel or ends below y = 699 fails.
        EXPECT_TRUE(QRect(0, 0, 512, 700).contains(place));
    }
}

// Makes six pictures, three pages in two window sizes, and compares them with nothing; the only
// check is that each route opens.
TEST_F(AccountRecoveryTest, Screenshots)
{
    struct Page
    {
        QString route;
        QString name;
    };
    const Page pages[] = {
        {forgotRoute, QStringLiteral("forgot_password")},
        {codeRoute, QStringLiteral("otp_verification")},
        {resetRoute, QStringLiteral("reset_password")},
    };
    for (const QSize size : {QSize(1440, 1024), QSize(1024, 700)}) {
        for (const Page& page : pages) {
            open(page.route, size);
            // The size is part of the name, as in auth_reset_password_1024x700, so the two sizes
            // don't overwrite each other.
            saveScreenshot(stack.get(),
                           QStringLiteral("auth_%1_%2x%3").arg(page.name).arg(size.width()).arg(size.height()));
        }
    }
}
