/*
 * Checks that a service transaction turns into a map keyed by its member names, with no serverId
 * or isSynced, and that unset optional values come out as null.
 */
#include "core/models/service_transaction.h"

#include <gtest/gtest.h>

namespace {

TEST(ServiceTransactionTest, MapCarriesTheMemberNamesAndNoSyncColumns)
{
    ServiceTransaction load;
    load.simId = 3;
    load.amount = 500;
    load.packageId = 8;
    load.description = QStringLiteral("Easy Load");
    load.createdOn = QDateTime(QDate(2026, 3, 1), QTime(10, 0));

    const QVariantMap map = load.toMap();
    EXPECT_EQ(map.keys(),
              QStringList({"amount", "category", "createdOn", "description", "id", "packageId", "simId", "type"}));
    // The type and category were not set above, so these are the defaults of a new transaction.
    EXPECT_EQ(map.value("type").toString(), "debit");
    EXPECT_EQ(map.value("category").toString(), "load");
    EXPECT_TRUE(map.value("id").isNull());
    EXPECT_EQ(map.value("createdOn").toString(), "2026-03-01T10:00:00.000");

    load.packageId.reset();
    load.description.reset();
    EXPECT_TRUE(load.toMap().value("packageId").isNull());
    EXPECT_TRUE(load.toMap().value("description").isNull());
}

} // namespace
