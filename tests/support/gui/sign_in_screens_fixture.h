#pragma once

#include "support/user_provider_fixture.h"

#include "core/app_notifier.h"
#include "gui/auth_screens/auth_frame.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_table.h"
#include "support/test_app_context.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <memory>

// The sign-in screens as the application shows them: the real route table in a navigator over a
// window-sized stack, the real user holder of the application context over a database file, the
// fake vendor service on loopback, and every toast recorded.
namespace sign_in_testing {

// The routes the sign-in screens lead to.
inline const QString loginRoute = QStringLiteral("/");
inline const QString registerRoute = QStringLiteral("/remoteRegisterScreen");
inline const QString dashboardRoute = QStringLiteral("/dashboard-screen");
inline const QString posRoute = QStringLiteral("/pos-screen");

struct Toast
{
    AppNotifType kind = AppNotifType::info;
    QString message;

    bool operator==(const Toast& other) const { return kind == other.kind && message == other.message; }
};

inline std::ostream& operator<<(std::ostream& out, const Toast& toast)
{
    return out << int(toast.kind) << ':' << toast.message.toStdString();
}

inline Toast warning(const QString& message)
{
    return {AppNotifType::warning, message};
}

inline Toast error(const QString& message)
{
    return {AppNotifType::error, message};
}

inline Toast success(const QString& message)
{
    return {AppNotifType::success, message};
}

// Every toast shown while it lives, in order.
class ToastRecorder
{
public:
    ToastRecorder()
    {
        AppNotifier& notifier = AppNotifier::instance();
        notifier.attachOverlay(&m_overlay);
        QObject::connect(&notifier, &AppNotifier::changed, &m_overlay, [this] {
            for (const AppNotifier::ToastModel& toast : AppNotifier::instance().toasts()) {
                if (toast.key > m_lastKey) {
                    m_lastKey = toast.key;
                    m_shown.append({toast.kind, toast.message});
                }
            }
        });
    }
    ~ToastRecorder() { AppNotifier::instance().detachOverlay(&m_overlay); }

    QList<Toast> shown() const { return m_shown; }
    void clear() { m_shown.clear(); }

private:
    QObject m_overlay;
    QList<Toast> m_shown;
    qint64 m_lastKey = 0;
};

// What a button shows: Qt keeps a literal "&" doubled in the text.
inline QString shownText(const QAbstractButton* button)
{
    return button ? button->text().replace(QStringLiteral("&&"), QStringLiteral("&")) : QString();
}

// The label above `field` (its buddy) within `screen`.
inline QString labelOf(const QWidget* screen, const QLineEdit* field)
{
    for (QLabel* label : screen->findChildren<QLabel*>()) {
        if (label->buddy() == field)
            return label->text();
    }
    return {};
}

inline QString fieldIconOf(const QLineEdit* field)
{
    const auto* icon = field->findChild<QLabel*>(QStringLiteral("fieldIcon"));
    return icon ? icon->property("iconName").toString() : QString();
}

class SignInScreenTest : public session_testing::UserProviderTestBase
{
protected:
    void SetUp() override
    {
        UserProviderTestBase::SetUp();
        useWindowSize({1440, 1024});
    }

    void TearDown() override
    {
        stack.reset();
        settle();
        UserProviderTestBase::TearDown();
    }

    static void useWindowSize(const QSize& size)
    {
        StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
        Scaler::instance().setWindowSize(size);
    }

    // A fresh navigator over a shown stack of `size`, starting with the route alone.
    void open(const QString& route, const QSize& size = {1440, 1024})
    {
        makeNavigator(size);
        ASSERT_TRUE(navigator->pushNamed(route));
        settle();
    }

    // The same, starting with `screen` (taken over) as the route `name`.
    void openScreen(QWidget* screen, const QString& name, const QSize& size = {1440, 1024})
    {
        makeNavigator(size);
        navigator->push(screen, name);
        settle();
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <typename T> T* current() const { return qobject_cast<T*>(navigator->currentScreen()); }

    // Waits until the navigator's stack is `names` (bottom first).
    bool waitForStack(const QStringList& names, int limitMs = 10000)
    {
        const bool reached = QTest::qWaitFor([&] { return navigator->stackNames() == names; }, limitMs);
        settle();
        return reached;
    }

    bool waitForToasts(int count, int limitMs = 10000)
    {
        return QTest::qWaitFor([&] { return toasts.shown().size() >= count; }, limitMs);
    }

    void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    static void type(QLineEdit* field, const QString& text)
    {
        field->clear();
        QTest::keyClicks(field, text);
    }

    // Moves the clock past the notifier's repeat window, so the same toast may show again.
    void forgetRecentToasts() { clock.advanceMs(AppNotifier::repeatWindowMs + 1000); }

    TestAppContext app;
    ToastRecorder toasts;
    std::unique_ptr<QStackedWidget> stack;
    Navigator* navigator = nullptr;

private:
    void makeNavigator(const QSize& size)
    {
        stack.reset();
        settle();
        useWindowSize(size);
        stack = std::make_unique<QStackedWidget>();
        navigator = new Navigator(stack.get(), RouteTable::navigatorRoutes(app.context));
        stack->resize(size);
        stack->show();
    }
};

} // namespace sign_in_testing
