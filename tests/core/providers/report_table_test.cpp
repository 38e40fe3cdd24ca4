#include "core/providers/report_table.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace {

QStringList namesInView(const ReportTable& table)
{
    QStringList names;
    for (qsizetype i = 0; i < table.size(); ++i)
        names.append(table.row(i).cell(0).toString());
    return names;
}

ReportTable reportTableWithTies()
{
    ReportTable table({QStringLiteral("name"), QStringLiteral("qty"), QStringLiteral("group")},
                      {QStringLiteral("name")});
    table.append({QStringLiteral("a"), qint64(2), QStringLiteral("Y")});
    table.append({QStringLiteral("b"), qint64(1), QStringLiteral("x")});
    table.append({QStringLiteral("c"), qint64(2), QStringLiteral("y")});
    table.append({QStringLiteral("d"), qint64(1), QStringLiteral("X")});
    table.append({QStringLiteral("e"), qint64(3), QStringLiteral("y")});
    return table;
}

// As many rows as a busy month of invoices: numbers and names repeat, names in either case.
ReportTable generatedReportTable(int rows)
{
    ReportTable table({QStringLiteral("number"), QStringLiteral("amount"), QStringLiteral("customer")},
                      {QStringLiteral("number"), QStringLiteral("customer")});
    table.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const QString customer =
            (i % 3 == 0 ? QStringLiteral("ALI ") : QStringLiteral("ali ")) + QString::number(i % 97);
        table.append(
            {QStringLiteral("INV%1").arg(i, 6, 10, QLatin1Char('0')), double((i * 7919) % 500) / 4.0, customer});
    }
    return table;
}

} // namespace

// An order made on a worker thread from a copy of the table, once kept, arranges the rows as
// sorting at once does, in either direction and under a search; the view stands until then.
TEST(ReportTableOrder, AnOrderMadeFromACopyOnAWorkerArrangesAsSortingAtOnce)
{
    const QString search = QStringLiteral("ali 1");
    for (const QString& key : {QStringLiteral("amount"), QStringLiteral("customer")}) {
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE((key + (ascending ? " ascending" : " descending")).toStdString());
            ReportTable table = generatedReportTable(25000);
            table.arrange(QString(), true, search);
            const QStringList before = namesInView(table);
            ReportTable::Order order = QtConcurrent::run([copy = ReportTable(table), key, ascending] {
                                           return copy.sorted(key, ascending);
                                       }).result();
            EXPECT_TRUE(table.needsSort(key));
            ASSERT_TRUE(table.takeOrder(std::move(order)));
            EXPECT_FALSE(table.needsSort(key));
            EXPECT_EQ(namesInView(table), before);

            ReportTable direct = generatedReportTable(25000);
            table.arrange(key, ascending, search);
            direct.arrange(key, ascending, search);
            EXPECT_EQ(namesInView(table), namesInView(direct));
            table.arrange(key, !ascending, search);
            direct.arrange(key, !ascending, search);
            EXPECT_EQ(namesInView(table), namesInView(direct));
        }
    }
}

// An order is kept only by the rows it was made of, and only while they are not ordered by its key.
TEST(ReportTableOrder, AnOrderOfOtherRowsOrOfAKeyAlreadySortedByIsNotKept)
{
    ReportTable table = generatedReportTable(200);
    table.arrange(QString(), true, QString());
    const ReportTable::Order order = ReportTable(table).sorted(QStringLiteral("amount"), true);

    // The same values computed again are other rows, as are rows added since.
    ReportTable recomputed = generatedReportTable(200);
    recomputed.arrange(QString(), true, QString());
    EXPECT_FALSE(recomputed.takeOrder(order));
    ReportTable grown = table;
    grown.append({QStringLiteral("INV999999"), 0.0, QStringLiteral("zed")});
    EXPECT_FALSE(grown.takeOrder(order));
    grown.arrange(QString(), true, QString());
    EXPECT_EQ(grown.size(), 201);

    // Sorted at once meanwhile, descending: the late order changes nothing.
    table.arrange(QStringLiteral("amount"), false, QString());
    const QStringList sortedAtOnce = namesInView(table);
    EXPECT_FALSE(table.takeOrder(order));
    table.arrange(QStringLiteral("amount"), false, QString());
    EXPECT_EQ(namesInView(table), sortedAtOnce);
    EXPECT_TRUE(table.holdsRowsOf(ReportTable(table)));
    EXPECT_FALSE(table.holdsRowsOf(recomputed));
}

// Flipping the direction of the kept key gives what a fresh stable sort gives: equal rows stay in
// their computed order both ways.
TEST(ReportTableOrder, EitherDirectionKeepsEqualRowsInComputedOrder)
{
    struct Case
    {
        QString key;
        QStringList ascending;
        QStringList descending;
    };
    const QList<Case> cases = {
        {QStringLiteral("qty"), {"b", "d", "a", "c", "e"}, {"e", "a", "c", "b", "d"}},
        {QStringLiteral("group"), {"b", "d", "a", "c", "e"}, {"a", "c", "e", "b", "d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        ReportTable table = reportTableWithTies();
        table.arrange(c.key, true, QString());
        EXPECT_EQ(namesInView(table), c.ascending);
        table.arrange(c.key, false, QString());
        EXPECT_EQ(namesInView(table), c.descending);
        table.arrange(c.key, true, QString());
        EXPECT_EQ(namesInView(table), c.ascending);

        ReportTable fresh = reportTableWithTies();
        fresh.arrange(c.key, false, QString());
        EXPECT_EQ(namesInView(fresh), c.descending);
    }
}

// Cells give back the values the rows were written with.
TEST(ReportTableOrder, CellsReadBackAsTheirValues)
{
    ReportTable table({QStringLiteral("text"), QStringLiteral("whole"), QStringLiteral("real")}, {});
    table.append({QStringLiteral("Tea"), qint64(7), 2.5});
    table.arrange(QString(), true, QString());
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.value(0, QStringLiteral("text")), QVariant(QStringLiteral("Tea")));
    EXPECT_EQ(table.value(0, QStringLiteral("whole")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(table.value(0, QStringLiteral("whole")).toLongLong(), 7);
    EXPECT_EQ(table.value(0, QStringLiteral("real")).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(table.value(0, QStringLiteral("real")).toDouble(), 2.5);
    EXPECT_FALSE(table.value(0, QStringLiteral("missing")).isValid());
}
