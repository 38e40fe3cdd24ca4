/*
 * Follows an order after its sale, when a token is set and it is posted to a scripted vendor
 * service. The sale is stored before the post, so the answer decides only the sync mark and the
 * server id, never the sale itself. Each test creates the fake service with its own time limit,
 * scripts the answer, sells one tea and counts the posts. The later tests make sure that a sync
 * pass or a second send does not post the same order again.
 */
#include "core/models/order.h"
#include "core/providers/pos_provider.h"
#include "core/services/order_service.h"
#include "core/sync/order_sync.h"
#include "core/token_store.h"
#include "support/await.h"
#include "support/checkout_shop.h"
#include "support/fake_connectivity_source.h"
#include "support/fake_secret_store.h"
#include "support/fake_vendor_service.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace checkout_shop;

const QString kOrders = QStringLiteral("/api/v1/orders");

class PosUploadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The token has to be there before a sale, since without one nothing is posted.
        await(TokenStore::setToken(QStringLiteral("tok")));
        shop = seed();
        await(pos.loadProducts());
    }

    void addTea()
    {
        for (const Product& p : pos.allProducts()) {
            if (p.id == shop.tea) {
                EXPECT_EQ(pos.addToCart(p), std::nullopt);
            }
        }
    }

    // Sells one tea; the sale is stored whatever the post's outcome.
    std::optional<Order> sellTea()
    {
        addTea();
        return await(pos.placeOrder(kCashier));
    }

    // Reads the row from the database, so a test can check the stored mark apart from the one on
    // the order placeOrder returned.
    Order stored(qint64 id)
    {
        await(OrderService::instance().init());
        for (const Order& order : await(OrderService::instance().getAllOrders()))
            if (order.id == id)
                return order;
        throw std::runtime_error("no such order");
    }

    // Counts only POST requests to the orders path since the last clearRequests, so other calls to
    // the service don't disturb the figure.
    int posts()
    {
        int count = 0;
        for (const FakeVendorService::Request& request : fake->service().requests())
            count += request.method == QStringLiteral("POST") && request.path == kOrders ? 1 : 0;
        return count;
    }

    FakeSecretStore secrets;
    FakeConnectivitySource network{{QStringLiteral("wifi")}};
    // Empty until a test picks its time limit. Declared before the provider, so the service
    // outlives it.
    std::optional<FakeVendorScope> fake;
    Shop shop;
    PosProvider pos;
};

TEST_F(PosUploadTest, ThePostAfterASaleMarksTheOrderOnlyWhenTheServiceSaysSuccess)
{
    // A short limit, so the case of a service that never answers ends soon.
    fake.emplace(400);
    struct Case
    {
        const char* label;
        FakeVendorService::Answer answer;
        // Kept apart from the server id, because a success without an id still marks the order.
        bool synced;
        std::optional<qint64> serverId;
    };
    // Success needs both a good status and a true flag: the 500 answer says true and is still not
    // accepted. The id 52 of a refused order must not be stored. The last answer is delayed by
    // 3000, well past the limit of 400.
    const Case cases[] = {
        {"success and an id", {200, R"({"success": true, "id": 51})"}, true, 51},
        {"success false", {200, R"({"success": false, "id": 52})"}, false, std::nullopt},
        {"success without an id", {200, R"({"success": true, "message": "Order created"})"}, true, std::nullopt},
        {"a server error", {500, R"({"success": true})"}, false, std::nullopt},
        {"no answer within the limit", {200, R"({"success": true, "id": 53})", 3000}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        fake->service().clearRequests();
        fake->service().script(QStringLiteral("POST"), kOrders, c.answer);
        // placeOrder finishes only after the post has ended, so the returned order already carries
        // the outcome.
        const std::optional<Order> order = sellTea();
        ASSERT_TRUE(order) << c.label;
        EXPECT_EQ(order->isSynced, c.synced ? 1 : 0) << c.label;
        const Order row = stored(*order->id);
        EXPECT_EQ(row.isSynced, c.synced ? 1 : 0) << c.label;
        EXPECT_EQ(row.serverId, c.serverId) << c.label;
        ASSERT_EQ(posts(), 1) << c.label;
        EXPECT_EQ(fake->service().lastRequest().json().value(QStringLiteral("orderNumber")).toString(),
                  order->orderNumber)
            << c.label;
        // Whatever the service said, the sale is done.
        EXPECT_TRUE(pos.cartItems().isEmpty()) << c.label;
        EXPECT_EQ(pos.error(), std::nullopt) << c.label;
        // Leave only marked orders behind, so the next case's sale is the only one to send.
        if (!c.synced)
            await(OrderService::instance().updateSyncStatus(*order->id));
    }
}

TEST_F(PosUploadTest, APassDuringTheDelayedPostSendsTheOrderNoSecondTime)
{
    // The long limit keeps the held answer from timing out while the checks below run.
    fake.emplace(10000);
    fake->service().script(QStringLiteral("POST"), kOrders, 200, R"({"success": true})");
    fake->service().holdAnswers();
    addTea();
    auto placing = pos.placeOrder(kCashier);
    // Keeps the event loop running until the service has the request. Only then is the order
    // stored with its post still open, the state this test is about.
    ASSERT_TRUE(QTest::qWaitFor([this] { return posts() == 1; }, 10000));

    // The sale is stored and its post is waiting for the service: the pass leaves it alone, and a
    // second checkout meanwhile is refused without a change.
    await(pos.syncUnsyncedOrders());
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(pos.isPlacingOrder());
    EXPECT_EQ(await(pos.placeOrder(kCashier)), std::nullopt);
    // The cart is emptied only when the checkout ends, so the tea is still in it while the post
    // waits.
    EXPECT_EQ(pos.cartItems().size(), 1);

    fake->service().releaseAnswers();
    const std::optional<Order> order = await(std::move(placing));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->isSynced, 1);
    // The order is marked now, so this pass finds nothing to send and the count stays at 1.
    await(pos.syncUnsyncedOrders());
    EXPECT_EQ(posts(), 1);
}

TEST_F(PosUploadTest, AnOrderListedByAPassAndMarkedMeanwhileIsNotPostedAgain)
{
    fake.emplace(10000);
    // The refusal leaves the order unmarked, as a pass would have listed it.
    fake->service().script(QStringLiteral("POST"), kOrders, 200, R"({"success": false})");
    const std::optional<Order> order = sellTea();
    ASSERT_TRUE(order);
    ASSERT_EQ(order->isSynced, 0);
    // The row was listed while unsynchronised, then marked by another send before this one ran.
    await(OrderService::instance().init());
    // Only the row changes; the order held in memory still says 0. The send therefore has to look
    // at the row again and not rely on the copy it is given.
    await(OrderService::instance().updateSyncStatus(*order->id));
    // Drops the post made by the sale itself, so that any count above 0 comes from the send below.
    fake->service().clearRequests();
    EXPECT_FALSE(await(OrderSync::send(*order, QStringLiteral("tok"))));
    EXPECT_EQ(posts(), 0);
}

} // namespace
