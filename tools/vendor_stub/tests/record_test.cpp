/*
 * Exercises the stub's record families over HTTP: creating, listing, reading, updating and
 * deleting, the typing of values sent as text, uploaded pictures, bulk barcodes and the separation
 * of owners. The fixture registers an owner for each test, and requests carry that token unless a
 * test plays a second owner. Most tests follow the same path: send a request, take the id from the
 * reply, build the record's address with recordPath() and read the record back, so that the stored
 * state is checked as well as the answer. Refusals are followed by a look at the list or the
 * record to show that nothing changed.
 */
#include "stub_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <fstream>
#include <iterator>

namespace {

class RecordTest : public StubFixture
{
protected:
    void SetUp() override
    {
        StubFixture::SetUp();
        m_token = registerOwner("Ann Owner", "ann@shop.example", "ann");
    }

    // Reads a stored picture straight from the uploads folder, bypassing the server. Only the part
    // after the last slash is used, so /uploads/ab.png is looked up as ab.png. A file that cannot
    // be opened gives an empty string, which fails a comparison with the uploaded bytes.
    std::string fileAt(const QString& publicPath)
    {
        std::ifstream in(server().uploadsDir() / publicPath.section('/', -1).toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    QString m_token;
};

// A complete product form in which each value is text, as multipart fields are. Name and quantity
// vary so that an update can be told from the record it replaces; the other fields stay the same.
httplib::MultipartFormDataItems productForm(const QString& name, const QString& quantity)
{
    return StubFixture::textFields({{"name", name},
                                    {"sku", "SKU-1"},
                                    {"category", "Drinks"},
                                    {"brand", "Acme"},
                                    {"purchasePrice", "10.0"},
                                    {"salePrice", "12.5"},
                                    {"margin", "0"},
                                    {"unit", "pcs"},
                                    {"quantity", quantity},
                                    {"quantityAlert", "2"},
                                    {"productType", "product"},
                                    {"status", "1"},
                                    {"createdBy", "Ann"},
                                    {"description", ""},
                                    {"discountValue", "0"}});
}

// Turns a family and the id from a reply into an address: "products" and 7 give
// /api/v1/products/7. An id that is not a whole number becomes 0, so tests assert that the id is a
// number where that matters.
std::string recordPath(const char* family, const QJsonValue& id)
{
    return std::string("/api/v1/") + family + "/" + std::to_string(id.toInteger());
}

// Follows one product and its pictures from creation to deletion. The steps build on each other:
// the id and picture path taken from the first reply are used by the later requests, and the order
// of updates decides which picture should still exist.
TEST_F(RecordTest, ProductLivesThroughMultipartCreateUpdateAndDelete)
{
    httplib::MultipartFormDataItems form = productForm("Tea", "5");
    // The name tries to climb out of the uploads folder and ends in capitals. Of all this, the
    // stored path may keep just the extension, in lower case.
    form.push_back(imagePart("../../../outside/Evil.PNG", "picture-one"));

    const ApiReply created = postForm("/api/v1/products", form, m_token);

    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(created.object().value("success"), QJsonValue(true));
    const QJsonValue id = created.object().value("id");
    // QJsonValue holds numbers as the double type, so this accepts a numeric id and rejects one
    // sent as text.
    ASSERT_TRUE(id.isDouble());
    const QJsonObject product = created.object().value("data").toObject();
    EXPECT_EQ(product.value("id"), id);
    EXPECT_EQ(product.value("name").toString(), "Tea");
    // The form sent "10.0", "12.5", "5" and "1" as text; the reply must hold them as numbers.
    EXPECT_EQ(product.value("purchasePrice"), QJsonValue(10.0));
    EXPECT_EQ(product.value("salePrice"), QJsonValue(12.5));
    EXPECT_EQ(product.value("quantity"), QJsonValue(5));
    EXPECT_EQ(product.value("status"), QJsonValue(1));
    EXPECT_EQ(product.value("description").toString(), "");
    const QString picture = product.value("imagePath").toString();
    // The stored name is 32 hexadecimal digits plus the extension, with nothing left of the
    // client's own name.
    EXPECT_TRUE(QRegularExpression("^/uploads/[0-9a-f]{32}\\.png$").match(picture).hasMatch()) << picture.toStdString();
    // The same path is answered under both keys, image and imagePath.
    EXPECT_EQ(product.value("image").toString(), picture);
    EXPECT_EQ(fileAt(picture), "picture-one");
    // Walks the tree below the data file's folder. A regular file may lie directly in that folder
    // or directly in the uploads folder; one found elsewhere, such as in a new subfolder named by
    // the upload, fails.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFile().parent_path())) {
        if (entry.is_regular_file() && entry.path().parent_path() != server().uploadsDir()) {
            EXPECT_EQ(entry.path().parent_path(), dataFile().parent_path()) << entry.path();
        }
    }
    const ApiReply served = get(picture.toStdString(), m_token);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, "picture-one");

