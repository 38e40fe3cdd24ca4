#pragma once

#include "core/models/product.h"

#include <QList>
#include <QString>

// The lower-cased texts a product search looks in, made once per load so a keystroke lowers only the
// query.
struct ProductSearchKeys
{
    QString name;
    QString sku;
    QString category;

    // `query` already lower-cased and not empty.
    bool contain(const QString& query) const
    {
        return name.contains(query) || sku.contains(query) || category.contains(query);
    }

    static QList<ProductSearchKeys> of(const QList<Product>& products)
    {
        QList<ProductSearchKeys> keys;
        keys.reserve(products.size());
        for (const Product& product : products)
            keys.append({product.name.toLower(), product.sku.toLower(), product.category.toLower()});
        return keys;
    }
};
