#pragma once

#include "core/services/local_shift_service.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/gui/screen_harness.h"
#include "gui/theme/scaler.h"

#include <QTest>

#include <memory>

// The cash drawer's screens and dialogs as a test meets them: the screen harness with the device
// offline (nothing reaches the server unless a test says so) and the shift and order stores ready.
namespace drawer_testing {

using namespace screen_testing;

class DrawerTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        network.report({QStringLiteral("none")});
        await(LocalShiftService::instance().init());
        await(OrderService::instance().init());
    }
};

// A dialog's test: the harness with a plain window of one of the two sizes to open dialogs over.
class DialogTest : public DrawerTest
{
protected:
    void SetUp() override
    {
        DrawerTest::SetUp();
        resizeWindow(kWideWindow);
    }

    void TearDown() override
    {
        window.reset();
        DrawerTest::TearDown();
    }

    void resizeWindow(QSize size)
    {
        Scaler::instance().setWindowSize(size);
        window = std::make_unique<QWidget>();
        window->resize(size);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The dialog of that type once it shows over the window.
    template <typename Dialog> Dialog* shown()
    {
        Dialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            dialog = window->findChild<Dialog*>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    }

    // Whether the dialog of that type is gone (deleted) from over the window.
    template <typename Dialog> bool gone()
    {
        return QTest::qWaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return window->findChild<Dialog*>() == nullptr;
        });
    }

    bool toastShown(const Toast& toast)
    {
        return QTest::qWaitFor([&] { return lastToast() == toast; });
    }

    std::unique_ptr<QWidget> window;
};

} // namespace drawer_testing