    const ApiReply listed = get("/api/v1/products", m_token);
    ASSERT_EQ(listed.array().size(), 1);
    // The create reply, the list and the single read must give the same object, so a field added
    // to one of them has to appear in the others too.
    EXPECT_EQ(listed.array()[0].toObject(), product);
    EXPECT_EQ(get(recordPath("products", id), m_token).object(), product);

    // A name made of a space counts as missing even in an update that sends no other field.
    // Comparing the whole record afterwards shows that no part of the refused change was kept.
    const ApiReply blanked = putForm(recordPath("products", id), textFields({{"name", " "}}), m_token);
    EXPECT_EQ(blanked.status, 422) << blanked.body;
    EXPECT_EQ(get(recordPath("products", id), m_token).object(), product);

    // Without a new file the picture stays; the changed fields are typed like at creation.
    const ApiReply updated = putForm(recordPath("products", id), productForm("Green Tea", "7"), m_token);
    ASSERT_EQ(updated.status, 200) << updated.body;
    EXPECT_EQ(updated.object().value("data").toObject().value("name").toString(), "Green Tea");
    EXPECT_EQ(updated.object().value("data").toObject().value("quantity"), QJsonValue(7));
    // The form carried no file part, which must not be taken as a wish to remove the picture.
    EXPECT_EQ(updated.object().value("data").toObject().value("imagePath").toString(), picture);

    httplib::MultipartFormDataItems withNewPicture = productForm("Green Tea", "7");
    withNewPicture.push_back(imagePart("tea.jpg", "picture-two"));
    const QString replaced = putForm(recordPath("products", id), withNewPicture, m_token)
                                 .object()
                                 .value("data")
                                 .toObject()
                                 .value("imagePath")
                                 .toString();
    // A new upload gets a new path instead of overwriting the old file, so the two paths must
    // differ and the old one must stop being served.
    EXPECT_NE(replaced, picture);
    EXPECT_EQ(fileAt(replaced), "picture-two");
    EXPECT_EQ(get(picture.toStdString(), m_token).status, 404) << "the replaced picture is removed";

