/*
 * Checks the record rules that customers and suppliers share, and the one place where they part.
 * Rows built from a complete sample are changed in one column and read as both kinds of record;
 * other tests write records back to maps. Both refuse values of the wrong kind and treat only the
 * integer 1 as active, but a missing creation time throws for a customer and becomes the current
 * time for a supplier.
 */
#include "core/models/customer.h"
#include "core/models/date_text.h"
#include "core/models/supplier.h"

#include <gtest/gtest.h>

namespace {

// The milliseconds are part of the check: they must survive being written as text and read again.
const QDateTime made(QDate(2026, 3, 1), QTime(14, 5, 9, 120));

// A complete row as the table hands it back.
QVariantMap fullRow()
{
    return {
        {"id", qint64(4)},
        {"serverId", qint64(40)},
        {"firstName", QString("Ali")},
        {"lastName", QString("Khan")},
        {"email", QString("ali@shop.pk")},
        {"phone", QString("0300")},
        {"address", QString("Mall Road 1")},
        {"city", QString("Lahore")},
        {"state", QString("Punjab")},
        {"country", QString("Pakistan")},
        {"postalCode", QString("54000")},
        {"status", qint64(1)},
        {"imagePath", QString("/pictures/ali.png")},
        {"createdOn", dates::toIso(made)},
        {"isSynced", qint64(1)},
    };
}

// Works on a copy of the row, so calls can be nested inside an expression without touching a
// shared row.
QVariantMap with(QVariantMap row, const QString& key, const QVariant& value)
{
    row.insert(key, value);
    return row;
}

// Removes the key itself, which is a different case from a key that is present with an invalid
// value.
QVariantMap without(QVariantMap row, const QString& key)
{
    row.remove(key);
    return row;
}

TEST(PartyRecordTest, ReadsEveryFieldOfAFullRow)
{
    const Customer customer = Customer::fromMap(fullRow());
    EXPECT_EQ(customer.id, 4);
    EXPECT_EQ(customer.serverId, 40);
    EXPECT_EQ(customer.email, QString("ali@shop.pk"));
    EXPECT_TRUE(customer.status);
    EXPECT_EQ(customer.imagePath, QString("/pictures/ali.png"));
    EXPECT_EQ(customer.createdOn, made);
    EXPECT_EQ(customer.isSynced, 1);
    EXPECT_EQ(customer.toMap(), fullRow());

    // The supplier reads the same row to the same fields.
    const Supplier supplier = Supplier::fromMap(fullRow());
    // The casts to the common base compare just the shared fields, since the two records are of
    // different types.
    EXPECT_EQ(static_cast<const PartyRecord&>(supplier), static_cast<const PartyRecord&>(customer));
}

TEST(PartyRecordTest, NothingReadsAsTheFieldsDefault)
{
    // The creation time is left out of the list below, because blanking it would make the customer
    // read throw before any default could be checked.
    QVariantMap row = fullRow();
    for (const char* key : {"id", "serverId", "firstName", "lastName", "email", "phone", "address", "city", "state",
                            "country", "postalCode", "status", "imagePath", "isSynced"})
        row.insert(key, QVariant());

    const Customer customer = Customer::fromMap(row);
    EXPECT_EQ(customer.id, std::nullopt);
    EXPECT_EQ(customer.serverId, std::nullopt);
    EXPECT_EQ(customer.firstName, "");
    EXPECT_EQ(customer.postalCode, "");
    // A record read from the store never has a missing e-mail.
    EXPECT_EQ(customer.email, QString(""));
    EXPECT_FALSE(customer.status);
    // Unlike the texts above, a missing picture path stays without a value and does not become
    // empty text.
    EXPECT_EQ(customer.imagePath, std::nullopt);
    EXPECT_EQ(customer.isSynced, 0);
}

// One stored status value and whether the record should then count as active.
struct StatusCase
{
    const char* label;
    QVariant value;
    bool active;
};

TEST(PartyRecordTest, ActiveOnlyForTheInteger1)
{
    // The value's kind matters as well as its size: the bool true and the text "1" are not
    // converted, and both read as inactive without an error.
    const std::vector<StatusCase> cases = {
        {"integer 1", qint64(1), true},  {"integer 0", qint64(0), false}, {"nothing", QVariant(), false},
        {"integer 2", qint64(2), false}, {"bool true", true, false},      {"text 1", QString("1"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Customer::fromMap(with(fullRow(), "status", c.value)).status, c.active) << c.label;
        EXPECT_EQ(Supplier::fromMap(with(fullRow(), "status", c.value)).status, c.active) << c.label;
    }
}

TEST(PartyRecordTest, CreationTimeRulesDifferBetweenTheFamilies)
{
    // Customers require the time; suppliers take the moment of reading when it is missing.
    EXPECT_THROW(Customer::fromMap(without(fullRow(), "createdOn")), std::exception);
    // A key with no value counts as missing, just like the removed key above.
    EXPECT_THROW(Customer::fromMap(with(fullRow(), "createdOn", QVariant())), std::exception);

    // Clock readings before and after the read enclose the time the supplier should have taken.
    const QDateTime before = dates::now();
    const Supplier supplier = Supplier::fromMap(without(fullRow(), "createdOn"));
    EXPECT_GE(supplier.createdOn, before);
    EXPECT_LE(supplier.createdOn, dates::now());
    EXPECT_EQ(supplier.createdOn.timeSpec(), Qt::LocalTime);

    // A present time that is not ISO-8601 text fails both.
    for (const QVariant& bad : {QVariant(QString("01/03/2026")), QVariant(qint64(1700000000))}) {
        // The supplier's fallback applies only when the time is missing. A value that is there but
        // unusable, such as 01/03/2026 or a plain number, throws and is not replaced by the
        // current time.
        EXPECT_THROW(Customer::fromMap(with(fullRow(), "createdOn", bad)), std::exception);
        EXPECT_THROW(Supplier::fromMap(with(fullRow(), "createdOn", bad)), std::exception);
    }
}

TEST(PartyRecordTest, RefusesValuesOfTheWrongKind)
{
    // These columns are not converted either: 40.5 is not cut down to 40 for the server id, and a
    // number is not turned into text for a name.
    const std::vector<std::pair<const char*, QVariant>> refused = {
        {"id", QString("4")}, {"serverId", 40.5},  {"firstName", qint64(7)},
        {"email", qint64(1)}, {"imagePath", true}, {"isSynced", QString("1")},
    };
    for (const auto& [key, value] : refused) {
        EXPECT_THROW(Customer::fromMap(with(fullRow(), key, value)), std::exception) << key;
        EXPECT_THROW(Supplier::fromMap(with(fullRow(), key, value)), std::exception) << key;
    }
}

TEST(PartyRecordTest, WritesNoEmailAsNull)
{
    Customer customer = Customer::fromMap(fullRow());
    // Two ways of having no e-mail are tried, an optional with no value and one that holds a null
    // QString. Both must end up as null in the map.
    for (const std::optional<QString>& none : {std::optional<QString>(), std::optional<QString>(QString())}) {
        customer.email = none;
        const QVariantMap map = customer.toMap();
        // Looking up an absent key also yields a null QVariant, so the check below would pass if
        // the column were left out. ASSERT_TRUE makes sure of the key first and ends the test if
        // it is missing.
        ASSERT_TRUE(map.contains("email"));
        EXPECT_TRUE(map.value("email").isNull());
    }
    // Anything else is written exactly as held: no trimming, no lower-casing.
    customer.email = QString(" Ali@Shop.pk ");
    EXPECT_EQ(customer.toMap().value("email").toString(), " Ali@Shop.pk ");
}

TEST(PartyRecordTest, WritesFlagsDatesAndMissingValues)
{
    // Only a name, a status and a time are set, so the remaining columns show what a new record
    // writes for values it doesn't have.
    Supplier supplier;
    supplier.firstName = "Metro";
    supplier.status = false;
    supplier.createdOn = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
    const QVariantMap map = supplier.toMap();
    // Unset fields still get an entry, so the map has all fifteen columns of the full row.
    EXPECT_EQ(map.size(), 15);
    EXPECT_TRUE(map.value("id").isNull());
    EXPECT_TRUE(map.value("serverId").isNull());
    EXPECT_TRUE(map.value("imagePath").isNull());
    EXPECT_EQ(map.value("status"), QVariant(0));
    // An empty required text is written as text (the database layer binds it as '', never NULL).
    EXPECT_EQ(map.value("lastName").typeId(), QMetaType::QString);
    // A null QVariant would also give empty text, which is why the type is checked before this
    // line.
    EXPECT_TRUE(map.value("lastName").toString().isEmpty());
    // The time was built as UTC, so the text ends in Z and the read below gives back the same
    // moment.
    EXPECT_EQ(map.value("createdOn").toString(), "2026-01-02T03:04:05.006Z");
    EXPECT_EQ(Supplier::fromMap(map).createdOn, supplier.createdOn);
}

TEST(PartyRecordTest, FullNameIsFirstSpaceLastAlways)
{
    // The parts are joined untrimmed with one space between them. " Ali " and "Khan" therefore
    // give two spaces in the middle, and an empty part leaves a space at that end.
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {"Ali", "Khan", "Ali Khan"},
        {"Metro Cash", "", "Metro Cash "},
        {"", "Khan", " Khan"},
        {" Ali ", "Khan", " Ali  Khan"},
    };
    for (const auto& [first, last, full] : cases) {
        Customer customer;
        customer.firstName = first;
        customer.lastName = last;
        EXPECT_EQ(customer.fullName(), full);
        Supplier supplier;
        supplier.firstName = first;
        supplier.lastName = last;
        EXPECT_EQ(supplier.fullName(), full);
    }
}

} // namespace
