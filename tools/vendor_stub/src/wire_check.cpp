/*
 * Compares a request with a table of the calls the service takes and words the first mismatch as a
 * refusal. admit() does nothing unless strict mode is on; otherwise refusal() finds the table
 * entry by method and path, checks the content type and passes the body on. A form is first
 * converted to a JSON object of texts by checkForm(), so both body kinds end in checkObject().
 * That function and checkMember() call each other to descend into lists. The table is built once,
 * on first use, and is only read afterwards.
 */
#include "wire_check.h"

#include "http_json.h"
#include "service_context.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The first five kinds test the JSON type alone, apart from the whole-number test; the last four
// need a JSON text and also test its content through matchesText(). A new kind needs a case in
// describe() and matchesJson() as well.
enum class Kind {
    Text,        // a JSON text
    Number,      // a JSON number
    Integer,     // a whole JSON number
    Boolean,     // true or false
    List,        // a JSON list (of objects of `elements` when given)
    DecimalText, // a text in plain decimal notation: "250.0", "0", "-3.5"
    IntegerText, // a text holding a whole number: "12"
    FlagText,    // "1" or "0"
    BooleanText, // "true" or "false"
};

// The two flags are independent. A nullable member must still be present: for a nullable "name",
// {"name": null} passes and {} is refused as missing. An optional member may be absent, but when
// it is sent it must have the right kind.
struct Member
{
    const char* name;
    Kind kind;
    bool nullable = false; // null is a value the caller may send
    bool optional = false; // the member may be left out
    // Not owned: the vector pointed to must live as long as the table of calls. Null means the
    // elements of a list are not examined.
    const std::vector<Member>* elements = nullptr;
};

enum class Body { Json, Form };

// One entry of the table. `path` is an anchored pattern for the whole request path, and `members`
// lists every field the body may hold, since any other is refused.
struct Call
{
    const char* method;
    QRegularExpression path;
    Body body;
    std::vector<Member> members;
};

Member text(const char* name)
{
    return {name, Kind::Text};
}
Member textOrNull(const char* name)
{
    return {name, Kind::Text, true};
}
Member of(const char* name, Kind kind, bool nullable = false)
{
    return {name, kind, nullable};
}
// Takes its argument by value, so the flag is set on a copy and can wrap any of the helpers above.
Member optional(Member member)
{
    member.optional = true;
    return member;
}

// At namespace scope because the table keeps its address through Member::elements.
const std::vector<Member> permissionElement = {text("module"), of("canView", Kind::Boolean),
                                               of("canAdd", Kind::Boolean), of("canEdit", Kind::Boolean),
                                               of("canDelete", Kind::Boolean)};

const std::vector<Member> purchaseItem = {of("productId", Kind::Integer),    of("quantity", Kind::Integer),
                                          of("purchasePrice", Kind::Number), of("discount", Kind::Number),
                                          of("taxPercentage", Kind::Number), of("taxAmount", Kind::Number),
                                          of("unitCost", Kind::Number),      of("totalCost", Kind::Number)};

const std::vector<Member> barcodeElement = {of("productId", Kind::Integer),
                                            textOrNull("productName"),
                                            textOrNull("sku"),
                                            text("barcodeValue"),
                                            textOrNull("barcodeFormat"),
                                            of("price", Kind::Number),
                                            textOrNull("companyName"),
                                            of("sequenceNumber", Kind::Integer),
                                            of("quantity", Kind::Integer),
                                            textOrNull("paperSize"),
                                            textOrNull("generatedAt")};

// "createdBy" belongs to creation only. As unknown fields are refused, an update that sends it
// fails just as a creation that leaves it out does.
std::vector<Member> productForm(bool creating)
{
    std::vector<Member> members = {text("name"),
                                   text("sku"),
                                   text("category"),
                                   text("brand"),
                                   of("purchasePrice", Kind::DecimalText),
                                   of("salePrice", Kind::DecimalText),
                                   of("margin", Kind::DecimalText),
                                   text("unit"),
                                   of("quantity", Kind::IntegerText),
                                   of("quantityAlert", Kind::IntegerText),
                                   text("productType"),
                                   of("status", Kind::FlagText)};
    if (creating)
        members.push_back(text("createdBy"));
    members.push_back(text("description"));
    members.push_back(of("discountValue", Kind::DecimalText));
    return members;
}

