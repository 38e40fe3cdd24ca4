/*
 * Runs the settings saves and the settings read against a fake HTTP service and checks both
 * directions of the traffic. Each test opens a FakeVendorScope, scripts a status and body for a
 * method and path, lets await finish the call, and then examines the recorded request, the
 * returned value or the captured log lines. The receipt, tax and security sections travel as JSON,
 * while the business section is a multipart form that may carry a logo file. The saves answer with
 * a bool and the read with an optional record, so the tests keep apart a false or empty answer and
 * a thrown failure. Scripts and log capture have to be in place before the call they serve.
 */
#include "core/services/server_side_services/remote_setting_service.h"

#include "core/platform/app_paths.h"
#include "support/log_capture.h"
#include "support/remote_service_cases.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace remote_cases;

namespace {

// Gives a value to every field the four saves send, but leaves logoPath unset, so a business save
// of this record has no file part unless a test adds a path. The four show switches alternate
// true, false, true, false, so a save that swapped two neighbours would not match the expected
// JSON.
Settings fullSettings()
{
    Settings settings;
    settings.companyName = "Varnek Mart";
    settings.tagline = "Fresh every day";
    // The phone numbers are texts because of their leading zero: as a number, 0421234567 would
    // come back as 421234567.
    settings.phone = "0421234567";
    settings.whatsapp = "03001234567";
    settings.email = "shop@example.com";
    settings.website = "https://example.com";
    settings.address = "12 Mall Road";
    settings.ntn = "1234567-8";
    settings.printerType = "thermal";
    settings.showLogo = true;
    settings.showAddress = false;
    settings.showPhone = true;
    settings.showTaxBreakdown = false;
    settings.footerMessage = "Thank you!";
    settings.currency = "PKR";
    settings.currencyPosition = "before";
    // The fraction would expose a rate cut to a whole number, and 17.5 is exact in binary, so
    // plain equality holds after a trip through JSON.
    settings.taxPercent = 17.5;
    settings.enableTax = true;
    settings.rounding = "nearest";
    // The logging test at the end of this suite searches for these same digits, so the two must
    // change together.
    settings.posPin = "4821";
    return settings;
}

// Lists are equal only with the same length and order, so a missing, extra or moved form field
// fails the comparison. The logo has no entry here because it travels as a file part, not as a
// text field.
const QStringList kBusinessFields{"companyName", "tagline", "phone", "whatsapp", "email", "website", "address", "ntn"};

// Each JSON section is saved once from a full record and once from an empty one. The empty round
// fixes the rule that an unset value is sent under its key as an explicit null instead of being
// left out.
TEST(RemoteSettingsServiceTest, JsonSectionsCarryTheRecordsValues)
{
    FakeVendorScope fake;
    // One script per path answers every post to it. The tax path, for example, is used three
    // times: full record, empty record and the type check at the end.
    for (const char* path : {"/api/v1/settings/receipt", "/api/v1/settings/tax", "/api/v1/settings/security"})
        fake.service().script("POST", path, 200, R"({"success": true})");

    const Settings full = fullSettings();
    // Default construction leaves the sent fields without a value, which is what produces the
    // nulls expected in the three empty cases.
    const Settings empty;
    // The lambdas hold full and empty by reference, so both records must outlive this call, which
    // runs them.
    expectRequests(
        fake.service(), "tok-6",
        {
            {"receipt", [&] { EXPECT_TRUE(await(RemoteSettingsService::saveReceipt(full, "tok-6"))); }, "POST",
             "/api/v1/settings/receipt",
             QJsonObject{{"printerType", "thermal"},
                         {"showLogo", true},
                         {"showAddress", false},
                         {"showPhone", true},
                         {"showTaxBreakdown", false},
                         {"footerMessage", "Thank you!"}}},
            {"tax", [&] { EXPECT_TRUE(await(RemoteSettingsService::saveTax(full, "tok-6"))); }, "POST",
             "/api/v1/settings/tax",
             QJsonObject{{"currency", "PKR"},
                         {"currencyPosition", "before"},
                         {"taxPercent", 17.5},
                         {"enableTax", true},
                         {"rounding", "nearest"}}},
            {"security", [&] { EXPECT_TRUE(await(RemoteSettingsService::saveSecurity(full, "tok-6"))); }, "POST",
             "/api/v1/settings/security", QJsonObject{{"posPin", "4821"}}},
            {"empty receipt", [&] { EXPECT_TRUE(await(RemoteSettingsService::saveReceipt(empty, "tok-6"))); }, "POST",
             "/api/v1/settings/receipt",
             QJsonObject{{"printerType", QJsonValue::Null},
                         {"showLogo", QJsonValue::Null},
                         {"showAddress", QJsonValue::Null},
                         {"showPhone", QJsonValue::Null},
                         {"showTaxBreakdown", QJsonValue::Null},
                         {"footerMessage", QJsonValue::Null}}},
            {"empty tax", [&] { EXPECT_TRUE(await(RemoteSettingsService::saveTax(empty, "tok-6"))); }, "POST",
             "/api/v1/settings/tax",
             QJsonObject{{"currency", QJsonValue::Null},
                         {"currencyPosition", QJsonValue::Null},
                         {"taxPercent", QJsonValue::Null},
                         {"enableTax", QJsonValue::Null},
                         {"rounding", QJsonValue::Null}}},
            {"empty security", [&] { EXPECT_TRUE(await(RemoteSettingsService::saveSecurity(empty, "tok-6"))); }, "POST",
             "/api/v1/settings/security", QJsonObject{{"posPin", QJsonValue::Null}}},
        });
    // Switches are JSON booleans, the rate a JSON number: never 1/0 or text.
    fake.service().clearRequests();
    // The recorded requests were cleared just before, so lastRequest can only be this post. The
    // bool answer is not needed here because the cases above already checked it.
    await(RemoteSettingsService::saveTax(full, "t"));
    // isBool holds for a JSON true or false alone, so a 1 on the wire fails here. In the same way
    // isDouble accepts a bare 17.5 and rejects a quoted one.
    EXPECT_TRUE(sentBody(fake.service().lastRequest()).value("enableTax").isBool());
    EXPECT_TRUE(sentBody(fake.service().lastRequest()).value("taxPercent").isDouble());
}

// The answer of a save depends on the status alone: 200 gives true, and 201, although a success
// code in HTTP, gives false just like 422 and 500. None of these statuses makes a save throw.
TEST(RemoteSettingsServiceTest, SavesAnswerByStatusAndLogTheirLine)
{
    FakeVendorScope fake;
    LogCapture log;
    struct Case
    {
        const char* name;
        QString path;
        QString label;
        // Held as a callable and not as a result, because the helper has to repeat the save for
        // each status it tries.
        std::function<bool()> call;
    };
    const std::vector<Case> cases = {
        {"business", "/api/v1/settings/business",
         "BUSINESS STATUS: ", [] { return await(RemoteSettingsService::saveBusiness(fullSettings(), "t")); }},
        {"receipt", "/api/v1/settings/receipt",
         "RECEIPT STATUS: ", [] { return await(RemoteSettingsService::saveReceipt(fullSettings(), "t")); }},
        {"tax", "/api/v1/settings/tax",
         "TAX STATUS: ", [] { return await(RemoteSettingsService::saveTax(fullSettings(), "t")); }},
        {"security", "/api/v1/settings/security",
         "SECURITY STATUS: ", [] { return await(RemoteSettingsService::saveSecurity(fullSettings(), "t")); }},
    };
    // The callback ties the status to the section's log line: for the tax case and status 422 it
    // looks for "TAX STATUS: 422". One capture serves all four sections, so their labels must
    // differ.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reply body is not read for the answer.
        expectTrueOnlyOn200(fake.service(), "POST", c.path, c.call, R"({"success": true})", {201, 422, 500},
                            [&](int status) { EXPECT_TRUE(log.contains(c.label + QString::number(status))); });
    }
    // The business save also logs the reply body. The text expected here is that of an HTML page,
    // so the body is logged as it came, without being parsed.
    EXPECT_TRUE(log.contains("BUSINESS BODY: " + QString::fromUtf8(html(200).body)));
}

