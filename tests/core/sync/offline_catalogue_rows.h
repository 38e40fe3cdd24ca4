/*
 * Initialises the five local stores it uses, then writes one category, product, barcode, order,
 * shift and cash movement through their services. The rows are linked as real ones would be: the
 * product names its category, the barcode carries the product's local id, and the shift is closed
 * by the id its start returned. The caller's time stamps them, with the shift set one minute
 * earlier. Nothing is sent here; the rows wait for a later push.
 */
#pragma once

// Rows of every catalogue and point-of-sale family, made while offline, for the tests that push
// them to the stand-in vendor service.
#include "core/models/cash_transaction.h"
#include "core/models/category.h"
#include "core/models/generated_barcode.h"
#include "core/models/order.h"
#include "core/models/product.h"
#include "core/models/shift_model.h"
#include "core/services/local_barcode_service.h"
#include "core/services/local_cash_transaction_service.h"
#include "core/services/local_category_service.h"
#include "core/services/local_product_service.h"
#include "core/services/local_shift_service.h"
#include "core/services/order_service.h"
#include "support/await.h"

#include <QDateTime>

inline void addOfflineCatalogueRows(const QDateTime& now)
{
    // The stores are initialised before the first row is added to them.
    await(LocalCategoryService::instance().init());
    await(LocalProductService::instance().init());
    await(LocalBarcodeService::instance().init());
    await(OrderService::instance().init());
    await(LocalShiftService::instance().init());

    Category category;
    category.name = "Drinks";
    category.createdOn = now;
    await(LocalCategoryService::instance().addCategory(category));

    Product product;
    product.name = "Green Tea";
    product.sku = "T-1";
    product.category = "Drinks";
    product.brand = "Leaf";
    product.unit = "pc";
    product.createdBy = "owner";
    // Amounts of six digits, which must travel in plain decimal notation.
    product.purchasePrice = 100000;
    // This price has seven significant digits; the six that QString::number keeps by default would
    // drop the half.
    product.salePrice = 150000.5;
    product.quantity = 12;
    product.createdOn = now;
    const qint64 productId = await(LocalProductService::instance().addProduct(product));

    GeneratedBarcode barcode;
    // This is the local id, as the product has no server id yet when the barcode is stored.
    barcode.productId = productId;
    barcode.productName = "Green Tea";
    barcode.sku = "T-1";
    barcode.barcodeValue = "4000001";
    barcode.barcodeFormat = "EAN13";
    barcode.price = 150;
    barcode.quantity = 1;
    barcode.generatedAt = now.toString(Qt::ISODate);
    await(LocalBarcodeService::instance().addBarcodes({barcode}));

    Order order;
    order.orderNumber = "ORD1";
    order.paymentMethod = "cash";
    // Subtotal, total and cash received are all 150, so the sale is paid exactly and no change is
    // due.
    order.subtotal = 150;
    order.totalAmount = 150;
    order.cashReceived = 150;
    order.status = "completed";
    order.createdOn = now;
    await(OrderService::instance().addOrder(order));

    ShiftModel shift;
    shift.userId = 1;
    shift.userName = "Shop Owner";
    shift.cashInHand = 500;
    shift.startTime = now.addSecs(-60);
    shift.createdOn = shift.startTime;
    const qint64 shiftId = await(LocalShiftService::instance().startShift(shift));
    // Closing the shift at once leaves both its opening and its closing for the push to deliver.
    await(LocalShiftService::instance().closeShift(shiftId, 1, 150));

    CashTransaction cash;
    cash.type = "cash_in";
    cash.amount = 20;
    cash.createdOn = now;
    await(LocalCashTransactionService::instance().addTransaction(cash));
}