std::vector<Member> partyForm()
{
    return {text("firstName"), text("lastName"), text("email"),   text("phone"),      text("address"),
            text("city"),      text("state"),    text("country"), text("postalCode"), of("status", Kind::FlagText)};
}

// Every field is optional here, so an empty form passes, but a misspelled field name is still
// refused.
std::vector<Member> employeeForm()
{
    std::vector<Member> members;
    for (const char* name : {"firstName",
                             "lastName",
                             "email",
                             "contactNumber",
                             "empCode",
                             "dateOfBirth",
                             "gender",
                             "nationality",
                             "joiningDate",
                             "shift",
                             "department",
                             "designation",
                             "bloodGroup",
                             "about",
                             "address",
                             "country",
                             "state",
                             "city",
                             "zipcode",
                             "emergencyContact1",
                             "emergencyRelation1",
                             "emergencyName1",
                             "emergencyContact2",
                             "emergencyRelation2",
                             "emergencyName2",
                             "bankName",
                             "accountNumber",
                             "ifsc",
                             "branch"})
        members.push_back(optional(text(name)));
    members.push_back(optional(of("status", Kind::BooleanText)));
    return members;
}

// Every member may be null but none may be left out: a client with no balance to send writes
// "balance": null.
std::vector<Member> simBody()
{
    return {textOrNull("name"),
            textOrNull("number"),
            of("balance", Kind::DecimalText, true),
            of("loadAmount", Kind::DecimalText, true),
            of("salePrice", Kind::DecimalText, true),
            of("margin", Kind::DecimalText, true)};
}

std::vector<Member> packageBody()
{
    return {textOrNull("name"), of("price", Kind::DecimalText, true), textOrNull("description"),
            of("simId", Kind::IntegerText, true)};
}

// Creating an account refuses "status" as an unknown field, while updating one requires the key,
// with a whole number as text or null.
std::vector<Member> accountBody(bool withStatus)
{
    std::vector<Member> members = {textOrNull("bankName"), textOrNull("accountTitle"), textOrNull("accountNumber"),
                                   of("balance", Kind::DecimalText, true)};
    if (withStatus)
        members.push_back(of("status", Kind::IntegerText, true));
    return members;
}

// The anchors make the pattern cover the entire path, so "products" matches neither "products/12"
// nor a longer name. The argument is regular expression text, and characters with a special
// meaning in it keep that meaning.
QRegularExpression path(const char* pattern)
{
    return QRegularExpression(QStringLiteral("^/api/v1/") + QLatin1String(pattern) + QStringLiteral("$"));
}