TEST(RemoteSettingsServiceTest, BusinessSectionTravelsAsAFormOfEightTexts)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/settings/business", 200, R"({"success": true})");

    // ASSERT ends the test at once, since the checks below make sense only for a form that was
    // really sent.
    ASSERT_TRUE(await(RemoteSettingsService::saveBusiness(fullSettings(), "tok-6")));
    auto request = fake.service().lastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/api/v1/settings/business");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-6");
    // Only the start is compared, because a multipart content type goes on with a boundary
    // parameter.
    EXPECT_TRUE(request.header("Content-Type").startsWith("multipart/form-data"));
    EXPECT_EQ(request.fieldNames(), kBusinessFields);
    EXPECT_EQ(request.field("companyName"), "Varnek Mart");
    EXPECT_EQ(request.field("ntn"), "1234567-8");
    EXPECT_TRUE(request.files.isEmpty());

    // A record holding nothing sends every field as an empty text.
    ASSERT_TRUE(await(RemoteSettingsService::saveBusiness(Settings(), "tok-6")));
    // The variable is taken again after the second save, as the earlier copy still describes the
    // first form.
    request = fake.service().lastRequest();
    EXPECT_EQ(request.fieldNames(), kBusinessFields);
    // An empty field list would let this loop pass without checking anything. The comparison of
    // names just above rules that out.
    for (const auto& [name, value] : request.fields)
        EXPECT_EQ(value, "") << name.toStdString();
    EXPECT_TRUE(request.files.isEmpty());
}

