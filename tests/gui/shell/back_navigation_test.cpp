// The system's back navigation in the application window: Alt+Left and the mouse's back button.
#include "gui/shell/back_navigation.h"

#include "gui/auth_screens/login_screen.h"
#include "gui/auth_screens/remote_register_screen.h"
#include "gui/shell/main_window.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "support/test_app_context.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The window on the owner registration form, as the splash leaves it when no owner exists.
class BackNavigationTest : public ::testing::Test
{
protected:
    // The route is replaced before the window is shown, which leaves the form as the only entry on
    // the stack. The exposure check is an EXPECT because the ASSERT macros return from their
    // function and cannot be used in a constructor.
    BackNavigationTest()
    {
        window = std::make_unique<MainWindow>(app.context);
        navigator()->replaceNamed(routeNames::remoteRegister);
        window->resize(1280, 860);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        settle();
    }

    Navigator* navigator() const { return window->navigator(); }
    // Null when the current screen has another type, so the tests use it both to reach a screen
    // and to check which one is showing.
    template <typename T> T* current() const { return qobject_cast<T*>(navigator()->currentScreen()); }

    static void settle()
    {
        QCoreApplication::processEvents();
        // processEvents() does not deliver deferred deletions when called like this, so they are
        // sent here. Otherwise a screen dropped with deleteLater() could linger and a QPointer to
        // it would not turn null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static void click(QPushButton* button)
    {
        // A failed ASSERT leaves only this helper; the calling test records the failure and runs
        // on.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // Members are destroyed in reverse order, so the window goes before the context it was built
    // on. Keep this order.
    TestAppContext app;
    std::unique_ptr<MainWindow> window;
};

// Bottom to top: the form stays on the stack while the login page covers it.
const QStringList registrationThenLogin = {"/remoteRegisterScreen", "/"};

} // namespace

TEST_F(BackNavigationTest, FromTheLoginPageOpenedByRegistrationReturnsToTheTypedForm)
{
    // Each way of going back, pressed on a field of the login page.
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> press;
    } ways[] = {
        {"Alt+Left", [](QWidget* target) { QTest::keyClick(target, Qt::Key_Left, Qt::AltModifier); }},
        {"mouse back button", [](QWidget* target) { QTest::mouseClick(target, Qt::BackButton); }},
    };
    QPointer<RemoteRegisterScreen> form = current<RemoteRegisterScreen>();
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->nameField(), QStringLiteral("Ann Lee"));
    QTest::keyClicks(form->usernameField(), QStringLiteral("ann"));
    QTest::keyClicks(form->emailField(), QStringLiteral("ann@shop.pk"));

    // The text is typed once, before the loop, so it has to survive two round trips through the
    // same form.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        click(form->loginLink());
        ASSERT_EQ(navigator()->stackNames(), registrationThenLogin);
        auto* login = current<LoginScreen>();
        ASSERT_NE(login, nullptr);
        login->identifierField()->setFocus();

        // The event goes to an input field and not to the window, so going back has to work even
        // when a text field receives the key or button first.
        way.press(login->identifierField());
        settle();

        // Comparing the instance, not only the type, rules out a newly built form.
        ASSERT_EQ(current<RemoteRegisterScreen>(), form.data());
        EXPECT_EQ(navigator()->stackNames(), QStringList{"/remoteRegisterScreen"});
        EXPECT_EQ(form->nameField()->text(), QStringLiteral("Ann Lee"));
        EXPECT_EQ(form->usernameField()->text(), QStringLiteral("ann"));
        EXPECT_EQ(form->emailField()->text(), QStringLiteral("ann@shop.pk"));
    }

    // The form replaced the splash: going back from it goes nowhere.
    QTest::keyClick(form->nameField(), Qt::Key_Left, Qt::AltModifier);
    QTest::mouseClick(form->nameField(), Qt::BackButton);
    settle();
    EXPECT_EQ(current<RemoteRegisterScreen>(), form.data());
    EXPECT_EQ(navigator()->depth(), 1);
}

TEST_F(BackNavigationTest, AScreenThatReplacedAPushedOneStays)
{
    click(current<RemoteRegisterScreen>()->loginLink());
    // The login page's "Register" link puts a fresh form in its place.
    click(current<LoginScreen>()->registerLink());
    ASSERT_EQ(navigator()->stackNames(), QStringList({"/remoteRegisterScreen", "/remoteRegisterScreen"}));
    // Both entries carry the same route name, so only the widget itself can tell whether the top
    // form is still the one that was there.
    QPointer<QWidget> top = navigator()->currentScreen();

    QTest::keyClick(current<RemoteRegisterScreen>()->nameField(), Qt::Key_Left, Qt::AltModifier);
    settle();

    EXPECT_EQ(navigator()->currentScreen(), top.data());
    // The depth is 2, yet going back does nothing: having a screen beneath is not enough when the
    // top one came by replacing another.
    EXPECT_EQ(navigator()->depth(), 2);
}

TEST_F(BackNavigationTest, PlainOrOtherModifiedLeftLeavesTheScreen)
{
    click(current<RemoteRegisterScreen>()->loginLink());
    QLineEdit* field = current<LoginScreen>()->identifierField();
    // The modifiers have to match exactly. Alt+Shift+Left contains Alt and is still ignored, as
    // are Left alone and Ctrl+Left.
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier)}) {
        QTest::keyClick(field, Qt::Key_Left, modifiers);
        settle();
        EXPECT_EQ(navigator()->stackNames(), registrationThenLogin);
    }
}
