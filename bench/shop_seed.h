#pragma once

#include <QDate>
#include <QString>

// The shop-scale database every benchmark reads: products with barcodes, categories, customers,
// SIMs, accounts, a few cashiers and orders of three lines spread over three years, written
// through the stores as the application writes them. Built once per set of counts and schema
// version and kept on disk, so later runs start at once.
namespace bench {

struct ShopScale
{
    int products = 100'000;
    int orders = 650'000;
    int customers = 20'000;
    int categories = 40;
    int sims = 12;
    int accounts = 8;
    int cashiers = 5;
    // The orders run over the three years that end on this day; today by default, so the
    // dashboard's "today" always has sales.
    QDate lastDay = QDate::currentDate();
};

// A ready database file with `scale`'s rows, built when no cached file matches. The cache
// directory is $VARNEK_BENCH_CACHE, or "shop-data" beside the benchmark executable. The file is
// the cache itself: copy it before writing to it (see `useShopDatabase`).
QString ensureShopDatabase(const ShopScale& scale = {});

// Copies the cached file into this run's application-data directory as the application's
// database (closing any open connection first), so the stores open it and may write to it.
void useShopDatabase(const ShopScale& scale = {});
// `useShopDatabase`, then every product plentifully in stock and an open shift of `cashier`: a
// shop to sell from.
void useSellingShop(const ShopScale& scale, qint64 cashier);

} // namespace bench