// Covers which logo paths lead to an upload. A file below the application's own data directory is
// attached, while other paths lead to the same form without a file.
TEST(RemoteSettingsServiceTest, OnlyALogoFileOfThisInstallationIsAttached)
{
    FakeVendorScope fake;
    fake.service().script("POST", "/api/v1/settings/business", 200, R"({"success": true})");
    const QString own = writeOwnFile("logos/logo_1717000000000.jpg", "JPEGDATA");
    ASSERT_FALSE(own.isEmpty());
    // QTemporaryDir deletes its directory when it goes out of scope. It has to live until the last
    // save, so that the outside file exists and is left out for its location and not because it is
    // missing.
    QTemporaryDir elsewhere;
    const QString outside = writeFile(elsewhere.filePath("logo.jpg"), "OTHER");
    ASSERT_FALSE(outside.isEmpty());

    Settings settings = fullSettings();
    settings.logoPath = own;
    ASSERT_TRUE(await(RemoteSettingsService::saveBusiness(settings, "t")));
    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.fieldNames(), kBusinessFields);
    ASSERT_TRUE(request.files.contains("image"));
    // Only the last part of the path is sent as file name, so the logos directory does not show in
    // the request.
    EXPECT_EQ(request.files.value("image").fileName, "logo_1717000000000.jpg");
    // The type stays generic although the name ends in .jpg: it is not derived from the extension.
    EXPECT_EQ(request.files.value("image").contentType, "application/octet-stream");
    EXPECT_EQ(request.files.value("image").content, "JPEGDATA");

    // A path from the server, a web address, a missing file or one outside this installation is
    // never read: the section goes without the picture and the save does not fail for it.
    for (const QString& path : {QString("/uploads/logos/logo.jpg"), QString("https://cdn.example.com/logo.png"),
                                QString(""), QDir(AppPaths::appDataDir()).filePath("logos/missing.jpg"), outside}) {
        // Only the path changes from round to round. The other fields keep their values, so the
        // same eight names are expected each time.
        settings.logoPath = path;
        EXPECT_TRUE(await(RemoteSettingsService::saveBusiness(settings, "t"))) << path.toStdString();
        const auto sent = fake.service().lastRequest();
        EXPECT_EQ(sent.fieldNames(), kBusinessFields) << path.toStdString();
        EXPECT_TRUE(sent.files.isEmpty()) << path.toStdString();
    }
}

TEST(RemoteSettingsServiceTest, ReadingTheServersRecord)
{
    FakeVendorScope fake;
    // The record mixes the forms a value can take: a JSON true, a 0 for a switch, a rate written
    // as text, a null, and keys such as tagline that are absent.
    const QByteArray record = R"({"id": 1, "companyName": "Varnek Mart", "logoPath": "/uploads/logo.jpg",
        "showLogo": true, "showAddress": 0, "taxPercent": "17.5", "enableTax": false, "posPin": null,
        "updatedOn": "2024-06-01T10:00:00"})";
    fake.service().script("GET", "/api/v1/settings", 200, record);

    const std::optional<Settings> settings = await(RemoteSettingsService::getSettings("tok-6"));
    const auto request = fake.service().lastRequest();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-6");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // Stops before the dereference below, which would be undefined behaviour on an empty optional.
    ASSERT_TRUE(settings.has_value());
    // The expected record comes from the same bytes through Settings::fromMap, so the service may
    // add or change nothing. That comparison would follow any change in fromMap, which is why the
    // next lines also fix single fields to literal values.
    EXPECT_EQ(*settings, Settings::fromMap(QJsonDocument::fromJson(record).object().toVariantMap()));
    EXPECT_EQ(settings->companyName, "Varnek Mart");
    EXPECT_EQ(settings->showLogo, true);
    // An empty optional is not equal to false, so this proves that the false arrived and was not
    // merely missing.
    EXPECT_EQ(settings->enableTax, false);
    // The reply holds the text "17.5", and reading turns it into the number.
    EXPECT_EQ(settings->taxPercent, 17.5);
    EXPECT_EQ(settings->posPin, std::nullopt);
}

