/*
 * Fixes the order, names and text forms of the service modes, and checks that each mode falls in
 * exactly one group: positions 0-1 are SIM loads, 2-3 digital transfers and 4-7 fixed services.
 */
#include "core/models/service_mode.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceModeTest, DeclarationOrderNamesAndGroups)
{
    const QStringList names = {"easyLoad", "packageLoad", "digitalCashIn", "digitalCashOut",
                               "bag",      "delivery",    "installation",  "repair"};
    const QList<ServiceMode>& modes = allServiceModes();
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(modes.size(), names.size());
    for (qsizetype i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(int(modes.at(i)), i);
        EXPECT_EQ(serviceModeName(modes.at(i)), names.at(i));
        EXPECT_EQ(isSimLoad(modes.at(i)), i < 2) << i;
        EXPECT_EQ(isDigitalTransfer(modes.at(i)), i == 2 || i == 3) << i;
        EXPECT_EQ(isFixedService(modes.at(i)), i >= 4) << i;
    }
    EXPECT_EQ(serviceModeText(ServiceMode::digitalCashIn), "ServiceMode.digitalCashIn");
    EXPECT_EQ(serviceModeText(ServiceMode::bag), "ServiceMode.bag");
}

} // namespace
