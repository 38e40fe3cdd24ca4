#pragma once

#include "core/services/local_shift_service.h"
#include "core/services/order_service.h"
#include "support/await.h"
#include "support/gui/screen_harness.h"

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

} // namespace drawer_testing