// Separates two kinds of bad reply. A 200 whose content cannot be used gives an empty optional,
// while another status makes the call fail with an error.
TEST(RemoteSettingsServiceTest, UnreadableRecordsGiveNoneAndRefusalsFail)
{
    FakeVendorScope fake;
    struct Case
    {
        const char* name;
        FakeVendorService::Answer answer;
    };
    // One bad field spoils the whole record: companyName as the number 12 yields no record at all,
    // not a record without a name.
    const std::vector<Case> none = {
        {"a list", {200, "[]"}},
        {"not JSON", html(200)},
        {"a number where a text is expected", {200, R"({"companyName": 12})"}},
        {"an unreadable date", {200, R"({"updatedOn": "yesterday"})"}},
    };
    for (const Case& c : none) {
        fake.service().script("GET", "/api/v1/settings", c.answer);
        EXPECT_EQ(await(RemoteSettingsService::getSettings("t")), std::nullopt) << c.name;
    }

    // The expected error carries the service's fixed text. The "none" in the 404 body does not
    // appear in it.
    runOutcomeCases(fake.service(), {
                                        {"404",
                                         "GET",
                                         "/api/v1/settings",
                                         {404, R"({"message":"none"})"},
                                         [] { return outcomeOf(RemoteSettingsService::getSettings("t")); },
                                         posError("Failed to fetch settings")},
                                        {"500 html", "GET", "/api/v1/settings", html(500),
                                         [] { return outcomeOf(RemoteSettingsService::getSettings("t")); },
                                         posError("Failed to fetch settings")},
                                    });
}

// A refusal makes a save return false, but a time-out is not folded into that answer: it reaches
// the caller as a failure, for the saves as for the read.
TEST(RemoteSettingsServiceTest, TimeOutsFailEveryCall)
{
    FakeVendorScope fake(kTimeoutLimitMs);
    runOutcomeCases(
        fake.service(),
        {
            {"read", "GET", "/api/v1/settings", late(),
             [] { return outcomeOf(RemoteSettingsService::getSettings("t")); }, timeoutError()},
            {"business", "POST", "/api/v1/settings/business", late(),
             [] { return outcomeOf(RemoteSettingsService::saveBusiness(fullSettings(), "t")); }, timeoutError()},
            {"receipt", "POST", "/api/v1/settings/receipt", late(),
             [] { return outcomeOf(RemoteSettingsService::saveReceipt(fullSettings(), "t")); }, timeoutError()},
            {"tax", "POST", "/api/v1/settings/tax", late(),
             [] { return outcomeOf(RemoteSettingsService::saveTax(fullSettings(), "t")); }, timeoutError()},
            {"security", "POST", "/api/v1/settings/security", late(),
             [] { return outcomeOf(RemoteSettingsService::saveSecurity(fullSettings(), "t")); }, timeoutError()},
        });
}

TEST(RemoteSettingsServiceTest, NeitherThePinNorTheTokenIsLogged)
{
    FakeVendorScope fake(kTimeoutLimitMs);
    LogCapture log;
    const Settings settings = fullSettings();
    // The three answers take the save through success, refusal and time-out, as each path could
    // write different lines.
    for (const auto& answer : {FakeVendorService::Answer{200, "{}"}, FakeVendorService::Answer{422, "{}"}, late()}) {
        fake.service().script("POST", "/api/v1/settings/security", answer);
        // outcomeOf is used because the late answer makes the save fail, and an escaping exception
        // would end the test before the log is searched.
        outcomeOf(RemoteSettingsService::saveSecurity(settings, "secret-token-9"));
    }
    // Without this check an empty log would pass the loop below without proving anything.
    ASSERT_TRUE(log.contains("SECURITY STATUS: 200"));
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains("4821")) << line.toStdString();
        EXPECT_FALSE(line.contains("secret-token-9")) << line.toStdString();
    }
}

} // namespace
