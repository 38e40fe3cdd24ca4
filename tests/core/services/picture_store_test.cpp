/*
 * Checks how a picture picked by the user becomes the application's own copy: the file is decoded
 * to find its real format, copied byte for byte into the pictures folder, and the new path is
 * answered through a future. A file that can't be used ends in a PosError instead. The stored name
 * carries the current milliseconds, so the fixture installs a manual clock to make it predictable.
 */
#include "core/services/picture_store.h"

#include "core/platform/app_paths.h"
#include "core/pos_error.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/remote_product_service.h"
#include "support/await.h"
#include "support/manual_clock.h"
#include "support/test_environment.h"
#include "support/test_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 5, 4), QTime(9, 15, 30), Qt::UTC);

class PictureStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { Clock::install(&clock); }
    // The clock is a member of the fixture, so it is taken out of use before it is destroyed.
    void TearDown() override { Clock::install(nullptr); }

    // Draws a small picture in memory and encodes it, so the tests need no sample files.
    static QByteArray encoded(const char* format)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format));
        return bytes;
    }

    ManualClock clock{kNow};
};

TEST_F(PictureStoreTest, APictureIsCopiedUnchangedIntoTheApplicationDataUnderItsFormatsExtension)
{
    const struct
    {
        const char* format;
        const char* pickedName; // the picked name's extension may lie or be missing
        const char* extension;
        const char* mediaType;
    } cases[] = {
        {"PNG", "shelf.png", "png", "image/png"},
        {"JPEG", "IMG_0042.JPG", "jpg", "image/jpeg"},
        {"BMP", "scan", "bmp", "image/bmp"},
        {"PNG", "photo.jpg", "png", "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pickedName);
        // Gives each case its own time stamp. Without it both PNG cases would ask for the same
        // name, and the exact name expected below would no longer hold.
        clock.advanceMs(1);
        const QByteArray bytes = encoded(c.format);
        const QString picked = testFiles::write(QString::fromUtf8(c.pickedName), bytes);

        const QString stored = await(PictureStore::storePickedPicture(picked));

        EXPECT_EQ(stored, QDir(QDir(AppPaths::appDataDir()).filePath("pictures"))
                              .filePath(QStringLiteral("picture_%1.%2").arg(clock.nowMs()).arg(c.extension)));
        EXPECT_EQ(testFiles::read(stored), bytes);
        EXPECT_TRUE(QFileInfo::exists(picked));
        EXPECT_EQ(QFileInfo(stored).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
        // The copy is the installation's own: a product push attaches it with its media type.
        const std::optional<FilePart> part = remote::ownPicture(stored, RemoteProductService::imageMediaType(stored));
        ASSERT_TRUE(part.has_value());
        EXPECT_EQ(part->path, QFileInfo(stored).canonicalFilePath());
        EXPECT_EQ(part->contentType, std::optional<QString>(QString::fromUtf8(c.mediaType)));
        // The picked original is not.
        EXPECT_FALSE(remote::ownPicture(picked).has_value());
    }
}

TEST_F(PictureStoreTest, AFileThatDoesNotDecodeOrIsMissingIsRefusedAndLeavesNothing)
{
    const QByteArray png = encoded("PNG");
    const QString cases[] = {
        testFiles::write("notes.png", "this is not a picture at all"),
        testFiles::write("cut.png", png.left(png.size() / 2)),
        testFiles::write("empty.jpg", {}),
        QDir(TestEnvironment::homeDir()).filePath("gone.png"),
    };
    for (const QString& picked : cases) {
        SCOPED_TRACE(picked.toStdString());
        EXPECT_THROW(await(PictureStore::storePickedPicture(picked)), PosError);
    }
    // An absent folder lists as empty too, so this holds whether or not the refused picks created
    // it.
    EXPECT_TRUE(QDir(PictureStore::picturesDir()).entryList(QDir::Files).isEmpty());
}

TEST_F(PictureStoreTest, EachPickGetsItsOwnFileWithinTheSameMillisecond)
{
    const QString picked = testFiles::write("shelf.png", encoded("PNG"));
    // The clock stands still between the two picks, so the time stamp alone can't keep their names
    // apart.
    const QString first = await(PictureStore::storePickedPicture(picked));
    const QString second = await(PictureStore::storePickedPicture(picked));
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_TRUE(QFileInfo::exists(second));
}

} // namespace
