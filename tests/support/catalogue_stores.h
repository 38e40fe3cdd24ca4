#pragma once

#include "core/models/product.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_category_service.h"
#include "core/services/local_product_service.h"
#include "support/await.h"

#include <optional>

// The catalogue's stores as the catalogue tests set them up and reach them directly, past every
// holder.
namespace catalogue_stores {

// Opens the product, category and barcode stores over the test's database file.
inline void openStores()
{
    await(LocalProductService::instance().init());
    await(LocalCategoryService::instance().init());
    await(LocalBarcodeService::instance().init());
}

// Stores `made` straight in the product store (no holder, no push); its local id.
inline qint64 storeProduct(const Product& made)
{
    return await(LocalProductService::instance().addProduct(made));
}

inline std::optional<Product> storedProduct(qint64 id)
{
    return await(LocalProductService::instance().getProductById(id));
}

} // namespace catalogue_stores
