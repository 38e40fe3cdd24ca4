// The sign-in screens at the design size and at the smallest window: pictures for review and the
// checks that nothing is cut off.
#include "support/gui/sign_in_screens_fixture.h"

#include "gui/auth_screens/forgot_password_screen.h"
#include "gui/auth_screens/login_screen.h"
#include "gui/auth_screens/remote_register_screen.h"
#include "gui/auth_screens/splash_logo.h"
#include "gui/auth_screens/splash_screen.h"
#include "support/gui/screenshots.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

namespace {

using namespace sign_in_testing;

const QSize designSize(1440, 1024);
const QSize smallestSize(800, 600);

// Gives names such as 800x600, used for the screenshot files and the failure traces.
QString sizeName(const QSize& size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The rectangle of a widget in the coordinates of outer, which must be one of its ancestors, as
// mapTo() requires.
QRect placeIn(const QWidget* outer, const QWidget* widget)
{
    return QRect(widget->mapTo(outer, QPoint(0, 0)), widget->size());
}

// Adds the layout check shared by the login, registration and password screens. It needs the
// screen to be open already at the size passed in, because the expected widths are computed from
// that size.
class SignInScreenshotsTest : public SignInScreenTest
{
protected:
    // Every element of the left column lies within the column's width, and what does not fit its
    // height can be scrolled to.
    void expectTheColumnHoldsEverything(const QSize& size)
    {
        auto* frame = navigator->currentScreen()->findChild<AuthFrame*>();
        // ASSERT leaves only this helper; the calling test carries on with its next statement.
        ASSERT_NE(frame, nullptr);
        QScrollArea* column = frame->scrollArea();
        // Half the window: 720 of 1440, or 400 of 800.
        EXPECT_EQ(column->width(), size.width() / 2);
        QWidget* content = column->widget();
        const int contentHeight = content->height();
        const int room = column->viewport()->height();
        // The scroll range must equal the overflow exactly. Content 900 high in a viewport of 600
        // needs a maximum of 300; with less, the last rows could not be reached.
        if (contentHeight > room) {
            EXPECT_EQ(column->verticalScrollBar()->maximum(), contentHeight - room);
        }
        for (QWidget* child : content->findChildren<QWidget*>()) {
            // findChildren() descends through all levels. Only visible direct children of the
            // content are measured; hidden widgets take no part in the layout.
            if (!child->isVisible() || child->parentWidget() != content)
                continue;
            const QRect place = placeIn(content, child);
            EXPECT_GE(place.left(), 0) << child->objectName().toStdString();
            EXPECT_LE(place.right(), column->viewport()->width()) << child->objectName().toStdString();
            EXPECT_LE(place.bottom(), contentHeight) << child->objectName().toStdString();
        }
        // The side panel has the other half.
        EXPECT_EQ(frame->sidePanel()->width(), size.width() - column->width());
    }
};

TEST_F(SignInScreenshotsTest, TheSignInScreensFitTheDesignSizeAndTheSmallestWindow)
{
    for (const QSize& size : {designSize, smallestSize}) {
        SCOPED_TRACE(sizeName(size).toStdString());

        // The start pause is far longer than the test, so the splash does not move on to another
        // route while it is measured.
        auto* splash = new SplashScreen(app.context.users(), 3600000);
        openScreen(splash, SplashScreen::routeName(), size);
        // Jumps to the end of the animation instead of waiting for it, which makes the opacity,
        // the offset and the picture the same on each run.
        splash->animation()->setCurrentTime(SplashScreen::kAnimationMs);
        settle();
        EXPECT_DOUBLE_EQ(splash->opacity(), 1.0);
        EXPECT_EQ(splash->slideOffset(), 0);
        const QRect block = splash->centreBlock()->geometry();
        const QRect badge = splash->versionBadge()->geometry();
        EXPECT_TRUE(splash->rect().contains(block));
        EXPECT_TRUE(splash->rect().contains(badge));
        EXPECT_LT(block.bottom(), badge.top());
        // One pixel is allowed for integer rounding. A block 300 wide centred in 800 spans 250 to
        // 549, and its center() is 399, not 400.
        EXPECT_LE(std::abs(block.center().x() - size.width() / 2), 1);
        saveScreenshot(stack.get(), QStringLiteral("auth_splash_%1").arg(sizeName(size)));

        open(LoginScreen::routeName(), size);
        expectTheColumnHoldsEverything(size);
        saveScreenshot(stack.get(), QStringLiteral("auth_login_%1").arg(sizeName(size)));

        open(RemoteRegisterScreen::routeName(), size);
        expectTheColumnHoldsEverything(size);
        saveScreenshot(stack.get(), QStringLiteral("auth_register_%1").arg(sizeName(size)));
        // Fetched again in each round, since every open() brings up a new screen. Scrolling to the
        // maximum pictures the lower end of the form, which a small window cuts off at first.
        auto* form = current<RemoteRegisterScreen>();
        form->frame()->scrollArea()->verticalScrollBar()->setValue(
            form->frame()->scrollArea()->verticalScrollBar()->maximum());
        settle();
        saveScreenshot(stack.get(), QStringLiteral("auth_register_scrolled_%1").arg(sizeName(size)));

        open(ForgotPasswordScreen::routeName(), size);
        expectTheColumnHoldsEverything(size);
        saveScreenshot(stack.get(), QStringLiteral("auth_forgot_password_%1").arg(sizeName(size)));
    }
}

TEST_F(SignInScreenshotsTest, BusyButtonsAndTheMessageBar)
{
    open(LoginScreen::routeName());
    auto* login = current<LoginScreen>();
    login->identifierField()->setText(QStringLiteral("ann@shop.pk"));
    login->passwordField()->setText(QStringLiteral("secret"));
    // Set directly on the button, so the busy look holds still for the picture without any request
    // being sent.
    AuthFrame::setBusy(login->signInButton(), true);
    settle();
    saveScreenshot(stack.get(), QStringLiteral("auth_login_busy_1440x1024"));

    open(RemoteRegisterScreen::routeName(), smallestSize);
    auto* form = current<RemoteRegisterScreen>();
    // An opener that reports failure makes the link raise the message bar, and no browser starts.
    form->setUrlOpener([](const QUrl&) { return false; });
    form->termsLink()->click();
    settle();
    ASSERT_TRUE(form->messageBar()->isVisible());
    // Measured after settle(), once the bar has been laid out: it must span the full width and end
    // on the last pixel row of the form.
    const QRect bar = form->messageBar()->geometry();
    EXPECT_EQ(bar.bottom(), form->height() - 1);
    EXPECT_EQ(bar.width(), form->width());
    saveScreenshot(stack.get(), QStringLiteral("auth_register_message_bar_800x600"));
}

} // namespace
