/*
 * Carries products to and from the remote service. A product is first flattened into text fields
 * by ProductFields::of, and creation and update then lay those out as a multipart form with an
 * optional picture. Listing and deletion are plain requests without a body. Each call lets
 * remote::expect turn a status other than 200 into its own failure message before the reply is
 * used.
 */
#include "core/services/server_side_services/remote_product_service.h"

#include "core/models/number_text.h"
#include "core/services/server_side_services/remote_call.h"
#include "core/services/server_side_services/rest_client.h"

namespace {

QString productPath(qint64 serverId)
{
    return QStringLiteral("/products/") + QString::number(serverId);
}

// The form's fields in the service's order; "createdBy" belongs to the creation only.
QList<MultipartField> formFields(const ProductFields& fields, bool withCreatedBy)
{
    // Every member is sent on each call, even when its text is empty, so an update needs a
    // completely filled ProductFields and not just the changed values.
    QList<MultipartField> form{
        {QStringLiteral("name"), fields.name},
        {QStringLiteral("sku"), fields.sku},
        {QStringLiteral("category"), fields.category},
        {QStringLiteral("brand"), fields.brand},
        {QStringLiteral("purchasePrice"), fields.purchasePrice},
        {QStringLiteral("salePrice"), fields.salePrice},
        {QStringLiteral("margin"), fields.margin.value_or(QStringLiteral("0"))},
        {QStringLiteral("unit"), fields.unit},
        {QStringLiteral("quantity"), fields.quantity},
        {QStringLiteral("quantityAlert"), fields.quantityAlert},
        {QStringLiteral("productType"), fields.productType},
        {QStringLiteral("status"), fields.status},
    };
    // Added at this point, and not at the end, to keep its place between "status" and
    // "description".
    if (withCreatedBy)
        form.append({QStringLiteral("createdBy"), fields.createdBy});
    // A missing description becomes an empty text, so the member itself is always present.
    form.append({QStringLiteral("description"), fields.description.value_or(QString())});
    form.append({QStringLiteral("discountValue"), fields.discountValue.value_or(QStringLiteral("0"))});
    return form;
}

// The media type is worked out from the file name alone; whether the file is attached at all is
// decided by remote::ownPicture.
std::optional<FilePart> picture(const QString& path)
{
    return remote::ownPicture(path, RemoteProductService::imageMediaType(path));
}

} // namespace

ProductFields ProductFields::of(const Product& product)
{
    ProductFields fields;
    fields.name = product.name;
    fields.sku = product.sku;
    fields.category = product.category;
    fields.brand = product.brand;
    // Amounts keep a decimal digit, so 10 becomes "10.0" and 12.5 stays "12.5".
    fields.purchasePrice = numbers::toText(product.purchasePrice);
    fields.salePrice = numbers::toText(product.salePrice);
    // Absence is kept apart from zero: no margin leaves the field empty and formFields later sends
    // "0", while a stored margin of 0 is sent as "0.0". The discount value below works the same
    // way.
    if (product.margin)
        fields.margin = numbers::toText(*product.margin);
    fields.unit = product.unit;
    // Quantities and the status are whole numbers and go without a decimal point, 5 as "5".
    fields.quantity = QString::number(product.quantity);
    fields.quantityAlert = QString::number(product.quantityAlert);
    fields.productType = product.productType;
    fields.status = QString::number(product.status);
    fields.createdBy = product.createdBy;
    fields.description = product.description;
    if (product.discountValue)
        fields.discountValue = numbers::toText(*product.discountValue);
    return fields;
}

QCoro::Task<QJsonArray> RemoteProductService::getProducts(QString token)
{
    auto sending = RestClient::instance().send("GET", QStringLiteral("/products"), std::nullopt, token, false);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to fetch products"));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonArray();
}

QCoro::Task<QJsonObject> RemoteProductService::createProduct(ProductFields fields, QString picturePath, QString token)
{
    // `true` adds "createdBy" to the form; the update passes `false`, so the creator is sent once,
    // when the product is made.
    auto sending = RestClient::instance().sendForm("POST", QStringLiteral("/products"), formFields(fields, true),
                                                   picture(picturePath), token);
    // The check takes over the pending request, so the reply below exists only when the status was
    // 200.
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to create product"),
                                   QStringLiteral("🟢 PRODUCT CREATE STATUS: "));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonObject();
}

QCoro::Task<QJsonObject> RemoteProductService::updateProduct(qint64 serverId, ProductFields fields, QString picturePath,
                                                             QString token)
{
    // The id travels in the path and not in the form, so it has to be the server's id of the
    // product and not a local one.
    auto sending = RestClient::instance().sendForm("PUT", productPath(serverId), formFields(fields, false),
                                                   picture(picturePath), token);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to update product"),
                                   QStringLiteral("🟡 PRODUCT UPDATE STATUS: "));
    const RestReply reply = co_await std::move(checking);
    co_return reply.jsonObject();
}

QCoro::Task<bool> RemoteProductService::deleteProduct(qint64 serverId, QString token)
{
    auto sending = RestClient::instance().send("DELETE", productPath(serverId), std::nullopt, token, false);
    auto checking = remote::expect(std::move(sending), {200}, QStringLiteral("Failed to delete product"),
                                   QStringLiteral("🔴 PRODUCT DELETE STATUS: "));
    // The reply is dropped; a refusal throws here, which makes true the only possible answer.
    co_await std::move(checking);
    co_return true;
}

std::optional<QString> RemoteProductService::imageMediaType(const QString& path)
{
    return remote::imageMediaType(path);
}
