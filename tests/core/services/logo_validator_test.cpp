/*
 * Tests how LogoValidator turns raw bytes, a local path or a network address into image bytes, or
 * into an empty optional when the input is refused. The format check runs on byte arrays, the path
 * cases on files written under the test home directory, and the network cases against a
 * FakeVendorService that is scripted before the fetches. Refusal is expected as std::nullopt
 * rather than as an exception, so most checks compare whole optionals.
 */
#include "core/services/logo_validator.h"

#include "support/await.h"
#include "support/fake_vendor_service.h"
#include "support/test_environment.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Encodes a solid red image in memory. The format is named because a buffer has no file suffix
// from which QImage could choose one.
QByteArray pngBytes(int width = 8, int height = 8)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes the bytes under the test home directory and returns the full path. The local QFile closes
// on return, so the data is flushed before the validator opens the path.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(TestEnvironment::homeDir()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

TEST(LogoValidator, AcceptsOnlyPngJpegAndGifSignatures)
{
    // The shortest accepted row is GIF87a with six bytes; the three-byte JPEG row starts correctly
    // and is still refused for its length.
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"PNG", QByteArray::fromHex("89504E470D0A1A0A"), true},
        {"JPEG", QByteArray::fromHex("FFD8FFE000104A46"), true},
        {"GIF89a", QByteArray("GIF89a\x01\x00"), true},
        {"GIF87a", QByteArray("GIF87a"), true},
        {"a zip archive (PK)", QByteArray("PK\x03\x04rest"), false},
        {"JPEG signature alone: fewer than four bytes", QByteArray::fromHex("FFD8FF"), false},
        {"empty", QByteArray(), false},
        {"PNG signature shifted by one byte", QByteArray::fromHex("0089504E47"), false},
        {"a BMP", QByteArray("BM6\x00\x00\x00"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> result = LogoValidator::validateImageFormat(c.bytes);
        EXPECT_EQ(result.has_value(), c.accepted);
        if (result) {
            // Accepted bytes come back unchanged, not re-encoded.
            EXPECT_EQ(*result, c.bytes);
        }
    }
}

TEST(LogoValidator, ReadsLocalFilesAndNeverFails)
{
    const QByteArray png = pngBytes();
    const QString image = writeFile("logo.png", png);
    // The suffix says PNG but the content is text, so the refusal has to come from the bytes.
    const QString text = writeFile("notes.png", "just some words");
    const QString empty = writeFile("empty.jpg", QByteArray());

    EXPECT_EQ(await(LogoValidator::getValidImage(image)), png);
    EXPECT_EQ(await(LogoValidator::getValidImage(text)), std::nullopt);
    EXPECT_EQ(await(LogoValidator::getValidImage(empty)), std::nullopt);
    EXPECT_EQ(await(LogoValidator::getValidImage(image + ".missing")), std::nullopt);
    EXPECT_EQ(await(LogoValidator::getValidImage(TestEnvironment::homeDir())), std::nullopt); // a directory
    EXPECT_EQ(await(LogoValidator::getValidImage(QString())), std::nullopt);
    EXPECT_EQ(await(LogoValidator::getValidImage(std::nullopt)), std::nullopt);
}

TEST(LogoValidator, FetchesAnAddressWithinItsLimits)
{
    FakeVendorService server;
    const QByteArray png = pngBytes(40, 40);
    server.script("GET", "/logo.png", {200, png, 0, "image/png"});
    server.script("GET", "/missing.png", 404, "{}");
    server.script("GET", "/page.html", {200, "<html>not a logo</html>", 0, "text/html"});
    server.script("GET", "/empty.png", {200, QByteArray(), 0, "image/png"});
    server.script("GET", "/slow.png", {200, png, 1500, "image/png"});
    // Begins with a complete PNG, so the signature would pass and only the size can refuse it.
    server.script("GET", "/huge.png", {200, png + QByteArray(4000, 'x'), 0, "image/png"});
    const QString base = server.endpoint();
    // /slow.png answers after 1500 ms against a limit of 400, and /huge.png carries over 4000
    // bytes against 2000. The 40 by 40 image itself must stay within 2000 bytes for the accepted
    // row to hold.
    const LogoValidator::FetchLimits tight{.timeoutMs = 400, .maxBytes = 2000};

    const struct
    {
        const char* name;
        QString address;
        bool accepted;
    } cases[] = {
        {"an image", base + "/logo.png", true},
        {"404", base + "/missing.png", false},
        {"not an image", base + "/page.html", false},
        {"an empty body", base + "/empty.png", false},
        {"slower than the time limit", base + "/slow.png", false},
        {"larger than the size limit", base + "/huge.png", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> fetched = await(LogoValidator::fetchNetworkImage(QUrl(c.address), tight));
        EXPECT_EQ(fetched.has_value(), c.accepted);
        if (fetched) {
            EXPECT_EQ(*fetched, png);
        }
    }
    // The settings' path goes the same way.
    EXPECT_EQ(await(LogoValidator::getValidImage(base + "/logo.png")), png);
    EXPECT_EQ(await(LogoValidator::getValidImage(base + "/missing.png")), std::nullopt);
}

TEST(LogoValidator, PlainHttpIsRefusedBeyondThisMachine)
{
    FakeVendorService server;
    server.script("GET", "/logo.png", {200, pngBytes(), 0, "image/png"});
    // Nothing is requested: the address is refused before any connection.
    EXPECT_EQ(await(LogoValidator::getValidImage(QStringLiteral("http://logos.example.com/logo.png"))), std::nullopt);
    // The host is this machine, so here it is the scheme that is refused.
    EXPECT_EQ(await(LogoValidator::fetchNetworkImage(QUrl(QStringLiteral("ftp://127.0.0.1/logo.png")))), std::nullopt);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(LogoValidator::isNetworkAddress(QStringLiteral("https://cdn.example.com/a.png")));
    // Recognising an address is separate from being willing to fetch it: plain http to another
    // host counts as a network address, though getValidImage refuses one above.
    EXPECT_TRUE(LogoValidator::isNetworkAddress(QStringLiteral("http://cdn.example.com/a.png")));
    EXPECT_FALSE(LogoValidator::isNetworkAddress(QStringLiteral("/home/shop/logo.png")));
}

} // namespace
