/*
 * Checks the four product calls: list and delete send no body, while create and update send a
 * multipart form with an optional picture. One operation table feeds the shared checks for
 * success, refusal, unreadable body, time-out and log lines. The remaining tests cover what the
 * table leaves out: optional fields and their defaults, the conversion of a stored product into
 * form texts, and which pictures are attached and under which media type.
 */
#include "core/services/server_side_services/remote_product_service.h"

#include "core/platform/app_paths.h"
#include "support/remote_service_cases.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace remote_cases;

// The texts a caller passes for a product without margin, description and discount value.
ProductFields teaFields()
{
    // Numbers are given as texts because they travel as form fields exactly as written, "100.0"
    // included. The three optional fields stay unset, and the form then carries 0, an empty text
    // and 0 for them.
    ProductFields fields;
    fields.name = "Green Tea";
    fields.sku = "GRE-TEA-0001";
    fields.category = "Drinks";
    fields.brand = "Leaf";
    fields.purchasePrice = "100.0";
    fields.salePrice = "150.0";
    fields.unit = "box";
    fields.quantity = "12";
    fields.quantityAlert = "3";
    fields.productType = "product";
    fields.status = "1";
    fields.createdBy = "Ann";
    return fields;
}

// The complete creation form, 15 fields. The margin, description and discount lines are the
// defaults for values teaFields() does not set.
const QStringList kCreateFields = {
    "name=Green Tea",      "sku=GRE-TEA-0001", "category=Drinks", "brand=Leaf",   "purchasePrice=100.0",
    "salePrice=150.0",     "margin=0",         "unit=box",        "quantity=12",  "quantityAlert=3",
    "productType=product", "status=1",         "createdBy=Ann",   "description=", "discountValue=0",
};

// The list is taken by value, so removing the line leaves `kCreateFields` as it is. An update
// sends the remaining 14 fields.
QStringList withoutCreatedBy(QStringList lines)
{
    lines.removeAll("createdBy=Ann");
    return lines;
}

// The expected texts list their keys alphabetically because QJsonObject sorts them: `extra` comes
// before `id` although the reply has it last. Delete is marked as not decoding its body, so a 200
// reply with any content gives "true". The empty QString() passed to create and update means no
// picture.
std::vector<Operation> operations()
{
    return {
        {"getProducts", "GET", "/api/v1/products",
         R"([{"id":5,"name":"Tea","salePrice":"12.5","extra":{"a":[1]}},{"id":6}])",
         [] { return jsonText(await(RemoteProductService::getProducts(kToken))); },
         R"([{"extra":{"a":[1]},"id":5,"name":"Tea","salePrice":"12.5"},{"id":6}])", "Failed to fetch products", true,
         expectBodyless},
        {"createProduct", "POST", "/api/v1/products", R"({"id":41,"name":"Green Tea"})",
         [] { return jsonText(await(RemoteProductService::createProduct(teaFields(), QString(), kToken))); },
         R"({"id":41,"name":"Green Tea"})", "Failed to create product", true,
         [](const Request& request) { expectForm(request, kCreateFields); }},
        {"updateProduct", "PUT", "/api/v1/products/41", R"({"updated":true})",
         [] { return jsonText(await(RemoteProductService::updateProduct(41, teaFields(), QString(), kToken))); },
         R"({"updated":true})", "Failed to update product", true,
         [](const Request& request) { expectForm(request, withoutCreatedBy(kCreateFields)); }},
        {"deleteProduct", "DELETE", "/api/v1/products/41", "{}",
         [] { return boolText(await(RemoteProductService::deleteProduct(41, kToken))); }, "true",
         "Failed to delete product", false, expectBodyless},
    };
}

TEST(RemoteProductServiceTest, SendsEachRequestAndReturnsItsResult)
{
    for (const Operation& operation : operations())
        expectSuccess(operation);
}

TEST(RemoteProductServiceTest, AnyOtherStatusFailsWithTheOperationsMessage)
{
    for (const Operation& operation : operations())
        expectRefusals(operation);
}

