#pragma once

#include "core/models/product.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The text fields of a product as the service takes them: amounts as decimal text with at least one
// digit after the point ("12.5", "10.0"), whole numbers in decimal.
struct ProductFields
{
    QString name;
    QString sku;
    QString category;
    QString brand;
    QString purchasePrice;
    QString salePrice;
    std::optional<QString> margin; // none: "0"
    QString unit;
    QString quantity;
    QString quantityAlert;
    QString productType;
    QString status;
    QString createdBy;                    // sent by the creation only
    std::optional<QString> description;   // none: the empty text
    std::optional<QString> discountValue; // none: "0"

    // Every field from the product, its own margin, description and discount value included (none
    // where the product has none); the status as its number.
    static ProductFields of(const Product& product);
};

// The product calls of the vendor's service. Creations and updates travel as multipart forms with
// an optional picture, typed by its file-name extension.
class RemoteProductService
{
public:
    // GET /products: the decoded list, unchanged. Any status but 200: "Failed to fetch products".
    static QCoro::Task<QJsonArray> getProducts(QString token);

    // POST /products. The picture at `picturePath` goes as the "image" part only when it is a file of
    // this installation's own data (a server path or a missing file is left out, never fails the
    // call). The reply map (callers read "id"); any status but 200: "Failed to create product".
    static QCoro::Task<QJsonObject> createProduct(ProductFields fields, QString picturePath, QString token);

    // PUT /products/{serverId}, the creation's fields without "createdBy". The reply map; any status
    // but 200: "Failed to update product".
    static QCoro::Task<QJsonObject> updateProduct(qint64 serverId, ProductFields fields, QString picturePath,
                                                  QString token);

    // DELETE /products/{serverId}: true on 200; otherwise "Failed to delete product".
    static QCoro::Task<bool> deleteProduct(qint64 serverId, QString token);

    // The MIME type registered for the path's extension ("image/png"), none when there is no
    // registered type/subtype (the part then goes as application/octet-stream).
    static std::optional<QString> imageMediaType(const QString& path);
};