// Lists POST and PUT calls only. A call that is not listed has no members to check and is let
// through by refusal(), so a new route stays unchecked until it gets an entry here.
std::vector<Call> buildCalls()
{
    const char* one = "/\\d+";
    // Adds a numeric id: "products" becomes "^/api/v1/products/\d+$", which takes
    // /api/v1/products/12 but not /api/v1/products/abc.
    const auto withId = [one](const char* family) { return path((std::string(family) + one).c_str()); };
    std::vector<Call> calls;
    calls.push_back({"POST", path("auth/login"), Body::Json, {text("email"), text("password")}});
    calls.push_back({"POST",
                     path("auth/register"),
                     Body::Json,
                     {text("name"), text("username"), text("email"), text("password"), text("role"),
                      of("parentId", Kind::Integer, true)}});
    calls.push_back({"POST",
                     path("auth/change-password"),
                     Body::Json,
                     {text("current_password"), text("new_password"), text("new_password_confirmation")}});
    // Each element of "permissions" is checked against permissionElement, and a refusal names its
    // position in the list.
    calls.push_back({"POST",
                     path("permissions"),
                     Body::Json,
                     {of("userId", Kind::Integer), {"permissions", Kind::List, false, false, &permissionElement}}});

    calls.push_back({"POST", path("products"), Body::Form, productForm(true)});
    calls.push_back({"PUT", withId("products"), Body::Form, productForm(false)});
    // The flag is a text even in this JSON body: "status": "1" passes, and the number 1 is
    // refused.
    const std::vector<Member> category = {text("name"), of("status", Kind::FlagText)};
    calls.push_back({"POST", path("categories"), Body::Json, category});
    calls.push_back({"PUT", withId("categories"), Body::Json, category});
    for (const char* family : {"customers", "suppliers"}) {
        calls.push_back({"POST", path(family), Body::Form, partyForm()});
        calls.push_back({"PUT", withId(family), Body::Form, partyForm()});
    }
    calls.push_back({"POST", path("employees"), Body::Form, employeeForm()});
    calls.push_back({"PUT", withId("employees"), Body::Form, employeeForm()});

    // Static because the "items" member stores its address, which is used long after this function
    // has returned; a plain local would leave a dangling pointer.
    static const std::vector<Member> itemsOfPurchase = purchaseItem;
    const std::vector<Member> purchase = {of("supplierId", Kind::Integer),
                                          text("purchaseDate"),
                                          textOrNull("reference"),
                                          of("orderTax", Kind::Number),
                                          of("discount", Kind::Number),
                                          of("shipping", Kind::Number),
                                          textOrNull("status"),
                                          textOrNull("paymentStatus"),
                                          textOrNull("description"),
                                          of("subtotal", Kind::Number),
                                          of("totalAmount", Kind::Number),
                                          of("paidAmount", Kind::Number),
                                          of("dueAmount", Kind::Number),
                                          {"items", Kind::List, false, false, &itemsOfPurchase}};
    calls.push_back({"POST", path("purchases"), Body::Json, purchase});
    calls.push_back({"PUT", withId("purchases"), Body::Json, purchase});
    calls.push_back(
        {"POST", path("barcodes/bulk"), Body::Json, {{"barcodes", Kind::List, false, false, &barcodeElement}}});

    // "items" has no element list, so only its being a list is checked and its contents may have
    // any shape.
    calls.push_back(
        {"POST",
         path("orders"),
         Body::Json,
         {of("id", Kind::Integer, true), of("serverId", Kind::Integer, true), of("userId", Kind::Integer, true),
          text("orderNumber"), of("customerId", Kind::Integer, true), textOrNull("customerName"),
          of("items", Kind::List), of("subtotal", Kind::Number), of("shipping", Kind::Number), of("tax", Kind::Number),
          of("discount", Kind::Number), of("roundoff", Kind::Number), of("totalAmount", Kind::Number),
          of("cashReceived", Kind::Number), of("changeAmount", Kind::Number), textOrNull("paymentMethod"),
          textOrNull("status"), text("createdOn"), of("isSynced", Kind::Integer)}});
    calls.push_back({"POST", path("shifts/open"), Body::Json, {of("cashInHand", Kind::Number)}});
    calls.push_back(
        {"POST", path("shifts/close"), Body::Json, {of("closingCash", Kind::Number), of("cashSales", Kind::Number)}});
    calls.push_back(
        {"POST", path("finance/cash"), Body::Json, {text("type"), of("amount", Kind::Number), textOrNull("note")}});
    calls.push_back({"POST", path("finance/sims"), Body::Json, simBody()});
    calls.push_back({"PUT", withId("finance/sims"), Body::Json, simBody()});
    calls.push_back({"POST", path("finance/sim-packages"), Body::Json, packageBody()});
    calls.push_back({"PUT", withId("finance/sim-packages"), Body::Json, packageBody()});
    // Creation and update differ in their members, so the two entries are built with different
    // arguments.
    calls.push_back({"POST", path("finance/accounts"), Body::Json, accountBody(false)});
    calls.push_back({"PUT", withId("finance/accounts"), Body::Json, accountBody(true)});
    calls.push_back(
        {"POST",
         path("finance/digital-transactions"),
         Body::Json,
         {of("accountId", Kind::IntegerText, true), textOrNull("type"), of("amount", Kind::DecimalText, true),
          of("fee", Kind::DecimalText, true), of("totalAmount", Kind::DecimalText, true), textOrNull("customerPhone"),
          textOrNull("description"), textOrNull("paymentMode"), textOrNull("feePaymentMethod")}});

    std::vector<Member> business;
    for (const char* name : {"companyName", "tagline", "phone", "whatsapp", "email", "website", "address", "ntn"})
        business.push_back(text(name));
    calls.push_back({"POST", path("settings/business"), Body::Form, business});
    calls.push_back({"POST",
                     path("settings/receipt"),
                     Body::Json,
                     {textOrNull("printerType"), of("showLogo", Kind::Boolean, true),
                      of("showAddress", Kind::Boolean, true), of("showPhone", Kind::Boolean, true),
                      of("showTaxBreakdown", Kind::Boolean, true), textOrNull("footerMessage")}});
    calls.push_back({"POST",
                     path("settings/tax"),
                     Body::Json,
                     {textOrNull("currency"), textOrNull("currencyPosition"), of("taxPercent", Kind::Number, true),
                      of("enableTax", Kind::Boolean, true), textOrNull("rounding")}});
    calls.push_back({"POST", path("settings/security"), Body::Json, {textOrNull("posPin")}});
    return calls;
}

