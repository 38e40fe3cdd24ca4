#pragma once

#include "core/models/product.h"

#include <QList>
#include <QString>

// Writes products as a CSV file into the user's downloads folder (the products screen's export).
// Stateless: every operation is static and reports failure as false, never by throwing.
class CSVExporter
{
public:
    // "products_<yyyy-MM-dd HH-mm-ss>.csv" in the downloads folder, replacing a file of that name;
    // true when the file exists afterwards. An empty list writes nothing and gives false.
    static bool exportProductsToCSV(const QList<Product>& products);
    // The whole file: the header line, then one line per product in list order; UTF-8 without a
    // byte-order mark, every line ending with LF.
    static QString productsText(const QList<Product>& products);

private:
    // The downloads folder, created when missing; else the documents folder; empty when neither.
    static QString getDownloadsDirectory();
};
