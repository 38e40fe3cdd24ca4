/*
 * Checks how a picked logo becomes a file in the application's data folder. Each test writes a
 * picture or other file to the test home directory, passes its path to LogoStore::storePickedLogo,
 * and inspects the file at the path it answers. The cases follow the work done on the image:
 * turning it upright, narrowing it, laying it on white and saving it as JPEG, with a plain copy
 * when it cannot be decoded. A manual clock makes the time in the file name predictable.
 */
#include "core/services/logo_store.h"

#include "core/platform/app_paths.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/remote_call.h"
#include "support/await.h"
#include "support/log_capture.h"
#include "support/manual_clock.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 5, 4), QTime(9, 15, 30), Qt::UTC);

class LogoStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::install(&clock); }
    // The installed clock is a member of the fixture and dies with it, so the global pointer has
    // to be cleared first.
    void TearDown() override { Clock::install(nullptr); }

    // With a null format Qt picks the encoder from the file name's suffix. A second call with the
    // same name overwrites the earlier picture.
    static QString picture(const QString& name, const QImage& image, const char* format = nullptr)
    {
        const QString path = QDir(TestEnvironment::homeDir()).filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    static QImage solid(int width, int height, QColor colour)
    {
        // The format has an alpha channel, which the transparent fill needs.
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        return image;
    }

    ManualClock clock{kNow};
};

TEST_F(LogoStoreTest, AWideImageIsNarrowedTo600PixelsAndStoredAsAJpegOfTheApplication)
{
    const QString picked = picture("wide.png", solid(1200, 800, Qt::darkBlue));

    const QString stored = await(LogoStore::storePickedLogo(picked));

    const QString expectedDir = QDir(AppPaths::appDataDir()).filePath("logos");
    EXPECT_EQ(stored, QDir(expectedDir).filePath(QStringLiteral("logo_%1.jpg").arg(kNow.toMSecsSinceEpoch())));
    QImageReader reader(stored);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    // 1200 is halved to 600, so the height goes from 800 to 400.
    EXPECT_EQ(reader.size(), QSize(600, 400));
    EXPECT_TRUE(testFiles::read(stored).startsWith(QByteArray::fromHex("FFD8FF")));
    // Inside the application's data, so the business push may attach it.
    ASSERT_TRUE(remote::ownPicture(stored).has_value());
    EXPECT_EQ(remote::ownPicture(stored)->path, QFileInfo(stored).canonicalFilePath());
    EXPECT_TRUE(QFileInfo::exists(picked));
}

TEST_F(LogoStoreTest, SizesAtOrBelow600PixelsAreKeptAndHeightsFollowInProportion)
{
    const struct
    {
        QSize picked;
        QSize stored;
    } cases[] = {
        {{400, 300}, {400, 300}},
        {{600, 90}, {600, 90}},
        {{601, 1000}, {600, 998}},
        {{3000, 1}, {600, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picked.width()).arg(c.picked.height()).toStdString());
        const QString picked = picture("picked.png", solid(c.picked.width(), c.picked.height(), Qt::darkGreen));
        const QString stored = await(LogoStore::storePickedLogo(picked));
        EXPECT_EQ(QImageReader(stored).size(), c.stored);
    }
}

// JPEG has no transparency, so clear pixels need a background colour. The limits 245 and 20 leave
// room for JPEG's lossy colours, and both sampled points lie well away from the edge of the black
// square.
TEST_F(LogoStoreTest, TransparentPartsAreLaidOnWhite)
{
    QImage image = solid(100, 100, Qt::transparent);
    for (int x = 40; x < 60; ++x) {
        for (int y = 40; y < 60; ++y)
            image.setPixelColor(x, y, Qt::black);
    }
    const QString stored = await(LogoStore::storePickedLogo(picture("clear.png", image)));
    const QImage result(stored);
    const QColor corner = result.pixelColor(5, 5);
    EXPECT_GE(corner.red(), 245);
    EXPECT_GE(corner.green(), 245);
    EXPECT_GE(corner.blue(), 245);
    EXPECT_LE(result.pixelColor(50, 50).lightness(), 20);
}

TEST_F(LogoStoreTest, TheExifOrientationIsAppliedBeforeTheWidthIsChecked)
{
    QImageWriter writer(QDir(TestEnvironment::homeDir()).filePath("turned.jpg"), "jpeg");
    if (!writer.supportsOption(QImageIOHandler::ImageTransformation))
        GTEST_SKIP() << "this JPEG writer cannot record an orientation";
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(solid(1000, 500, Qt::darkRed)));

    const QString stored = await(LogoStore::storePickedLogo(writer.fileName()));
    // Upright it is 500 wide: it keeps its size.
    EXPECT_EQ(QImageReader(stored).size(), QSize(500, 1000));
}

// A failed decode does not fail the pick: the bytes are copied as they are. A .jpg name in the
// logo folder is therefore no proof that the content is a JPEG.
TEST_F(LogoStoreTest, AFileThatDoesNotDecodeIsCopiedUnchangedUnderAJpegName)
{
    LogCapture log;
    const QByteArray bytes("this is not a picture at all");
    const QString picked = testFiles::write("notes.txt", bytes);

    const QString stored = await(LogoStore::storePickedLogo(picked));

    EXPECT_TRUE(stored.endsWith(QStringLiteral(".jpg")));
    EXPECT_EQ(testFiles::read(stored), bytes);
    EXPECT_TRUE(log.contains(QStringLiteral("⚠️ Logo compress failed, copying original: ")));
}

TEST_F(LogoStoreTest, AMissingFileFailsAndEachPickGetsItsOwnFile)
{
    // Here there is nothing to copy either, so the fallback cannot help and the caller gets the
    // error.
    EXPECT_THROW(await(LogoStore::storePickedLogo(QDir(TestEnvironment::homeDir()).filePath("gone.png"))), PosError);

    const QString picked = picture("logo.png", solid(50, 50, Qt::yellow));
    const QString first = await(LogoStore::storePickedLogo(picked));
    // The test does not move the clock between the picks, so the time alone cannot keep the two
    // names apart.
    const QString second = await(LogoStore::storePickedLogo(picked));
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
    // Exactly two files also means that the failed pick left nothing behind.
    EXPECT_EQ(QDir(LogoStore::logosDir()).entryList(QDir::Files).size(), 2);
}

} // namespace
