/*
 * Exercises the store for the shop's settings, which are edited in four sections but kept together
 * in one table row. A section save writes its own fields, creates the row if there is none, stamps
 * the time and marks the row unsynced; a fill from the server inserts a row that is already
 * synced. The tests drive these through the service and look at the table with raw SQL when NULLs,
 * row counts or odd stored values matter. They rely on the table being empty when a test begins.
 */
#include "core/models/date_text.h"
#include "core/models/row_readers.h"
#include "core/pos_error.h"
#include "core/services/database/database_service.h"
#include "core/services/local_settings_service.h"
#include "support/await.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

namespace {

// Sorted by id, so index 0 is the row that the service itself works on when there are several.
QList<QVariantMap> rawSettings()
{
    const DbHandle handle = await(DatabaseService::instance().database());
    return await(handle->run([](QSqlDatabase& connection) {
        return sql::select(connection, QStringLiteral("SELECT * FROM settings ORDER BY id"));
    }));
}

// Plants values that the saves do not produce, such as an old time stamp or a NULL sync state.
void execRaw(const QString& statement)
{
    const DbHandle handle = await(DatabaseService::instance().database());
    await(handle->run([statement](QSqlDatabase& connection) { sql::exec(connection, statement); }));
}

// Leaves id, serverId, updatedOn and isSynced unset, so the result can be compared directly with
// sectionsOf() of a stored row. The flags mix true and false, so a swapped pair of neighbouring
// columns would be noticed.
Settings fullSettings()
{
    Settings s;
    s.companyName = "Corner Store";
    s.logoPath = "/logos/logo_1.jpg";
    s.tagline = "Fresh every day";
    s.phone = "0300-1234567";
    s.whatsapp = "0300-7654321";
    s.email = "hello@corner.pk";
    s.website = "corner.pk";
    s.address = "12 Mall Road";
    s.ntn = "NTN-42";
    s.printerType = "80mm";
    s.showLogo = true;
    s.showAddress = false;
    s.showPhone = true;
    s.showTaxBreakdown = false;
    s.footerMessage = "Thank you!";
    s.currency = "PKR";
    s.currencyPosition = "before";
    s.taxPercent = 17.5;
    s.enableTax = true;
    s.rounding = "none";
    s.posPin = "9876";
    return s;
}

// The section fields of `s`, without the row's id, time stamp and sync state.
Settings sectionsOf(Settings s)
{
    // The parameter is a copy, so clearing these fields leaves the caller's settings intact.
    s.id.reset();
    s.serverId.reset();
    s.updatedOn.reset();
    s.isSynced.reset();
    return s;
}

class LocalSettingsServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { await(service.init()); }

    // Uses EXPECT because gtest's ASSERT macros need a function that returns void. On an empty
    // table the test is marked as failed but goes on with blank settings, which avoids
    // dereferencing an empty optional.
    Settings stored()
    {
        const auto read = await(service.getSettings());
        EXPECT_TRUE(read.has_value());
        return read.value_or(Settings());
    }

    LocalSettingsService& service = LocalSettingsService::instance();
};

// No row is a normal answer, given as an empty optional and not as an error.
TEST_F(LocalSettingsServiceTest, EmptyTableHasNoSettings)
{
    EXPECT_FALSE(await(service.getSettings()).has_value());
    EXPECT_FALSE(await(service.getUnsyncedSettings()).has_value());
}

