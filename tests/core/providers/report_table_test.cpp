#include "core/providers/report_table.h"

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

} // namespace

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
