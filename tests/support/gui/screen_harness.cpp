/*
 * Drives real screens through a navigator with simulated input and records the toasts they raise.
 * Set-up prepares the base fixture, style and scale before it attaches the toast recorder. A test
 * then usually signs in, opens a route, and finds and operates widgets. Tear-down removes the
 * screens first, while the services under them still exist.
 */
#include "support/gui/screen_harness.h"

#include "core/models/user_roles.h"
#include "core/services/local_permission_service.h"
#include "gui/theme/scaler.h"
#include "gui/theme/style_sheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace screen_testing {

ToastRecorder::ToastRecorder()
{
    AppNotifier& notifier = AppNotifier::instance();
    notifier.attachOverlay(&m_overlay);
    // Using the overlay as context ends the connection when this recorder's overlay is destroyed.
    QObject::connect(&notifier, &AppNotifier::changed, &m_overlay, [this] { record(); });
}

ToastRecorder::~ToastRecorder()
{
    AppNotifier::instance().detachOverlay(&m_overlay);
}

void ToastRecorder::record()
{
    // Each change hands over the whole current list, so keys already seen are skipped; without
    // that, a toast still showing would be recorded again at every change.
    for (const AppNotifier::ToastModel& toast : AppNotifier::instance().toasts()) {
        if (m_seen.contains(toast.key))
            continue;
        m_seen << toast.key;
        m_toasts << Toast{toast.kind, toast.message};
    }
}

void ToastRecorder::forget()
{
    // Detaching drops the notifier's list; attaching again takes new toasts.
    AppNotifier::instance().detachOverlay(&m_overlay);
    AppNotifier::instance().attachOverlay(&m_overlay);
    m_toasts.clear();
}

void ScreenTest::SetUp()
{
    UserProviderTestBase::SetUp();
    StyleSheet::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    Scaler::instance().setWindowSize(kWideWindow);
    m_toasts = std::make_unique<ToastRecorder>();
}

void ScreenTest::TearDown()
{
    m_stack.reset();
    m_navigator = nullptr;
    // Widgets deleted with deleteLater() must go now, before the base fixture is taken down.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_toasts.reset();
    UserProviderTestBase::TearDown();
}

qint64 ScreenTest::signIn(const QString& role, const QList<ModuleRights>& rights)
{
    // The owner is seeded for every role, because a sub-user is created with the owner's id.
    const qint64 ownerId = seedUser(makeUser("ann@shop.pk", QStringLiteral("ann"), "secret-1", userRoles::owner));
    qint64 userId = ownerId;
    if (role != userRoles::owner) {
        userId = seedUser(makeUser("sam@shop.pk", QStringLiteral("sam"), "secret-2", role, ownerId));
        QList<UserPermission> rows;
        for (const ModuleRights& right : rights)
            rows << permission(userId, right.module, right.view, right.add, right.edit, right.del);
        if (!rows.isEmpty())
            await(LocalPermissionService::instance().addPermissionsBulk(rows));
    }
    // The session is stored before init() so that the user holder can pick up this user.
    storeSession(userId);
    await(app.context.users().init());
    EXPECT_TRUE(app.context.users().currentUser().has_value());
    return userId;
}

QWidget* ScreenTest::openRoute(const QString& route, const QList<Navigator::Route>& routes, QSize size)
{
    m_stack.reset();
    m_stack = std::make_unique<QStackedWidget>();
    m_navigator = new Navigator(m_stack.get(), routes);
    // The scale is set before the push, so the screen is built for the size it will be shown at.
    Scaler::instance().setWindowSize(size);
    m_stack->resize(size);
    EXPECT_TRUE(m_navigator->pushNamed(route)) << route.toStdString();
    m_stack->show();
    settle();
    return currentScreen();
}

Navigator::Route ScreenTest::placeholderRoute(const QString& name)
{
    return {name, [name] {
                auto* screen = new QWidget;
                screen->setObjectName(name);
                return screen;
            }};
}

QWidget* ScreenTest::currentScreen() const
{
    return m_navigator ? m_navigator->currentScreen() : nullptr;
}

void ScreenTest::settle()
{
    // Handling one event can queue another, hence several rounds. Deferred deletes are sent
    // explicitly because processEvents() alone does not carry them out when no event loop is
    // running.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void ScreenTest::click(QAbstractButton* button)
{
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

void ScreenTest::retype(QWidget* field, const QString& text)
{
    ASSERT_NE(field, nullptr);
    field->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->selectAll();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(field))
        plain->selectAll();
    // Removes the selected old content, so an empty text simply clears the field.
    QTest::keyClick(field, Qt::Key_Backspace);
    // "a\n\nb" splits into three lines and is typed as a, Return, Return, b; the empty middle line
    // adds no characters of its own.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        if (index > 0)
            QTest::keyClick(field, Qt::Key_Return);
        if (!lines.at(index).isEmpty())
            QTest::keyClicks(field, lines.at(index));
    }
}

void ScreenTest::choose(QComboBox* box, const QString& choice)
{
    ASSERT_NE(box, nullptr);
    const int target = box->findText(choice);
    ASSERT_GE(target, 0) << choice.toStdString();
    box->setFocus();
    // Steps one key press at a time, so the box passes through the entries between: from index 1
    // to 3 it takes two Down presses, and a choice already current takes none.
    while (box->currentIndex() < target)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > target)
        QTest::keyClick(box, Qt::Key_Up);
}

std::optional<Toast> ScreenTest::lastToast() const
{
    const QList<Toast> shown = toasts();
    if (shown.isEmpty())
        return std::nullopt;
    return shown.last();
}

void ScreenTest::forgetToasts()
{
    // The recorder is absent before SetUp() and after TearDown().
    if (m_toasts)
        m_toasts->forget();
    clock.advanceMs(AppNotifier::repeatWindowMs + 1);
}

} // namespace screen_testing
