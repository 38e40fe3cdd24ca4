/*
 * Compares the index's search with a plain walk over the same texts, on a summary large enough to
 * be split into parts. The builder hands back the numbers and customers beside the index, so the
 * test can work out the expected rows itself. Results are row positions in ascending order, not
 * order ids.
 */
#include "core/providers/order_summary_index.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A summary long enough to be searched in parts, with texts drawn from a few letters so that
// queries hit often, across the parts' borders too.
OrderSummaryIndex longSummary(QStringList& numbers, QStringList& customers)
{
    OrderSummaryIndex index;
    // A fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    const QString letters = QStringLiteral("abÇçİiıΣσ 1");
    std::uniform_int_distribution<int> letter(0, int(letters.size()) - 1);
    std::uniform_int_distribution<int> length(0, 6);
    for (int i = 0; i < 120'000; ++i) {
        QString customer;
        for (int n = length(random); n > 0; --n)
            customer += letters.at(letter(random));
        const QString number = QStringLiteral("ORD%1").arg(i);
        numbers << number;
        customers << customer;
        // Ids start at 1 while rows start at 0. Every fifth row has no customer in the index,
        // though the text stays in the list, so the walk must blank it too.
        index.append(i + 1, QStringLiteral("2026-01-01T00:00:00.000"), i % 100, number,
                     i % 5 == 0 ? std::nullopt : std::optional<QString>(customer));
    }
    return index;
}

} // namespace

TEST(OrderSummaryIndexTest, ALongSearchInPartsFindsWhatAPlainWalkFinds)
{
    QStringList numbers;
    QStringList customers;
    const OrderSummaryIndex index = longSummary(numbers, customers);
    for (const QString query : {"a", "ç", "iı", "σσ", " 1", "ord1199", "b a", "\u0130"}) {
        SCOPED_TRACE(query.toStdString());
        const QString lower = query.toLower();
        QList<qint32> walked;
        for (qint32 i = 0; i < numbers.size(); ++i) {
            const QString customer = i % 5 == 0 ? QString() : customers.at(i);
            if (numbers.at(i).toLower().contains(lower) || customer.toLower().contains(lower))
                walked << i;
        }
        const QList<qint32> found = index.matching(lower);
        EXPECT_EQ(found, walked);
        // Narrowing a wider query's matches gives the same.
        const QList<qint32> wider = index.matching(lower.left(1));
        EXPECT_EQ(index.matching(lower, &wider), walked);
    }
    // The literal keeps its embedded null, making a three-character query that no stored text
    // contains.
    EXPECT_TRUE(index.matching(QStringLiteral("a\0b")).isEmpty());
    EXPECT_EQ(index.key(41), (OrderSummaryIndex::Key{QStringLiteral("2026-01-01T00:00:00.000"), 42}));
}