TEST(RemoteProductServiceTest, BodyThatIsNotJson)
{
    for (const Operation& operation : operations())
        expectNonJsonSuccess(operation);

    // The list must be a list, the reply map a map.
    FakeVendorScope fake;
    fake.service().script("GET", "/api/v1/products", 200, R"({"products":[]})");
    EXPECT_THROW(await(RemoteProductService::getProducts(kToken)), JsonDecodeError);
    fake.service().script("POST", "/api/v1/products", 200, R"([41])");
    EXPECT_THROW(await(RemoteProductService::createProduct(teaFields(), QString(), kToken)), JsonDecodeError);
}

TEST(RemoteProductServiceTest, TimeOutPassesUnchanged)
{
    for (const Operation& operation : operations())
        expectTimeout(operation);
}

TEST(RemoteProductServiceTest, GivenMarginDescriptionAndDiscountAreSent)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/products", 200, R"({"id":1})");
    // Starts from the plain product, so the three values set below are the only difference from
    // the form with defaults.
    ProductFields fields = teaFields();
    fields.margin = "50.0";
    fields.description = "Loose leaf, 100 g";
    fields.discountValue = "2.5";
    await(RemoteProductService::createProduct(fields, QString(), kToken));
    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.field("margin"), "50.0");
    EXPECT_EQ(request.field("description"), "Loose leaf, 100 g");
    EXPECT_EQ(request.field("discountValue"), "2.5");
}

TEST(RemoteProductServiceTest, UpdateSendsTheProductsOwnMarginDescriptionAndDiscount)
{
    // The values are chosen to show how numbers become texts: a price of 100 is sent as "100.0", a
    // discount of 2 as "2.0", a margin of 12.5 as "12.5", but the quantity of 12 stays "12". The
    // product type is not set here and still goes out as "product".
    Product product;
    product.serverId = 41;
    product.name = "Green Tea";
    product.sku = "GRE-TEA-0001";
    product.category = "Drinks";
    product.brand = "Leaf";
    product.purchasePrice = 100;
    product.salePrice = 150;
    product.margin = 12.5;
    product.unit = "box";
    product.quantity = 12;
    product.quantityAlert = 3;
    // Set on purpose although the expected form has no such line: an update does not send the
    // creator.
    product.createdBy = "Ann";
    product.description = "Loose leaf";
    product.discountValue = 2;
    product.status = 0;

    FakeVendorScope fake;
    fake.service().script("PUT", "/api/v1/products/41", 200, "{}");
    await(RemoteProductService::updateProduct(41, ProductFields::of(product), QString(), kToken));
    // The lines are compared in the order they were sent, so this fixes the order of the fields as
    // well as their values.
    EXPECT_EQ(fieldLines(fake.service().lastRequest()),
              QStringList({"name=Green Tea", "sku=GRE-TEA-0001", "category=Drinks", "brand=Leaf", "purchasePrice=100.0",
                           "salePrice=150.0", "margin=12.5", "unit=box", "quantity=12", "quantityAlert=3",
                           "productType=product", "status=0", "description=Loose leaf", "discountValue=2.0"}));

    // A product without them sends the creation's defaults.
    product.margin.reset();
    product.description.reset();
    product.discountValue.reset();
    // An unset value stays std::nullopt through the conversion. The defaults appear only in the
    // form that is sent, as the checks after the update show.
    const ProductFields fields = ProductFields::of(product);
    EXPECT_EQ(fields.margin, std::nullopt);
    EXPECT_EQ(fields.description, std::nullopt);
    EXPECT_EQ(fields.discountValue, std::nullopt);
    await(RemoteProductService::updateProduct(41, fields, QString(), kToken));
    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.field("margin"), "0");
    EXPECT_EQ(request.field("description"), "");
    EXPECT_EQ(request.field("discountValue"), "0");
}

