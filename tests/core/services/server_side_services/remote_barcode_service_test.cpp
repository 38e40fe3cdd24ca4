/*
 * Drives the bulk create and delete calls for barcodes against a scripted fake server, checking
 * both the request sent and the result handed back. A table pairs each call with its method, path,
 * success status and failure message, and the first four tests run shared checks over that table.
 * The remaining tests script their own replies to examine the JSON body, the ways a bulk reply
 * becomes ids or an error, and the path used by delete.
 */
#include "core/services/server_side_services/remote_barcode_service.h"

#include "support/remote_service_cases.h"

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;

GeneratedBarcode sampleBarcode(qint64 productId, const QString& value, qint64 sequence)
{
    GeneratedBarcode barcode;
    // Gives local ids 101 and 102 for sequences 1 and 2, well apart from the 7 and 8 in the
    // scripted replies, so a local id returned by mistake can't pass for a server id.
    barcode.id = 100 + sequence;
    barcode.serverId = std::nullopt;
    barcode.productId = productId;
    barcode.productName = "Green tea";
    barcode.sku = "TEA-01";
    barcode.barcodeValue = value;
    barcode.barcodeFormat = "EAN13";
    barcode.price = 249.5;
    barcode.companyName = "Corner Shop";
    barcode.sequenceNumber = sequence;
    barcode.quantity = 3;
    barcode.paperSize = "A4";
    barcode.generatedAt = "2025-03-01T14:05:09.120";
    barcode.isSynced = 0;
    return barcode;
}

// The two records differ in product id, barcode value and sequence number, so swapped or repeated
// records show up in the sent body.
QList<GeneratedBarcode> twoBarcodes()
{
    return {sampleBarcode(21, "4006381333931", 1), sampleBarcode(22, "4006381333948", 2)};
}

// Each call sits in a lambda, so building the table sends nothing; the request starts when a check
// invokes it. Keep the order: the refusal test picks bulk create as entry 0 and delete as entry 1.
std::vector<Operation> operations()
{
    return {
        {"bulkCreateBarcodes", "POST", "/api/v1/barcodes/bulk", R"({"ids": [7, 8]})",
         [] { return noResult(RemoteBarcodeService::bulkCreateBarcodes(twoBarcodes(), kToken)); }, "",
         "Failed to bulk sync barcodes", true, expectJsonBody, 201, kNoStatusLine},
        {"deleteBarcode", "DELETE", "/api/v1/barcodes/7", "{}",
         [] { return noResult(RemoteBarcodeService::deleteBarcode(7, kToken)); }, "", "Failed to delete barcode", false,
         expectJsonHeaderOnly, 200, "DELETE STATUS: "},
    };
}

TEST(RemoteBarcodeServiceTest, EveryOperationSendsItsRequestAndWritesItsLine)
{
    for (const auto& operation : operations())
        expectSuccess(operation);
}

TEST(RemoteBarcodeServiceTest, RefusalsFailWithTheOperationsMessage)
{
    for (const auto& operation : operations()) {
        // One refusal carries JSON with its own message and the other an HTML page; the expected
        // failure text comes from the table in both cases.
        expectRefusal(operation, 401, R"({"message":"Unauthenticated."})");
        expectRefusal(operation, 500, "<html>upstream down</html>");
    }
    // Each operation has one success status: the other of 200 and 201 is a refusal.
    const auto all = operations();
    expectRefusal(all.at(0), 200, R"({"ids":[7,8]})");
    expectRefusal(all.at(1), 201, R"({"deleted":true})");
}

TEST(RemoteBarcodeServiceTest, ASuccessThatIsNotJsonFailsWhereTheReplyIsRead)
{
    // What a non-JSON success leads to depends on the operation: bulk create has to decode ids and
    // throws, while delete still answers true for an HTML page with status 200.
    for (const auto& operation : operations())
        expectNonJsonSuccess(operation);
}

TEST(RemoteBarcodeServiceTest, NoReplyInTimeIsATimeOut)
{
    for (const auto& operation : operations())
        expectTimeout(operation);
}

