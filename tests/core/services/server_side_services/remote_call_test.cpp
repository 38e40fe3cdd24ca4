/*
 * Checks the helpers that turn a pending reply into an accepted reply, an exception or a boolean,
 * along with those for number text, image types and attachable pictures. The request tests script
 * a fake server first, then hand a GET task to the helper being tested.
 */
#include "core/models/number_text.h"
#include "core/platform/app_paths.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/remote_call.h"
#include "support/await.h"
#include "support/fake_vendor_service.h"
#include "support/remote_service_cases.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Takes the path without its prefix: get("/a") is answered by the script for "/api/v1/a".
QCoro::Task<RestReply> get(const char* path)
{
    return RestClient::instance().send("GET", QString::fromLatin1(path), std::nullopt, QString("t"));
}

TEST(RemoteCallTest, ExpectReturnsAcceptedRepliesAndThrowsTheMessageOtherwise)
{
    FakeVendorScope fake;
    fake.service().script("GET", "/api/v1/a", 201, R"({"id":1})");
    fake.service().script("GET", "/api/v1/b", 404, R"({"error":"gone"})");
    EXPECT_EQ(await(remote::expect(get("/a"), {200, 201}, "Failed to fetch a")).status, 201);
    try {
        await(remote::expect(get("/b"), {200}, "Failed to fetch b"));
        FAIL();
    } catch (const PosError& error) {
        EXPECT_EQ(error.text(), "Exception: Failed to fetch b");
    }
    try {
        // With an empty message, the error carries the reply's body instead.
        await(remote::expect(get("/b"), {200}, QString()));
        FAIL();
    } catch (const PosError& error) {
        EXPECT_EQ(error.message(), R"({"error":"gone"})");
    }
}

TEST(RemoteCallTest, BooleanResults)
{
    // The late reply has to overrun this limit for the timeout checks below to hold.
    FakeVendorScope fake(remote_cases::kTimeoutLimitMs);
    fake.service().script("GET", "/api/v1/ok", 200, "{}");
    fake.service().script("GET", "/api/v1/slow", remote_cases::late());
    EXPECT_TRUE(await(remote::succeeded(get("/ok"), 200)));
    // No script exists for this path; a reply with another status gives false, not an exception.
    EXPECT_FALSE(await(remote::succeeded(get("/missing"), 200)));
    EXPECT_THROW(await(remote::succeeded(get("/slow"), 200)), TimeoutError);
    // The same timeout that succeeded() lets through as an exception becomes false here.
    EXPECT_FALSE(await(remote::succeededOrFalse(get("/slow"), 200)));
}

TEST(RemoteCallTest, NumbersAsText)
{
    // Whole numbers keep one decimal, so 10 becomes "10.0", while 1234.56 gains no extra digits.
    const std::vector<std::pair<double, const char*>> cases = {
        {12.5, "12.5"}, {10, "10.0"}, {250, "250.0"}, {0, "0.0"}, {0.1, "0.1"}, {-3, "-3.0"}, {1234.56, "1234.56"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numbers::toText(value), text);
}

TEST(RemoteCallTest, MediaTypeByExtension)
{
    EXPECT_EQ(remote::imageMediaType("/x/tea.png"), "image/png");
    // The extension is matched without regard to case.
    EXPECT_EQ(remote::imageMediaType("/x/tea.JPG"), "image/jpeg");
    EXPECT_EQ(remote::imageMediaType("/x/tea.jpeg"), "image/jpeg");
    EXPECT_EQ(remote::imageMediaType("/x/tea.zzqq"), std::nullopt);
}

TEST(RemoteCallTest, OnlyOwnExistingFilesAreAttached)
{
    const QString own = remote_cases::writeOwnFile("pictures/tea.png", "x");
    ASSERT_FALSE(own.isEmpty());
    QTemporaryDir elsewhere;
    const QString outside = remote_cases::writeFile(elsewhere.filePath("secret.png"), "");
    // An empty path is refused anyway, so a failed write must stop the test before it makes the
    // check below meaningless.
    ASSERT_FALSE(outside.isEmpty());

    ASSERT_TRUE(remote::ownPicture(own).has_value());
    EXPECT_EQ(remote::ownPicture(own, QString("image/png"))->contentType, "image/png");
    // Covers an empty path, a server-style path, a URL, a missing file, a file in another folder
    // and a path that climbs out of the data folder through "..".
    for (const QString& refused : {QString(), QString("/uploads/tea.png"), QString("http://host/tea.png"),
                                   QDir(AppPaths::appDataDir()).filePath("missing.png"), outside,
                                   QDir(AppPaths::appDataDir()).filePath("../../../../etc/passwd")})
        EXPECT_FALSE(remote::ownPicture(refused).has_value()) << refused.toStdString();
}

} // namespace