// The full settings are passed in, but only the five tax fields may arrive in the new row; the
// other sections must stay empty.
TEST_F(LocalSettingsServiceTest, ASectionSaveOnAnEmptyTableCreatesTheRow)
{
    const QDateTime before = dates::now();
    await(service.saveTax(fullSettings()));

    const Settings read = stored();
    Settings expected;
    expected.currency = "PKR";
    expected.currencyPosition = "before";
    expected.taxPercent = 17.5;
    expected.enableTax = true;
    expected.rounding = "none";
    EXPECT_EQ(sectionsOf(read), expected);
    EXPECT_EQ(read.isSynced, 0);
    ASSERT_TRUE(read.updatedOn.has_value());
    // The stamp must lie between the moment before the save, with one millisecond of tolerance,
    // and the moment of this check.
    EXPECT_GE(*read.updatedOn, before.addMSecs(-1));
    EXPECT_LE(*read.updatedOn, dates::now());
    EXPECT_EQ(await(service.getUnsyncedSettings()), read);
}

// The sections together cover all the fields set by fullSettings(), so after four saves one row
// equals the full record.
TEST_F(LocalSettingsServiceTest, TheFourSectionsFillOneRow)
{
    const Settings all = fullSettings();
    await(service.saveBusiness(all));
    await(service.saveReceipt(all));
    await(service.saveTax(all));
    await(service.saveSecurity(all));
    EXPECT_EQ(rawSettings().size(), 1);
    EXPECT_EQ(sectionsOf(stored()), all);
}

// An unset field means "clear it", not "leave it as it was": the earlier tagline and showLogo
// become NULL. Callers therefore have to pass a section completely. Currency stays empty because
// the tax section was never saved.
TEST_F(LocalSettingsServiceTest, ASectionSaveWritesNothingAsNullAndLeavesOtherSections)
{
    await(service.saveBusiness(fullSettings()));
    await(service.saveReceipt(fullSettings()));

    Settings edited = fullSettings();
    edited.tagline.reset();
    edited.companyName = "Renamed Store";
    edited.footerMessage = "must not be written by the business save";
    await(service.saveBusiness(edited));
    Settings receipt = fullSettings();
    receipt.showLogo.reset();
    await(service.saveReceipt(receipt));

    const Settings read = stored();
    EXPECT_EQ(read.companyName, QString("Renamed Store"));
    EXPECT_FALSE(read.tagline.has_value());
    EXPECT_FALSE(read.showLogo.has_value()) << "nothing is written as NULL and reads back as nothing";
    EXPECT_EQ(read.footerMessage, QString("Thank you!"));
    EXPECT_TRUE(rawSettings().first().value("showLogo").isNull());
    EXPECT_FALSE(read.currency.has_value());
}