// The table is built on the first call and shared from then on; the language guarantees that
// concurrent first calls build it once.
const std::vector<Call>& calls()
{
    static const std::vector<Call> all = buildCalls();
    return all;
}

bool matchesText(const QString& text, Kind kind)
{
    // Needs a digit on both sides of a decimal point and allows no plus sign or exponent: "250.0"
    // and "-3" match, while ".5", "5." and "1e3" do not.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    static const QRegularExpression whole(QStringLiteral("^-?[0-9]+$"));
    switch (kind) {
    case Kind::DecimalText:
        return decimal.match(text).hasMatch();
    case Kind::IntegerText:
        return whole.match(text).hasMatch();
    case Kind::FlagText:
        return text == QLatin1String("1") || text == QLatin1String("0");
    case Kind::BooleanText:
        return text == QLatin1String("true") || text == QLatin1String("false");
    // The other kinds put no condition on the content of a text.
    default:
        return true;
    }
}

const char* describe(Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return "a text";
    case Kind::Number:
        return "a number";
    case Kind::Integer:
        return "a whole number";
    case Kind::Boolean:
        return "true or false";
    case Kind::List:
        return "a list";
    case Kind::DecimalText:
        return "a decimal number written as text without exponent";
    case Kind::IntegerText:
        return "a whole number written as text";
    case Kind::FlagText:
        return "the text \"1\" or \"0\"";
    case Kind::BooleanText:
        return "the text \"true\" or \"false\"";
    }
    // Reached only by a value outside the enumeration; leaving out a default case above lets a
    // compiler warn about a missing kind.
    return "a value";
}

bool matchesJson(const QJsonValue& value, Kind kind)
{
    switch (kind) {
    case Kind::Text:
        return value.isString();
    case Kind::Number:
        return value.isDouble();
    case Kind::Integer:
        // JSON has a single number type, so wholeness is judged by value: 3 and 3.0 both pass, 3.5
        // does not.
        return value.isDouble() && std::floor(value.toDouble()) == value.toDouble();
    case Kind::Boolean:
        return value.isBool();
    case Kind::List:
        return value.isArray();
    case Kind::DecimalText:
    case Kind::IntegerText:
    case Kind::FlagText:
    case Kind::BooleanText:
        return value.isString() && matchesText(value.toString(), kind);
    }
    return false;
}

// Declared ahead because checkMember() and checkObject() call each other.
std::optional<QString> checkObject(const QJsonObject& object, const std::vector<Member>& members, const QString& where);

// Answers nothing when the value fits. `where` is the path to the enclosing object, empty at the
// top level and otherwise ending in a dot, so that it can be put straight before the member's
// name.
std::optional<QString> checkMember(const QJsonValue& value, const Member& member, const QString& where)
{
    const QString name = where + QString::fromLatin1(member.name);
    // Must come before the kind test, because null matches none of the kinds.
    if (value.isNull() && member.nullable)
        return std::nullopt;
    if (!matchesJson(value, member.kind))
        return QStringLiteral("The field \"%1\" must be %2").arg(name, QString::fromLatin1(describe(member.kind)));
    if (member.kind == Kind::List && member.elements) {
        const QJsonArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            // The third item of a purchase gives "items[2].", and a fault in its quantity is then
            // reported as "items[2].quantity".
            const QString element = QStringLiteral("%1[%2].").arg(name).arg(i);
            if (!list[i].isObject())
                return QStringLiteral("The element \"%1\" must be an object").arg(element.chopped(1));
            if (auto refusal = checkObject(list[i].toObject(), *member.elements, element))
                return refusal;
        }
    }
    return std::nullopt;
}