TEST(RemoteProductServiceTest, PictureIsTypedByItsExtension)
{
    struct Case
    {
        const char* file;
        const char* contentType;
    };
    // The letter case of the extension does not matter. An unknown or missing one falls back to
    // application/octet-stream; imageMediaType() itself returns no type for those, so the fallback
    // belongs to the upload.
    const std::vector<Case> cases = {
        {"pictures/tea.png", "image/png"},
        {"pictures/tea.jpg", "image/jpeg"},
        {"pictures/tea.JPEG", "image/jpeg"},
        {"pictures/tea.zzqq", "application/octet-stream"},
        {"pictures/tea", "application/octet-stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The picture has to be one of the application's own files, since one stored elsewhere is
        // left out of the form.
        const QString path = writeOwnFile(c.file, "PICTURE-BYTES");
        for (const bool create : {true, false}) {
            // Each pass gets its own service, so the last request can only come from the create or
            // update just made.
            FakeVendorScope fake;
            fake.service().script("POST", "/api/v1/products", 200, R"({"id":1})");
            fake.service().script("PUT", "/api/v1/products/9", 200, "{}");
            if (create)
                await(RemoteProductService::createProduct(teaFields(), path, kToken));
            else
                await(RemoteProductService::updateProduct(9, teaFields(), path, kToken));
            const auto request = fake.service().lastRequest();
            ASSERT_TRUE(request.files.contains("image"));
            EXPECT_EQ(request.files.value("image").contentType, c.contentType);
            // The part carries only the bare file name, not the local path.
            EXPECT_EQ(request.files.value("image").fileName, QFileInfo(path).fileName());
            EXPECT_EQ(request.files.value("image").content, "PICTURE-BYTES");
            // The text fields come first, the picture adds none of its own.
            EXPECT_EQ(request.fieldNames().size(), create ? 15 : 14);
        }
    }
}

TEST(RemoteProductServiceTest, PictureThatIsNotAnOwnFileIsLeftOutAndNeverFails)
{
    QTemporaryDir elsewhere;
    // This file exists and can be read, so it is left out because of where it lies and not because
    // it is missing.
    const QString outside = writeFile(elsewhere.filePath("tea.png"), "x");
    ASSERT_FALSE(outside.isEmpty());
    // The list covers a server path, two web addresses, a missing file in the application's own
    // directory and an existing file outside it.
    const std::vector<QString> paths = {
        "/uploads/products/tea.png",
        "http://shop.example/uploads/tea.png",
        "https://shop.example/uploads/tea.png",
        QDir(AppPaths::appDataDir()).filePath("pictures/missing.png"),
        outside,
    };
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        FakeVendorScope fake;
        fake.service().script("POST", "/api/v1/products", 200, R"({"id":3})");
        fake.service().script("PUT", "/api/v1/products/3", 200, "{}");
        // The reply's id shows that the call went through normally without the picture.
        EXPECT_EQ(await(RemoteProductService::createProduct(teaFields(), path, kToken)).value("id").toInt(), 3);
        EXPECT_TRUE(fake.service().lastRequest().files.isEmpty());
        await(RemoteProductService::updateProduct(3, teaFields(), path, kToken));
        EXPECT_TRUE(fake.service().lastRequest().files.isEmpty());
        // One request per call: a picture that is left out causes neither an extra request nor a
        // second try.
        EXPECT_EQ(fake.service().requests().size(), 2);
    }
}

TEST(RemoteProductServiceTest, MediaTypeOfAPath)
{
    // None of these files is created: the type comes from the name alone, with or without a
    // directory.
    EXPECT_EQ(RemoteProductService::imageMediaType("/a/b/tea.png"), "image/png");
    EXPECT_EQ(RemoteProductService::imageMediaType("tea.jpg"), "image/jpeg");
    EXPECT_EQ(RemoteProductService::imageMediaType("tea.jpeg"), "image/jpeg");
    EXPECT_EQ(RemoteProductService::imageMediaType("tea.zzqq"), std::nullopt);
    EXPECT_EQ(RemoteProductService::imageMediaType("tea"), std::nullopt);
}

TEST(RemoteProductServiceTest, DiagnosticLines)
{
    // Four operations run but three lines are expected, in table order: fetching the list writes
    // none.
    EXPECT_EQ(linesOfSuccesses(operations()),
              QStringList({"🟢 PRODUCT CREATE STATUS: 200", "🟡 PRODUCT UPDATE STATUS: 200",
                           "🔴 PRODUCT DELETE STATUS: 200"}));
}

} // namespace