    const ApiReply deleted = del(recordPath("products", id), m_token);
    EXPECT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_EQ(deleted.object().value("success"), QJsonValue(true));
    // Deletion has to reach the single read, the list and the picture file. A second deletion then
    // finds nothing and answers 404, not another success.
    EXPECT_EQ(get(recordPath("products", id), m_token).status, 404);
    EXPECT_TRUE(get("/api/v1/products", m_token).array().isEmpty());
    EXPECT_EQ(get(replaced.toStdString(), m_token).status, 404);
    EXPECT_EQ(del(recordPath("products", id), m_token).status, 404);
}

TEST_F(RecordTest, UploadedFileNamesNeverChooseThePath)
{
    // Covers climbing and absolute paths, a bare parent folder, an extension followed by more
    // path, one longer than eight characters, a missing one and one with spaces.
    const char* names[] = {"../../escape.png", "/etc/passwd",  "..",         "picture.PNG/../../x",
                           "a.b.c.toolongext", "no-extension", "weird.p n g"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        httplib::MultipartFormDataItems form = productForm("Tea", "1");
        form.push_back(imagePart(name, "bytes"));
        const ApiReply reply = postForm("/api/v1/products", form, m_token);
        ASSERT_EQ(reply.status, 200) << reply.body;
        const QString path = reply.object().value("data").toObject().value("imagePath").toString();
        // The extension is optional here because some of these names have none worth keeping. When
        // present it is a dot and one to eight lower-case letters or digits.
        EXPECT_TRUE(QRegularExpression("^/uploads/[0-9a-f]{32}(\\.[a-z0-9]{1,8})?$").match(path).hasMatch())
            << path.toStdString();
        // Finding the bytes under the answered name shows that the file went into the uploads
        // folder and not to a place the client named.
        EXPECT_EQ(fileAt(path), "bytes");
    }
    // Each upload must leave one file of its own: seven names, seven files. Fewer would mean that
    // uploads overwrote each other or went elsewhere, and more that something was left behind.
    std::size_t stored = 0;
    for (const auto& entry : std::filesystem::directory_iterator(server().uploadsDir())) {
        EXPECT_TRUE(entry.is_regular_file());
        ++stored;
    }
    EXPECT_EQ(stored, std::size(names));
}

// One row of the table below. The values in change must differ from what create leaves in the
// record, because the test checks an update by comparing the two states.
struct FamilyCase
{
    const char* family;
    // Chooses between a multipart form and a JSON body, for creating and for updating alike.
    bool multipart;
    QJsonObject create;
    QJsonObject expectedTyped; // members of the reply typed from the text the client sent
    QJsonObject change;
};

// Runs one sequence of requests over a table of families. To cover another family, add a row with
// its transport, a body to create, the typed members to expect and a change.
TEST_F(RecordTest, EveryFamilyCreatesListsReadsUpdatesAndDeletes)
{
    // Digital transactions must name an account of the same owner, so one is created before the
    // table that refers to its id.
    const QJsonValue accountId =
        postJson("/api/v1/finance/accounts",
                 {{"bankName", "JazzCash"}, {"accountTitle", "Shop"}, {"accountNumber", "0300"}, {"balance", "0.0"}},
                 m_token)
            .object()
            .value("id");
    const QJsonArray orderLines{QJsonObject{{"productId", 1},
                                            {"productName", "Tea"},
                                            {"price", 12.5},
                                            {"quantity", 2},
                                            {"lineDiscount", 0},
                                            {"total", 25},
                                            {"type", "product"}}};
    // Text is expected to come back in the type its field has: a customer's status "1" becomes the
    // number 1, while an employee's "true" becomes a boolean. A SIM's balance "250.0" becomes 250,
    // but the postal code "54000" remains text although it looks like a number. The transaction
    // sends its account id as text and expects the numeric id back.
    const FamilyCase cases[] = {
        {"categories", false, {{"name", "Drinks"}, {"status", "1"}}, {{"status", 1}}, {{"name", "Cold drinks"}}},
        {"customers",
         true,
         {{"firstName", "Cara"},
          {"lastName", "Cole"},
          {"email", ""},
          {"phone", "0300"},
          {"postalCode", "54000"},
          {"status", "1"}},
         {{"status", 1}, {"postalCode", "54000"}, {"email", ""}},
         {{"city", "Lahore"}}},
        {"suppliers",
         true,
         {{"firstName", "Sid"}, {"lastName", ""}, {"email", "sid@x.example"}, {"status", "0"}},
         {{"status", 0}},
         {{"phone", "0301"}}},
        {"employees",
         true,
         {{"firstName", "Eve"}, {"lastName", "Eng"}, {"empCode", "E1"}, {"status", "true"}},
         {{"status", true}},
         {{"status", "false"}}},
        {"purchases",
         false,
         {{"supplierId", 4},
          {"purchaseDate", "2024-05-01T10:00:00.000"},
          {"reference", "PO-1"},
          {"orderTax", 0},
          {"discount", 0},
          {"shipping", 5},
          {"status", "Received"},
          {"paymentStatus", "Unpaid"},
          {"subtotal", 100},
          {"totalAmount", 105},
          {"paidAmount", 0},
          {"dueAmount", 105},
          {"items", QJsonArray{QJsonObject{{"productId", 1}, {"quantity", 10}}}}},
         {{"supplierId", 4}},
         {{"paymentStatus", "Paid"}}},
        {"orders",
         false,
         {{"id", 99},
          {"serverId", QJsonValue::Null},
          {"userId", 1},
          {"orderNumber", "ORD1700000000000"},
          {"items", orderLines},
          {"totalAmount", 25.0},
          {"paymentMethod", "Cash"},
          {"status", "completed"},
          {"createdOn", "2024-05-01T10:00:00.000"},
          {"isSynced", 0}},
         {{"createdOn", "2024-05-01T10:00:00.000"}},
         {{"status", "refunded"}}},
        {"finance/cash",
         false,
         {{"type", "cash_in"}, {"amount", 250.0}, {"note", QJsonValue::Null}},
         {{"amount", 250}},
         {{"note", "float"}}},
        {"finance/sims",
         false,
         {{"name", "Jazz"},
          {"number", "0300"},
          {"balance", "250.0"},
          {"loadAmount", "1000.0"},
          {"salePrice", "1020.0"},
          {"margin", "20.0"}},
         {{"balance", 250}, {"margin", 20}},
         {{"balance", "300.5"}}},
        {"finance/sim-packages",
         false,
         {{"name", "Daily"}, {"price", "30.0"}, {"description", QJsonValue::Null}, {"simId", "3"}},
         {{"price", 30}, {"simId", 3}},
         {{"simId", QJsonValue::Null}}},
        {"finance/accounts",
         false,
         {{"bankName", "EasyPaisa"}, {"accountTitle", "Shop"}, {"accountNumber", "0345"}, {"balance", "500.0"}},
         {{"balance", 500}},
         {{"status", "0"}}},
        {"finance/digital-transactions",
         false,
         {{"accountId", QString::number(accountId.toInteger())},
          {"type", "Cash In"},
          {"amount", "100.0"},
          {"fee", "10.0"},
          {"totalAmount", "110.0"},
          {"customerPhone", "0300"},
          {"description", QJsonValue::Null},
          {"paymentMode", QJsonValue::Null},
          {"feePaymentMethod", QJsonValue::Null}},
         {{"accountId", accountId}, {"totalAmount", 110}},
         {{"description", "corrected"}}},
    };

    for (const FamilyCase& c : cases) {
        SCOPED_TRACE(c.family);
        const std::string base = std::string("/api/v1/") + c.family;
        const ApiReply created =
            c.multipart ? postForm(base, textFields(c.create), m_token) : postJson(base, c.create, m_token);
        // ASSERT leaves the whole test, not just this row, so the rows after a failed creation are
        // not run. The later steps would have no id to work with.
        ASSERT_EQ(created.status, 200) << created.body;
        EXPECT_EQ(created.object().value("success"), QJsonValue(true));
        const QJsonValue id = created.object().value("id");
        ASSERT_TRUE(id.isDouble());
        const QJsonObject record = created.object().value("data").toObject();
        EXPECT_EQ(record.value("id"), id);
        EXPECT_TRUE(record.value("createdOn").isString());
        // Compares just the members named in the row; the others are not checked here.
        for (auto it = c.expectedTyped.begin(); it != c.expectedTyped.end(); ++it)
            EXPECT_EQ(record.value(it.key()), it.value()) << it.key().toStdString();

        const QJsonArray listed = get(base, m_token).array();
        ASSERT_FALSE(listed.isEmpty());
        // The order matters for finance/accounts, where the account created before the loop is
        // still in the list beside the new one.
        EXPECT_EQ(listed.first().toObject().value("id"), id) << "newest first";
        EXPECT_EQ(get(recordPath(c.family, id), m_token).object().value("id"), id);

        const ApiReply updated = c.multipart ? putForm(recordPath(c.family, id), textFields(c.change), m_token)
                                             : putJson(recordPath(c.family, id), c.change, m_token);
        ASSERT_EQ(updated.status, 200) << updated.body;
        const QJsonObject after = get(recordPath(c.family, id), m_token).object();
        // Compares with the record as it was, not with the value sent, since the two can differ in
        // type: "300.5" is sent as text and stored as a number. A key absent at creation, such as
        // a customer's city, counts as changed once it has a value.
        for (auto it = c.change.begin(); it != c.change.end(); ++it)
            EXPECT_NE(after.value(it.key()), record.value(it.key())) << it.key().toStdString();
        // An update must leave the creation time alone.
        EXPECT_EQ(after.value("createdOn"), record.value("createdOn"));

        const ApiReply deleted = del(recordPath(c.family, id), m_token);
        EXPECT_EQ(deleted.status, 200) << deleted.body;
        EXPECT_EQ(get(recordPath(c.family, id), m_token).status, 404);
    }
}

// Orders are sent with their lines as a list but are answered with the lines as JSON text, and
// with the server's id under two keys.
TEST_F(RecordTest, OrderListAnswersLinesAsTextAndTheServerId)
{
    const QJsonArray lines{QJsonObject{{"productId", 5}, {"productName", "Tea"}, {"quantity", 2}}};
    const ApiReply created = postJson("/api/v1/orders",
                                      {{"id", 12},
                                       {"serverId", QJsonValue::Null},
                                       {"orderNumber", "ORD1"},
                                       {"items", lines},
                                       {"totalAmount", 25},
                                       {"createdOn", "2024-05-01T10:00:00.000"},
                                       {"isSynced", 0}},
                                      m_token);
    ASSERT_EQ(created.status, 200) << created.body;

    const QJsonObject order = get("/api/v1/orders", m_token).array().first().toObject();
    // The client sent id 12 and a null serverId; both must come back as the id from the create
    // reply.
    EXPECT_EQ(order.value("id"), created.object().value("id")) << "the client's own id is not kept";
    EXPECT_EQ(order.value("serverId"), created.object().value("id"));
    // This member was sent with the order but must not appear in the answer.
    EXPECT_FALSE(order.contains("isSynced"));
    ASSERT_TRUE(order.value("items").isString());
    // Parses the text back before comparing, so spacing and the order of keys within a line do not
    // matter.
    EXPECT_EQ(QJsonDocument::fromJson(order.value("items").toString().toUtf8()).array(), lines);
    EXPECT_EQ(order.value("createdOn").toString(), "2024-05-01T10:00:00.000");
}

// Checks the exact wording of the refusals as well as their status, so a changed message in the
// server has to be changed here too.
TEST_F(RecordTest, RefusedRecordsAreNotStored)
{
    struct Case
    {
        const char* name;
        const char* family;
        QJsonObject body;
        int status;
        const char* message;
    };
    // Each row has one fault, so the message can name one field. The quantity "1.5" is a number
    // but not a whole one and therefore gets a different message from the price "cheap".
    const Case cases[] = {
        {"product without name", "products", {{"sku", "X"}}, 422, "The field \"name\" is required"},
        {"price that is not a number",
         "products",
         {{"name", "Tea"}, {"salePrice", "cheap"}},
         422,
         "The field \"salePrice\" must be a number"},
        {"quantity with a fraction",
         "products",
         {{"name", "Tea"}, {"quantity", "1.5"}},
         422,
         "The field \"quantity\" must be a whole number"},
        {"cash movement of another type",
         "finance/cash",
         {{"type", "bonus"}, {"amount", 5}},
         422,
         "The field \"type\" must be one of: cash_in, cash_out"},
        {"SIM balance as words",
         "finance/sims",
         {{"name", "Jazz"}, {"balance", "a lot"}},
         422,
         "The field \"balance\" must be a number"},
        {"order lines not a list",
         "orders",
         {{"orderNumber", "ORD1"}, {"items", "not json"}},
         422,
         "The field \"items\" must be a list"},
        {"transfer to an unknown account",
         "finance/digital-transactions",
         {{"accountId", "999"}, {"type", "Cash In"}, {"amount", "5.0"}},
         422,
         "The field \"accountId\" names no record of yours (999)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = std::string("/api/v1/") + c.family;
        const ApiReply reply = postJson(base, c.body, m_token);
        EXPECT_EQ(reply.status, c.status) << reply.body;
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
        EXPECT_EQ(reply.object().value("message").toString(), c.message);
        EXPECT_FALSE(reply.object().contains("id"));
        // The list is read after each row. No row creates a record, so it must be empty even for
        // families that occur more than once.
        EXPECT_TRUE(get(base, m_token).array().isEmpty());
    }
    // A body that is not JSON is refused earlier, with 400, whereas JSON with a wrong field gets
    // 422.
    const ApiReply notJson = send("POST", "/api/v1/categories", "<html></html>", "text/html", bearer(m_token));
    EXPECT_EQ(notJson.status, 400);
    EXPECT_TRUE(get("/api/v1/categories", m_token).array().isEmpty());
}

TEST_F(RecordTest, BulkBarcodesAnswer201WithIdsInRequestOrder)
{
    // Varies the value and the sequence number, which lets the loop below tell which stored record
    // an id belongs to.
    const auto barcode = [](const char* value, int sequence) {
        return QJsonObject{{"productId", 3},
                           {"productName", "Tea"},
                           {"sku", "SKU-1"},
                           {"barcodeValue", value},
                           {"barcodeFormat", "Code128"},
                           {"price", 12.5},
                           {"companyName", "Shop"},
                           {"sequenceNumber", sequence},
                           {"quantity", 1},
                           {"paperSize", "A4"},
                           {"generatedAt", "2024-05-01T10:00:00.000"}};
    };
    const ApiReply reply =
        postJson("/api/v1/barcodes/bulk",
                 {{"barcodes", QJsonArray{barcode("111", 1), barcode("222", 2), barcode("333", 3)}}}, m_token);

    ASSERT_EQ(reply.status, 201) << reply.body;
    const QJsonArray ids = reply.object().value("ids").toArray();
    ASSERT_EQ(ids.size(), 3);
    const QJsonArray stored = get("/api/v1/barcodes", m_token).array();
    // Links the position of an id to the element sent at that position: index 0 must lead to value
    // 111 and sequence 1, index 2 to 111 * 3 = 333 and sequence 3.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        ASSERT_TRUE(ids[i].isDouble());
        const QJsonObject record = get(recordPath("barcodes", ids[i]), m_token).object();
        EXPECT_EQ(record.value("barcodeValue").toString(), QString::number(111 * (i + 1)));
        EXPECT_EQ(record.value("sequenceNumber"), QJsonValue(i + 1));
    }
    EXPECT_EQ(stored.size(), 3);
    // A barcode made in bulk can be deleted by its own id like a single record.
    EXPECT_EQ(del(recordPath("barcodes", ids[0]), m_token).status, 200);
}

TEST_F(RecordTest, RefusedBulkStoresNothing)
{
    // The valid element comes first in each list, so storing elements one by one before checking
    // the rest would leave it behind and fail the last check.
    const QJsonObject good{{"productId", 3}, {"barcodeValue", "111"}};
    const QJsonObject bad{{"productId", 3}, {"barcodeValue", ""}};
    struct Case
    {
        const char* name;
        QJsonObject body;
    };
    // The third row has a valid element, but under the key barcode instead of barcodes.
    const Case cases[] = {
        {"one element without value", {{"barcodes", QJsonArray{good, bad}}}},
        {"element not an object", {{"barcodes", QJsonArray{good, 5}}}},
        {"no list", {{"barcode", QJsonArray{good}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ApiReply reply = postJson("/api/v1/barcodes/bulk", c.body, m_token);
        EXPECT_EQ(reply.status, 422) << reply.body;
        EXPECT_FALSE(reply.object().contains("ids"));
    }
    // Checked once after all the rows, as a leftover from one of them would still be there.
    EXPECT_TRUE(get("/api/v1/barcodes", m_token).array().isEmpty());
}

TEST_F(RecordTest, TransferToOwnAccountSucceeds)
{
    const QJsonValue accountId =
        postJson("/api/v1/finance/accounts",
                 {{"bankName", "JazzCash"}, {"accountTitle", "Shop"}, {"accountNumber", "0300"}, {"balance", "0.0"}},
                 m_token)
            .object()
            .value("id");
    // The counterpart to the refused transfer to account 999: with an account of the same owner,
    // the id sent as text is accepted, and so are the null optional fields.
    const ApiReply reply = postJson("/api/v1/finance/digital-transactions",
                                    {{"accountId", QString::number(accountId.toInteger())},
                                     {"type", "Cash Out"},
                                     {"amount", "100.0"},
                                     {"fee", "10.0"},
                                     {"totalAmount", "110.0"},
                                     {"customerPhone", "0300"},
                                     {"description", QJsonValue::Null},
                                     {"paymentMode", QJsonValue::Null},
                                     {"feePaymentMethod", QJsonValue::Null}},
                                    m_token);
    EXPECT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.object().value("success"), QJsonValue(true));
}

// Lets a second owner try to reach the first one's records by their ids, then reads them back with
// the first owner's token.
TEST_F(RecordTest, AnotherOwnerCanNeitherSeeNorChangeTheRecords)
{
    const QJsonValue productId = postForm("/api/v1/products", productForm("Tea", "5"), m_token).object().value("id");
    const QJsonValue categoryId =
        postJson("/api/v1/categories", {{"name", "Drinks"}, {"status", "1"}}, m_token).object().value("id");
    const QJsonValue accountId = postJson("/api/v1/finance/accounts",
                                          {{"bankName", "B"}, {"accountTitle", "T"}, {"accountNumber", "1"}}, m_token)
                                     .object()
                                     .value("id");
    // Taken before the second owner sends anything, as the state to compare with at the end.
    const QJsonObject productBefore = get(recordPath("products", productId), m_token).object();
    const QString intruder = registerOwner("Ivan Intruder", "ivan@other.example", "ivan");

    for (const char* family : {"products", "categories", "finance/accounts"})
        EXPECT_TRUE(get(std::string("/api/v1/") + family, intruder).array().isEmpty()) << family;

    struct Case
    {
        const char* name;
        ApiReply reply;
    };
    // The requests are sent while this table is built, from top to bottom; the loop afterwards
    // just inspects the replies. Hence the deletion of the product has already been tried when the
    // first reply is checked.
    const Case cases[] = {
        {"read product", get(recordPath("products", productId), intruder)},
        {"update product", putForm(recordPath("products", productId), productForm("Stolen", "0"), intruder)},
        {"delete product", del(recordPath("products", productId), intruder)},
        {"update category", putJson(recordPath("categories", categoryId), {{"name", "Mine"}}, intruder)},
        {"delete category", del(recordPath("categories", categoryId), intruder)},
        {"transfer from the other owner's account",
         postJson("/api/v1/finance/digital-transactions",
                  {{"accountId", QString::number(accountId.toInteger())}, {"type", "Cash Out"}, {"amount", "1.0"}},
                  intruder)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A record addressed by its id is answered as not found. The transfer names the account
        // inside its body, where an account the caller does not own is an invalid field, as in the
        // 422 for account 999.
        EXPECT_TRUE(c.reply.status == 404 || c.reply.status == 422) << c.reply.status;
        EXPECT_EQ(c.reply.object().value("success"), QJsonValue(false));
    }
    // Reading with the first owner's token shows that neither the updates nor the deletions took
    // effect behind the error replies.
    EXPECT_EQ(get(recordPath("products", productId), m_token).object(), productBefore);
    EXPECT_EQ(get(recordPath("categories", categoryId), m_token).object().value("name").toString(), "Drinks");
    EXPECT_TRUE(get("/api/v1/finance/digital-transactions", intruder).array().isEmpty());
}

TEST_F(RecordTest, UnknownIdsAndPathsAnswerJson404)
{
    // Covers an unused id, digits beyond the range of a 64-bit integer, an unknown family and an
    // id that is no number. The oversized id must end in the same 404 as an unused one, not in a
    // server error.
    for (const char* path : {"/api/v1/products/424242", "/api/v1/products/99999999999999999999999", "/api/v1/nothing",
                             "/api/v1/products/abc"}) {
        SCOPED_TRACE(path);
        const ApiReply reply = get(path, m_token);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.object().value("success"), QJsonValue(false));
        // Searches within the header because a content type may carry parameters such as a charset
        // after the media type.
        EXPECT_NE(reply.contentType.find("application/json"), std::string::npos);
    }
}

} // namespace
