/*
 * Exercises the server's lifecycle and its behaviour under parallel requests. The first test
 * drives a VendorServer directly, without the fixture's serving thread; the second sends requests
 * from several threads through the fixture.
 */
#include "stub_fixture.h"

#include <QJsonArray>

#include <set>
#include <thread>
#include <vector>

namespace {

class VendorServerTest : public StubFixture
{
};

TEST(VendorServerLifecycleTest, StopBeforeServingMakesServingReturn)
{
    TempDir dir;
    ServerConfig config;
    config.dataFile = dir.path() / "vendor.db";
    VendorServer server(config);
    // Binding comes first, so stop() acts on a server that already has a port but isn't serving
    // yet.
    ASSERT_GT(server.bind("127.0.0.1", 0), 0);

    server.stop();

    // Reaching the next line is the test: serving ends at once instead of waiting for requests forever.
    server.run();
    SUCCEED();
}

TEST_F(VendorServerTest, ConcurrentCreatesGetDistinctIds)
{
    const QString token = registerOwner("Ann Owner", "ann@shop.example", "ann");
    constexpr int threads = 8;
    constexpr int perThread = 10;
    // Each worker appends only to its own inner list, so no lock is needed.
    std::vector<std::vector<qint64>> ids(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const ApiReply reply =
                    postJson("/api/v1/finance/cash", {{"type", "cash_in"}, {"amount", t * 100 + i}}, token);
                // A failed request is recorded as -1, which the check for positive ids reports
                // after the join.
                ids[t].push_back(reply.status == 200 ? reply.object().value("id").toInteger() : -1);
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();

    std::set<qint64> distinct;
    for (const auto& list : ids) {
        for (qint64 id : list) {
            EXPECT_GT(id, 0);
            distinct.insert(id);
        }
    }
    // 8 threads with 10 requests each must give 80 different ids; a duplicate would shrink the
    // set.
    EXPECT_EQ(distinct.size(), std::size_t(threads * perThread));
    EXPECT_EQ(get("/api/v1/finance/cash", token).array().size(), threads * perThread);
}

} // namespace
