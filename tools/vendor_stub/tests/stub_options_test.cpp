/*
 * Checks how command-line arguments become StubOptions: which listen addresses are accepted, which
 * defaults apply and which combinations are refused. The local parse() wrapper feeds argument
 * lists to StubOptions::parse, and a result without a value means refusal. Refusals are also
 * matched against part of their error text.
 */
#include "stub_options.h"

#include <gtest/gtest.h>

namespace {

std::optional<StubOptions> parse(std::vector<std::string> args, std::string* error = nullptr)
{
    std::string ignored;
    // Tests that don't look at the message may omit error; the parser still receives a valid
    // string to write to.
    return StubOptions::parse(args, error ? error : &ignored);
}

TEST(StubOptionsTest, AcceptsLoopbackAddresses)
{
    struct Case
    {
        std::string listen;
        std::string bindHost;
        std::string urlHost;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1:8080", "127.0.0.1", "127.0.0.1", 8080},
        {"127.0.0.1:0", "127.0.0.1", "127.0.0.1", 0},
        {"127.1.2.3:9", "127.1.2.3", "127.1.2.3", 9},
        {"localhost:7000", "127.0.0.1", "127.0.0.1", 7000},
        {"[::1]:65535", "::1", "[::1]", 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listen);
        const auto options = parse({"--listen", c.listen, "--data", "vendor.db"});
        // Ends the test here, since the lines below dereference the optional.
        ASSERT_TRUE(options);
        EXPECT_EQ(options->bindHost, c.bindHost);
        EXPECT_EQ(options->urlHost, c.urlHost);
        EXPECT_EQ(options->port, c.port);
        EXPECT_EQ(options->server.dataFile, std::filesystem::path("vendor.db"));
    }
}

TEST(StubOptionsTest, DefaultsAndOptionalSettings)
{
    const auto plain = parse({"--data", "vendor.db"});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->bindHost, "127.0.0.1");
    EXPECT_EQ(plain->port, 0);
    EXPECT_EQ(plain->server.updateOffer.version, QStringLiteral("1.0.0"));
    EXPECT_TRUE(plain->server.updateOffer.downloadUrl.isEmpty());
    EXPECT_FALSE(plain->server.updateOffer.forceUpdate);
    EXPECT_EQ(plain->server.tokenLifetimeSeconds, 86400);
    EXPECT_FALSE(plain->server.logRequests);

    // Mixes both spellings, "--listen=VALUE" and "--token-ttl VALUE", to show that either is
    // parsed.
    const auto full =
        parse({"--listen=127.0.0.1:5000", "--data=vendor.db", "--latest-version", "2.0.1", "--download-url",
               "https://dl.example/pos.exe", "--force-update", "--token-ttl", "60", "--verbose"});
    ASSERT_TRUE(full);
    EXPECT_EQ(full->port, 5000);
    EXPECT_EQ(full->server.updateOffer.version, QStringLiteral("2.0.1"));
    EXPECT_EQ(full->server.updateOffer.downloadUrl, QStringLiteral("https://dl.example/pos.exe"));
    EXPECT_TRUE(full->server.updateOffer.forceUpdate);
    EXPECT_EQ(full->server.tokenLifetimeSeconds, 60);
    EXPECT_TRUE(full->server.logRequests);

    // Help is accepted without --data, which is otherwise required.
    const auto help = parse({"--help"});
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->help);
}

TEST(StubOptionsTest, RefusesWhatItCannotServe)
{
    struct Case
    {
        std::vector<std::string> args;
        // A fragment of the expected message, so that a case can't pass by being refused for a
        // different reason.
        const char* errorPart;
    };
    const Case cases[] = {
        {{"--listen", "0.0.0.0:8080", "--data", "v.db"}, "only loopback"},
        {{"--listen", "192.168.1.20:8080", "--data", "v.db"}, "only loopback"},
        {{"--listen", "[::]:8080", "--data", "v.db"}, "only loopback"},
        {{"--listen", "shop.example:8080", "--data", "v.db"}, "only loopback"},
        {{"--listen", "127.0.0.1", "--data", "v.db"}, "HOST:PORT"},
        {{"--listen", "127.0.0.1:70000", "--data", "v.db"}, "HOST:PORT"},
        {{"--listen", "127.0.0.1:-1", "--data", "v.db"}, "HOST:PORT"},
        {{"--listen", "127.0.0.1:8080"}, "--data FILE is required"},
        {{"--data"}, "needs a value"},
        {{"--data", "v.db", "--port", "5"}, "unknown option --port"},
        {{"--data", "v.db", "--latest-version", "1.2.0"}, "go together"},
        {{"--data", "v.db", "--download-url", "https://dl.example/x"}, "go together"},
        {{"--data", "v.db", "--force-update"}, "--force-update needs"},
        {{"--data", "v.db", "--token-ttl", "0"}, "--token-ttl"},
        {{"--data", "v.db", "--token-ttl", "soon"}, "--token-ttl"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.args, &error)) << c.errorPart;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

} // namespace