TEST_F(LocalSettingsServiceTest, EverySaveStampsTheTimeAndMarksTheRowUnsynced)
{
    await(service.saveSecurity(fullSettings()));
    // Moves the stamp far into the past, so the next save's time can be told from the first one
    // without waiting.
    execRaw("UPDATE settings SET updatedOn = '2020-01-01T00:00:00.000'");
    await(service.updateSyncStatus(*stored().id));
    EXPECT_EQ(stored().isSynced, 1);
    EXPECT_FALSE(await(service.getUnsyncedSettings()).has_value());

    // Saving identical values still counts as a change: the row gets a new time and goes back to
    // unsynced.
    await(service.saveSecurity(fullSettings())); // the same values again
    const Settings read = stored();
    EXPECT_EQ(read.isSynced, 0);
    EXPECT_GT(*read.updatedOn, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    EXPECT_EQ(read.posPin, QString("9876"));
}

// The record's id 77, server id 88, time from 2020 and isSynced 0 are all dropped. The row gets
// its own id, no server id, the present time and isSynced 1.
TEST_F(LocalSettingsServiceTest, ServerFillStoresTheSectionsSyncedWithItsOwnTime)
{
    Settings fromServer = fullSettings();
    fromServer.id = 77;
    fromServer.serverId = 88;
    fromServer.updatedOn = QDateTime(QDate(2020, 5, 5), QTime(5, 5));
    fromServer.isSynced = 0;
    const QDateTime before = dates::now();
    await(service.insertFullSettings(fromServer));

    const Settings read = stored();
    EXPECT_EQ(sectionsOf(read), fullSettings());
    EXPECT_NE(read.id, 77);
    EXPECT_FALSE(read.serverId.has_value());
    EXPECT_EQ(read.isSynced, 1);
    EXPECT_GE(*read.updatedOn, before.addMSecs(-1));
    EXPECT_FALSE(await(service.getUnsyncedSettings()).has_value());
}

// Each server fill adds a row, so two calls leave two. Saves and reads then keep to the one with
// the lowest id, and the second row's PIN stays NULL.
TEST_F(LocalSettingsServiceTest, OperationsUseTheFirstRow)
{
    Settings first;
    first.companyName = "First";
    Settings second;
    second.companyName = "Second";
    await(service.insertFullSettings(first));
    await(service.insertFullSettings(second));

    await(service.saveSecurity(fullSettings()));
    const QList<QVariantMap> raw = rawSettings();
    ASSERT_EQ(raw.size(), 2);
    EXPECT_EQ(raw.at(0).value("posPin").toString(), "9876");
    EXPECT_TRUE(raw.at(1).value("posPin").isNull());
    EXPECT_EQ(stored().companyName, QString("First"));
}

// NULL is not the same as 0 here: such a row is not offered for syncing, though a normal read
// returns it with isSynced unset.
TEST_F(LocalSettingsServiceTest, UnsyncedReadSkipsANullSyncState)
{
    execRaw("INSERT INTO settings (companyName, isSynced) VALUES ('no state', NULL)");
    EXPECT_FALSE(await(service.getUnsyncedSettings()).has_value());
    EXPECT_EQ(stored().companyName, QString("no state"));
    EXPECT_FALSE(stored().isSynced.has_value());
}

TEST_F(LocalSettingsServiceTest, SavesThatMeetOnAnEmptyTableCreateOneRow)
{
    // Both saves are under way before either finishes.
    auto business = service.saveBusiness(fullSettings());
    auto tax = service.saveTax(fullSettings());
    // Awaited only after both saves were started. If looking for the row and creating it could
    // interleave between them, each save might insert its own and the count would be 2.
    await(std::move(business));
    await(std::move(tax));
    EXPECT_EQ(rawSettings().size(), 1);
    const Settings read = stored();
    EXPECT_EQ(read.companyName, QString("Corner Store"));
    EXPECT_EQ(read.taxPercent, 17.5);
}

// A time that cannot be parsed is an error for the whole read; it is not passed off as a missing
// time.
TEST_F(LocalSettingsServiceTest, ARowWithABadTimeStampFailsTheRead)
{
    execRaw("INSERT INTO settings (updatedOn, isSynced) VALUES ('last tuesday', 0)");
    EXPECT_THROW(await(service.getSettings()), rows::ReadError);
}

TEST_F(LocalSettingsServiceTest, ThePinNeverReachesTheLog)
{
    // Has to exist before the first save, so that it catches whatever the save, the server fill
    // and the read write to the log.
    LogCapture log;
    await(service.saveSecurity(fullSettings()));
    await(service.insertFullSettings(fullSettings()));
    await(service.getSettings());
    EXPECT_FALSE(log.contains("9876")) << log.lines().join('\n').toStdString();
}

// Unlike the SIM service, this one does need init() first. A plain TEST is used because the
// fixture's SetUp would call it, and the database error must reach the caller with its type
// unchanged.
TEST(LocalSettingsServiceBeforeInitTest, FailuresAreNotWrapped)
{
    LocalSettingsService& service = LocalSettingsService::instance();
    EXPECT_THROW(await(service.getSettings()), sql::SqlError);
    EXPECT_THROW(await(service.saveBusiness(fullSettings())), sql::SqlError);
    EXPECT_THROW(await(service.insertFullSettings(fullSettings())), sql::SqlError);
    EXPECT_THROW(await(service.getUnsyncedSettings()), sql::SqlError);
    EXPECT_THROW(await(service.updateSyncStatus(1)), sql::SqlError);
}

} // namespace