TEST(RemoteBarcodeServiceTest, BulkSendsEveryRecordInOrderAndPairsTheIds)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/barcodes/bulk", 201, R"({"ids": [7, 8]})");
    const QList<qint64> ids = await(RemoteBarcodeService::bulkCreateBarcodes(twoBarcodes(), kToken));
    EXPECT_EQ(ids, (QList<qint64>{7, 8}));

    const QJsonObject body = sentBody(fake.service().lastRequest());
    // Comparing the whole key list means an extra top-level member fails the test too.
    EXPECT_EQ(body.keys(), QStringList({"barcodes"}));
    const QJsonArray sent = body.value("barcodes").toArray();
    // Stops here on a wrong count, because the lines below index entries 0 and 1.
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject first = sent.at(0).toObject();
    // Compares the complete object, so a missing, renamed or additional field fails, not just a
    // wrong value.
    EXPECT_EQ(first, QJsonObject::fromVariantMap({
                         {"productId", 21},
                         {"productName", "Green tea"},
                         {"sku", "TEA-01"},
                         {"barcodeValue", "4006381333931"},
                         {"barcodeFormat", "EAN13"},
                         {"price", 249.5},
                         {"companyName", "Corner Shop"},
                         {"sequenceNumber", 1},
                         {"quantity", 3},
                         {"paperSize", "A4"},
                         {"generatedAt", "2025-03-01T14:05:09.120"},
                     }));
    // No ids and no sync flag travel.
    for (const char* local : {"id", "serverId", "isSynced"})
        EXPECT_FALSE(first.contains(local)) << local;
    // Only the fields that vary between the samples are checked here; the rest come from the same
    // constants as the first record.
    EXPECT_EQ(sent.at(1).toObject().value("productId").toInteger(), 22);
    EXPECT_EQ(sent.at(1).toObject().value("barcodeValue").toString(), "4006381333948");
    EXPECT_EQ(sent.at(1).toObject().value("sequenceNumber").toInteger(), 2);
}

// Each row ends in one of three ways: ids, a PosError with a given message, or a JsonDecodeError.
// An empty message with decodeError false marks a row that must succeed.
TEST(RemoteBarcodeServiceTest, BulkRepliesAndWhatTheyGive)
{
    struct Case
    {
        const char* name;
        int status;
        QByteArray body;
        QList<qint64> ids; // when it succeeds
        QString message;   // the PosError's message, when it fails so
        bool decodeError;  // when it fails with the decoder's error
    };
    // Missing or null ids give "Server did not return IDs", whereas ids of the wrong type are a
    // decoding error, even if just one element is bad. The large id is 2^53 + 1, which a double
    // can't hold: parsing through one would yield 9007199254740992 and fail the row.
    const std::vector<Case> cases = {
        {"201 with ids", 201, R"({"ids": [7, 8]})", {7, 8}, {}, false},
        {"201 keeps the reply's order", 201, R"({"ids": [8, 7]})", {8, 7}, {}, false},
        {"201 with other members", 201, R"({"success": true, "ids": [7, 8], "count": 2})", {7, 8}, {}, false},
        {"201 with large ids", 201, R"({"ids": [9007199254740993, 8]})", {9007199254740993, 8}, {}, false},
        {"200 with ids", 200, R"({"ids": [7, 8]})", {}, "Failed to bulk sync barcodes", false},
        {"422", 422, R"({"message": "invalid"})", {}, "Failed to bulk sync barcodes", false},
        {"201 without ids", 201, R"({"success": true})", {}, "Server did not return IDs", false},
        {"201 with null ids", 201, R"({"ids": null})", {}, "Server did not return IDs", false},
        {"201 with a text id", 201, R"({"ids": [7, "8"]})", {}, {}, true},
        {"201 with a fractional id", 201, R"({"ids": [7, 8.5]})", {}, {}, true},
        {"201 with ids that are not a list", 201, R"({"ids": 7})", {}, {}, true},
        {"201 with a list reply", 201, R"([7, 8])", {}, {}, true},
        {"201 with an html page", 201, "<html>ok</html>", {}, {}, true},
    };
    FakeVendorScope fake;
    for (const Case& c : cases) {
        fake.service().script("POST", "/api/v1/barcodes/bulk", c.status, c.body);
        try {
            const QList<qint64> ids = await(RemoteBarcodeService::bulkCreateBarcodes(twoBarcodes(), kToken));
            // Reached only when nothing was thrown, so a row that expects either kind of failure
            // is reported here.
            EXPECT_TRUE(c.message.isEmpty() && !c.decodeError) << c.name << ": no failure";
            EXPECT_EQ(ids, c.ids) << c.name;
        } catch (const PosError& error) {
            // The text is the message behind an "Exception: " prefix. Success and decode rows have
            // an empty message, so a PosError that carries a message fails them.
            EXPECT_EQ(error.text(), "Exception: " + c.message) << c.name;
        } catch (const JsonDecodeError&) {
            EXPECT_TRUE(c.decodeError) << c.name << ": unexpected decode error";
        }
    }
}

TEST(RemoteBarcodeServiceTest, DeleteAddressesTheServerIdAndAnswersTrue)
{
    FakeVendorScope fake;
    // The HTML body shows that delete goes by the status alone and doesn't need a JSON reply.
    fake.service().script("DELETE", "/api/v1/barcodes/15", 200, "<html>ok</html>");
    EXPECT_TRUE(await(RemoteBarcodeService::deleteBarcode(15, kToken)));
    EXPECT_EQ(fake.service().lastRequest().path, "/api/v1/barcodes/15");
}

} // namespace
