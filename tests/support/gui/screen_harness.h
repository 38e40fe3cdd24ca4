#pragma once

#include "core/app_notifier.h"
#include "gui/shell/navigator.h"
#include "support/test_app_context.h"
#include "support/user_provider_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QList>
#include <QSize>
#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include <memory>
#include <ostream>

// What every screen test needs: the shared holders over a real database file and the fake vendor
// service (from the user holder's test world), a user signed in with a role and rights, a route
// opened in a navigator at one of the two window sizes the screens are made for, the toasts shown
// on the way, and ways to find what is visible and to wait for a condition.
namespace screen_testing {

using namespace session_testing;

// The window sizes screens are checked at: the usual desktop and the smallest supported.
inline constexpr QSize kWideWindow{1440, 1024};
inline constexpr QSize kSmallWindow{800, 600};

struct Toast
{
    AppNotifType kind;
    QString message;
    bool operator==(const Toast&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Toast& toast)
{
    return out << int(toast.kind) << ": " << toast.message.toStdString();
}

// The rights of a staff member or admin for one permission module.
struct ModuleRights
{
    QString module;
    bool view = true;
    bool add = true;
    bool edit = true;
    bool del = true;
};

// Stands in for the window's toast host and records every toast that is shown, in order, also
// those a newer toast pushes off the notifier's short list.
class ToastRecorder
{
public:
    ToastRecorder();
    ~ToastRecorder();
    ToastRecorder(const ToastRecorder&) = delete;
    ToastRecorder& operator=(const ToastRecorder&) = delete;

    QList<Toast> toasts() const { return m_toasts; }
    // Forgets the toasts recorded and those on the notifier's list.
    void forget();

private:
    void record();

    QObject m_overlay;
    QList<qint64> m_seen;
    QList<Toast> m_toasts;
};

class ScreenTest : public UserProviderTestBase
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs in a user of `role`: the owner, or a sub-user of the owner with `rights` (modules
    // left out are not granted). Answers the user's local id.
    qint64 signIn(const QString& role = QStringLiteral("owner"), const QList<ModuleRights>& rights = {});

    // Builds a navigator over `routes` in a window of `size` and pushes `route`, as the side menu
    // does, then settles. Answers the screen shown.
    QWidget* openRoute(const QString& route, const QList<Navigator::Route>& routes, QSize size = kWideWindow);
    // A route whose screen is a plain widget named like the route, for where a screen leads.
    static Navigator::Route placeholderRoute(const QString& name);

    Navigator* navigator() const { return m_navigator; }
    QWidget* currentScreen() const;

    // Lets queued work run (deferred writes, deleted widgets).
    static void settle();

    // The first widget of type T (named `name`, when given) that is visible on the current
    // screen, after settling.
    template <typename T> T* find(const QString& name = {}) const
    {
        const QList<T*> shown = findAll<T>(name);
        return shown.isEmpty() ? nullptr : shown.first();
    }
    template <typename T> QList<T*> findAll(const QString& name = {}) const
    {
        settle();
        QList<T*> shown;
        QWidget* top = currentScreen();
        if (!top)
            return shown;
        const QList<T*> all = name.isEmpty() ? top->findChildren<T*>() : top->findChildren<T*>(name);
        for (T* widget : all) {
            if (widget->isVisibleTo(top))
                shown << widget;
        }
        return shown;
    }

    // The first window of type T (a dialog) that is shown, after settling; none when none is.
    template <typename T> static T* shownWindow()
    {
        settle();
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* found = qobject_cast<T*>(widget); found && found->isVisible())
                return found;
        }
        return nullptr;
    }

    // Input as a user gives it.
    static void click(QAbstractButton* button);
    // Types `text` (lines separated by line breaks) into the field in place of what it holds.
    static void retype(QWidget* field, const QString& text);
    // Picks `choice` in the drop-down with the keyboard.
    static void choose(QComboBox* box, const QString& choice);

    QList<Toast> toasts() const { return m_toasts ? m_toasts->toasts() : QList<Toast>(); }
    std::optional<Toast> lastToast() const;
    // Forgets the toasts shown so far and moves the clock past the repeat window, so the same
    // toast may show again at once.
    void forgetToasts();

    TestAppContext app;

private:
    std::unique_ptr<ToastRecorder> m_toasts;
    std::unique_ptr<QStackedWidget> m_stack;
    Navigator* m_navigator = nullptr;
};

} // namespace screen_testing