// Unknown fields are looked for before missing or ill-typed ones, so a misspelled name is reported
// as itself and not as the absence of the right one. Only the first problem found is returned. The
// order of `members` decides which missing or ill-typed field is named first.
std::optional<QString> checkObject(const QJsonObject& object, const std::vector<Member>& members, const QString& where)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const bool known = std::any_of(members.begin(), members.end(),
                                       [&](const Member& m) { return it.key() == QLatin1String(m.name); });
        if (!known)
            return QStringLiteral("The field \"%1%2\" is not part of this call").arg(where, it.key());
    }
    for (const Member& member : members) {
        const QString key = QString::fromLatin1(member.name);
        if (!object.contains(key)) {
            if (member.optional)
                continue;
            return QStringLiteral("The field \"%1%2\" is missing").arg(where, key);
        }
        if (auto refusal = checkMember(object.value(key), member, where))
            return refusal;
    }
    return std::nullopt;
}

// Gathers the text parts into a JSON object so that forms and JSON bodies share one check.
std::optional<QString> checkForm(const httplib::Request& request, const std::vector<Member>& members)
{
    QJsonObject fields;
    for (const auto& [name, part] : request.files) {
        const QString key = QString::fromStdString(name);
        // A file name marks a file part. Only "image" may be one, and it is skipped here, so it is
        // neither required nor compared with the members.
        if (!part.filename.empty()) {
            if (key != QLatin1String("image"))
                return QStringLiteral("The file part \"%1\" is not part of this call").arg(key);
            continue;
        }
        // The parts are kept in a multimap, which can hold one name several times; inserting the
        // second into the JSON object would silently replace the first.
        if (fields.contains(key))
            return QStringLiteral("The field \"%1\" is sent twice").arg(key);
        fields.insert(key, QString::fromStdString(part.content));
    }
    // Every field of a form is text; the members say what that text must hold.
    std::vector<Member> asText = members;
    // Works on a copy because the members belong to the shared table. Kinds that expect a JSON
    // number, boolean or list could never match a form's text, so they become plain Text, while
    // the four text kinds keep their test. An empty description therefore passes, but an empty
    // salePrice is refused for having no digit.
    for (Member& member : asText) {
        member.nullable = false;
        if (member.kind == Kind::Text)
            continue;
        if (member.kind != Kind::DecimalText && member.kind != Kind::IntegerText && member.kind != Kind::FlagText &&
            member.kind != Kind::BooleanText)
            member.kind = Kind::Text;
    }
    return checkObject(fields, asText, QString());
}

} // namespace

// An empty answer means that there is no objection, not that the call exists: an unlisted path is
// left to the router. The result is the message meant for the client.
std::optional<QString> WireCheck::refusal(const httplib::Request& request)
{
    const QString path = QString::fromStdString(request.path);
    const auto call = std::find_if(calls().begin(), calls().end(), [&](const Call& c) {
        return request.method == c.method && c.path.match(path).hasMatch();
    });
    if (call == calls().end()) {
        // The table holds no GET or DELETE, so those calls arrive here and are checked only for
        // having no body. Other unlisted calls pass unexamined.
        if ((request.method == "GET" || request.method == "DELETE") && !request.body.empty())
            return QStringLiteral("This call takes no body");
        return std::nullopt;
    }

    const std::string contentType = request.get_header_value("Content-Type");
    if (call->body == Body::Form) {
        if (!request.is_multipart_form_data())
            return QStringLiteral("This call takes a multipart form, not \"%1\"")
                .arg(QString::fromStdString(contentType));
        return checkForm(request, call->members);
    }
    // Only the beginning is compared, so "application/json; charset=utf-8" is accepted too.
    if (contentType.rfind("application/json", 0) != 0)
        return QStringLiteral("This call takes a JSON body with the content type application/json, not \"%1\"")
            .arg(QString::fromStdString(contentType));
    const std::optional<QJsonObject> body = HttpJson::parseObject(request.body);
    if (!body)
        return QStringLiteral("The request body must be a JSON object");
    return checkObject(*body, call->members, QString());
}

// True means that the caller may go on. On false the 422 reply is already written, and the caller
// should return without touching the response.
bool WireCheck::admit(const ServiceContext& context, const httplib::Request& request, httplib::Response& response)
{
    if (!context.strict)
        return true;
    const std::optional<QString> reason = refusal(request);
    if (!reason)
        return true;
    HttpJson::fail(response, 422, *reason);
    return false;
}
