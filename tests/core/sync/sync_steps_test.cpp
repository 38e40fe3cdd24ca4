/*
 * Pins the full list of standard sync steps by name and position, so adding, renaming or moving a
 * step fails here, and so does a step whose run holds no callable.
 */
#include "core/sync/sync_steps.h"

#include <gtest/gtest.h>

namespace {

TEST(SyncStepsTest, FamiliesRunInTheirFixedOrder)
{
    QStringList names;
    for (const SyncStep& step : SyncSteps::standard()) {
        names << step.name;
        EXPECT_TRUE(bool(step.run)) << step.name.toStdString();
    }
    EXPECT_EQ(names, QStringList({"products", "categories", "customers", "suppliers", "employees", "purchases",
                                  "orders", "shifts", "barcodes", "cash transactions", "digital accounts",
                                  "digital transactions", "sims", "sim packages", "users", "settings"}));
}

} // namespace
