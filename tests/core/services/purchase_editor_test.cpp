/*
 * Tests the logic behind the purchase form: product lines are collected and merged in a list,
 * typed texts are read into amounts, dates and suppliers, and save() checks the form and writes it
 * to the local database. The pure helpers are called on plain values, while the save tests read
 * the result back through the local services. save() takes an optional existing purchase: without
 * one it adds, with one it edits. The database, clock and signed-in user come from the shared
 * parties fixture.
 */
#include "core/services/purchase_editor.h"

#include "support/parties_fixture.h"

namespace {

using namespace parties_testing;

Product productWith(qint64 id, const QString& name, const QString& sku)
{
    Product made = product(name, sku);
    made.id = id;
    made.quantity = 12;
    made.purchasePrice = 250;
    return made;
}

// Makes the line through addLine() itself, so its costs are worked out as in the form. The
// quantity must be above 0 and the price not negative: otherwise addLine() leaves the list empty
// and first() has nothing to return. The name serves as the SKU too.
PurchaseItem lineFor(qint64 productId, const QString& name, qint64 quantity, double price)
{
    QList<PurchaseItem> lines;
    PurchaseEditor::addLine(lines, productWith(productId, name, name), QString::number(quantity),
                            QString::number(price));
    return lines.first();
}

// The id stays unset. The day falls in January 2026, so a higher day means a newer supplier.
Supplier supplierNamed(const QString& first, const QString& last, int day)
{
    Supplier made;
    made.firstName = first;
    made.lastName = last;
    made.createdOn = QDateTime(QDate(2026, 1, day), QTime(9, 0));
    return made;
}

// Goes straight to the store, past the editor, so a test can plant a reference the editor would
// not make itself.
void storeReference(const QString& reference)
{
    Purchase stored;
    stored.reference = reference;
    stored.purchaseDate = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    stored.createdOn = stored.purchaseDate;
    await(LocalPurchaseService::instance().addPurchaseWithItems(stored));
}

qint64 tableRows(const char* table)
{
    // A table name can't be bound as an SQL parameter, so it is put into the text. Pass fixed
    // names only.
    return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))).toLongLong();
}

PurchaseForm formFor(const QString& supplier, QList<PurchaseItem> lines)
{
    PurchaseForm form;
    form.supplierText = supplier;
    // Day first: this is 7 March 2025, the date the save test expects back.
    form.dateText = QStringLiteral("07/03/2025");
    form.lines = std::move(lines);
    return form;
}

using PurchaseEditorTest = PartiesTest;

} // namespace

TEST_F(PurchaseEditorTest, TheReferenceFollowsTheHighestStoredNumber)
{
    EXPECT_EQ(await(PurchaseEditor::nextReference()), "PUR-00000001");
    // The number is padded to eight digits, so 7 gives PUR-00000007. After 41 of them the next is
    // 42. If the two odd references stored afterwards counted, the answer would be 1000 or 901
    // instead.
    for (int n = 1; n <= 41; ++n)
        storeReference(QStringLiteral("PUR-%1").arg(n, 8, 10, QLatin1Char('0')));
    storeReference(QStringLiteral("PUR-999"));        // not of the form
    storeReference(QStringLiteral("OTHER-00000900")); // not of the form
    EXPECT_EQ(await(PurchaseEditor::nextReference()), "PUR-00000042");

    // A deleted purchase below the highest never brings a stored reference back.
    await(DatabaseService::instance().clearAllData());
    for (const char* reference : {"PUR-00000001", "PUR-00000002", "PUR-00000003"})
        storeReference(QString::fromLatin1(reference));
    // Three purchases less the second leave two rows. A number taken from the row count would be
    // 3, which is still in use; the highest stored number gives 4.
    const qint64 second =
        scalar(QStringLiteral("SELECT id FROM purchases WHERE reference = 'PUR-00000002'")).toLongLong();
    await(LocalPurchaseService::instance().deletePurchase(second));
    EXPECT_EQ(await(PurchaseEditor::nextReference()), "PUR-00000004");
}

TEST_F(PurchaseEditorTest, TheSameProductMergesIntoOneLineAtTheNewPrice)
{
    QList<PurchaseItem> lines;
    const Product tea = productWith(5, QStringLiteral("Tea"), QStringLiteral("T-1"));
    EXPECT_EQ(PurchaseEditor::addLine(lines, tea, "2", "10").message, "Product added to list");
    // The quantities add up to 2 + 3 = 5 and the whole line moves to the new price, so the total
    // is 5 x 12 = 60 and not 2 x 10 + 3 x 12 = 56.
    const PurchaseEditor::LineOutcome merged = PurchaseEditor::addLine(lines, tea, "3", "12");
    EXPECT_EQ(merged.result, PurchaseEditor::LineResult::merged);
    EXPECT_EQ(merged.message, "Product quantity updated");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().quantity, 5);
    EXPECT_DOUBLE_EQ(lines.first().purchasePrice, 12);
    EXPECT_DOUBLE_EQ(lines.first().unitCost, 12);
    EXPECT_DOUBLE_EQ(lines.first().totalCost, 60);
    EXPECT_EQ(lines.first().productId, 5);
    EXPECT_EQ(lines.first().productName, "Tea");
}

TEST_F(PurchaseEditorTest, QuantityAndPriceInputs)
{
    struct Case
    {
        const char* quantity;
        const char* price;
        const char* message; // the toast; empty when the line is added
        qint64 quantityTaken;
        double total;
    };
    // Text that can't be read as a number falls back to a default, 1 for the quantity and 0 for
    // the price, while a number that can be read but is out of range is refused. 2.5 is not a
    // whole number, so it also counts as 1 and is not cut down to 2.
    const Case cases[] = {
        {"0", "5", "Quantity must be greater than 0", 0, 0},
        {"-1", "5", "Quantity must be greater than 0", 0, 0},
        {"", "5", "", 1, 5},
        {"2.5", "5", "", 1, 5},
        {"abc", "5", "", 1, 5},
        {"4", "", "", 4, 0},
        {"4", "x", "", 4, 0},
        {"3", "0.1", "", 3, 0.3},
        {"1", "-1", "Price cannot be negative", 0, 0},
    };
    const Product tea = productWith(5, QStringLiteral("Tea"), QStringLiteral("T-1"));
    for (const Case& c : cases) {
        QList<PurchaseItem> lines;
        const PurchaseEditor::LineOutcome outcome = PurchaseEditor::addLine(lines, tea, c.quantity, c.price);
        if (*c.message) {
            EXPECT_EQ(outcome.message, QString::fromUtf8(c.message)) << c.quantity << "/" << c.price;
            // A refused line must leave the list as it was.
            EXPECT_TRUE(lines.isEmpty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1) << c.quantity << "/" << c.price;
        EXPECT_EQ(lines.first().quantity, c.quantityTaken) << c.quantity;
        // Compared in cents because 3 x 0.1 in doubles is 0.30000000000000004, not quite the 0.3
        // in the table.
        EXPECT_EQ(PurchaseEditor::cents(lines.first().totalCost), PurchaseEditor::cents(c.total)) << c.quantity;
    }
    QList<PurchaseItem> lines;
    // A missing product is refused even though quantity and price are both good.
    EXPECT_EQ(PurchaseEditor::addLine(lines, std::nullopt, "1", "1").message, "Please select a product from the list");
}

TEST_F(PurchaseEditorTest, TotalsAreSummedInWholeCents)
{
    const QList<PurchaseItem> lines = {lineFor(1, "A", 1, 0.1), lineFor(2, "B", 1, 0.2)};
    EXPECT_EQ(PurchaseEditor::subtotal(lines), 0.3) << "exactly the cents, not 0.30000000000000004";
    // The three texts are added, subtracted and added in that order. Here that is 30 + 10 = 40
    // cents; two lines below it is 30 + 100 - 1000 + 200 = -670 cents.
    EXPECT_EQ(PurchaseEditor::total(lines, "0.1", "0", "0"), 0.4);
    EXPECT_EQ(PurchaseEditor::total(lines, "tax", "0", "0"), 0.3) << "text counts as 0";
    EXPECT_EQ(PurchaseEditor::total(lines, "1", "10", "2"), -6.7) << "a negative total stays";
    EXPECT_EQ(PurchaseEditor::total({}, "0", "0", "0"), 0.0);
}

TEST_F(PurchaseEditorTest, OptionsMatchTwoKeysIgnoringCase)
{
    Supplier acme = supplierNamed("Acme", "Traders", 1);
    acme.email = QStringLiteral("sales@ACME.pk");
    const Supplier zed = supplierNamed("Zed", "Goods", 2);
    // Nothing typed offers nothing, rather than the full list.
    EXPECT_TRUE(PurchaseEditor::supplierOptions({acme, zed}, "").isEmpty());
    // The text runs across the blank between first and last name, so the match has to be made on
    // the full name.
    EXPECT_EQ(PurchaseEditor::supplierOptions({acme, zed}, "me tr").size(), 1);
    // Found through the second key, the email, with the case differing on both sides.
    EXPECT_EQ(PurchaseEditor::supplierOptions({acme, zed}, "acme.PK").size(), 1);
    EXPECT_EQ(PurchaseEditor::supplierOptions({acme, zed}, "o").size(), 1) << "Zed Goods only";

    const Product tea = productWith(1, "Green Tea", "GT-17");
    EXPECT_EQ(PurchaseEditor::productOptions({tea}, "gt-1").size(), 1);
    EXPECT_EQ(PurchaseEditor::productOptions({tea}, "GREEN").size(), 1);
    EXPECT_TRUE(PurchaseEditor::productOptions({tea}, "coffee").isEmpty());
    // The stock of 12 and the price of 250 are the values productWith() sets.
    EXPECT_EQ(PurchaseEditor::productDetails(tea), "SKU: GT-17 | Stock: 12 | Price: 250.0");
}

TEST_F(PurchaseEditorTest, DatesReadAndTheRange)
{
    EXPECT_EQ(PurchaseEditor::dateText(QDate(2025, 3, 7)), "07/03/2025");
    EXPECT_EQ(PurchaseEditor::parseDate("07/03/2025"), QDateTime(QDate(2025, 3, 7), QTime(0, 0)));
    EXPECT_EQ(PurchaseEditor::parseDate("32/12/2025"), QDateTime(QDate(2026, 1, 1), QTime(0, 0))) << "carried over";
    // Comparing with now only works because the fixture's clock does not move between the two
    // calls.
    EXPECT_EQ(PurchaseEditor::parseDate("07-03-2025"), clock.now()) << "damaged text gives now";
    // The last day is the later of 1 January 2030 and the given day, so the range doesn't end
    // before today once that date has passed.
    EXPECT_EQ(PurchaseEditor::lastPickableDay(QDate(2026, 5, 1)), QDate(2030, 1, 1));
    EXPECT_EQ(PurchaseEditor::lastPickableDay(QDate(2031, 5, 1)), QDate(2031, 5, 1));
}

TEST_F(PurchaseEditorTest, SupplierMatching)
{
    const Supplier older = supplierNamed("Acme", "Traders", 1);
    Supplier newer = supplierNamed("Acme", "Traders", 5);
    newer.id = 2;
    Supplier blanks = supplierNamed(" Blank ", "", 3);
    blanks.id = 3;
    // The first match in the list wins, so the order decides between equal names. The older
    // supplier has no id: picking it by mistake would give an empty id instead of 2.
    const QList<Supplier> newestFirst = {newer, blanks, older};
    struct Case
    {
        const char* typed;
        std::optional<qint64> found;
    };
    const Case cases[] = {
        {"ACME TRADERS", 2},    // case ignored, the newer of two equal names
        {"  acme traders ", 2}, // blanks around the typed name
        {"blank", 3},           // blanks around the stored full name
        {"acme", std::nullopt}, // a part of a name is not a match
    };
    for (const Case& c : cases) {
        const std::optional<Supplier> match = PurchaseEditor::matchSupplier(newestFirst, c.typed);
        EXPECT_EQ(match ? match->id : std::nullopt, c.found) << c.typed;
    }
}

TEST_F(PurchaseEditorTest, AnAddCreatesTheSupplierOnceAndStoresEverythingTogether)
{
    PurchaseForm form =
        formFor(QStringLiteral("  Acme Traders "), {lineFor(1, "Tea", 2, 10), lineFor(2, "Milk", 1, 5)});
    // The lines make 2 x 10 + 1 x 5 = 25, and a discount of 30 takes the total to -5. Nothing is
    // paid yet, so the amount due is -5 as well.
    form.discountText = QStringLiteral("30");
    form.description = QString();
    const PurchaseEditor::SaveOutcome saved = await(PurchaseEditor::save(form, std::nullopt, users));
    ASSERT_TRUE(saved.saved) << saved.message.toStdString();
    EXPECT_EQ(saved.message, "Purchase created successfully!");
    const Purchase stored = *await(LocalPurchaseService::instance().getPurchaseById(*saved.purchaseId));
    EXPECT_EQ(stored.reference, "PUR-00000001") << "an empty reference gets a fresh one";
    EXPECT_EQ(stored.supplierName, "Acme Traders");
    EXPECT_EQ(stored.purchaseDate, QDateTime(QDate(2025, 3, 7), QTime(0, 0)));
    EXPECT_EQ(stored.items.size(), 2);
    EXPECT_DOUBLE_EQ(stored.subtotal, 25);
    EXPECT_DOUBLE_EQ(stored.totalAmount, -5);
    EXPECT_DOUBLE_EQ(stored.dueAmount, -5);
    EXPECT_EQ(stored.paymentStatus, "Unpaid");
    // An empty description is stored as no value, not as empty text.
    EXPECT_EQ(stored.description, std::nullopt);
    EXPECT_EQ(stored.isSynced, 0);
    const QList<Supplier> suppliers = await(LocalSupplierService::instance().getAllSuppliers());
    ASSERT_EQ(suppliers.size(), 1);
    // The typed name is trimmed and goes into the first name as a whole; it is not split at the
    // blank.
    EXPECT_EQ(suppliers.first().firstName, "Acme Traders");
    EXPECT_EQ(suppliers.first().email.value_or(QString()), "");
    // The fallback of -1 makes a supplier without an id fail here.
    EXPECT_EQ(stored.supplierId, suppliers.first().id.value_or(-1));

    // The next purchase with that name (any case) reuses the supplier; a typed duplicate reference
    // is refused by the store.
    form.supplierText = QStringLiteral("ACME TRADERS");
    form.reference = QStringLiteral("PUR-00000001");
    const PurchaseEditor::SaveOutcome repeated = await(PurchaseEditor::save(form, std::nullopt, users));
    EXPECT_FALSE(repeated.saved);
    EXPECT_TRUE(repeated.message.startsWith("Error: Add purchase failed: ")) << repeated.message.toStdString();
    // With the reference emptied, the same form goes through, because save() then takes the next
    // free number.
    form.reference.clear();
    EXPECT_TRUE(await(PurchaseEditor::save(form, std::nullopt, users)).saved);
    // Three saves named this supplier in different letter case, yet there is one row. The refused
    // save left no purchase behind, hence two.
    EXPECT_EQ(tableRows("suppliers"), 1);
    EXPECT_EQ(tableRows("purchases"), 2);
}

TEST_F(PurchaseEditorTest, TheFormChecksAndTheRights)
{
    // Blanks alone count as no supplier.
    EXPECT_EQ(await(PurchaseEditor::save(formFor("   ", {lineFor(1, "Tea", 1, 1)}), std::nullopt, users)).message,
              "Please select or enter a supplier");
    EXPECT_EQ(await(PurchaseEditor::save(formFor("Acme", {}), std::nullopt, users)).message,
              "Please add at least one product");
    // From here the user lacks the rights. The forms below are complete, so it is the missing
    // right that stops them.
    signInAs(Signed::Refused);
    EXPECT_EQ(await(PurchaseEditor::save(formFor("Acme", {lineFor(1, "Tea", 1, 1)}), std::nullopt, users)).message,
              "You don't have permission to add purchases.");
    Purchase editing;
    // Passing a purchase turns the save into an edit, which asks for a different right and answers
    // with its own message.
    editing.id = 1;
    EXPECT_EQ(await(PurchaseEditor::save(formFor("Acme", {lineFor(1, "Tea", 1, 1)}), editing, users)).message,
              "You don't have permission to edit purchases.");
    // The right is checked before the supplier is created, so a refused save leaves no stray
    // supplier either.
    EXPECT_EQ(tableRows("suppliers"), 0);
    EXPECT_EQ(tableRows("purchases"), 0);
}

TEST_F(PurchaseEditorTest, AnEditKeepsPaidAmountAndPaymentStatus)
{
    const PurchaseEditor::SaveOutcome first = await(PurchaseEditor::save(
        formFor("Acme", {lineFor(1, "Tea", 10, 10), lineFor(2, "Milk", 1, 20)}), std::nullopt, users));
    ASSERT_TRUE(first.saved);
    Purchase stored = *await(LocalPurchaseService::instance().getPurchaseById(*first.purchaseId));
    // Set through the store, past the editor. The purchase came to 10 x 10 + 20 = 120, of which
    // 100 now counts as paid.
    stored.paidAmount = 100;
    stored.paymentStatus = QStringLiteral("Paid");
    stored.status = QStringLiteral("Backordered");
    await(LocalPurchaseService::instance().updatePurchase(stored));

    // The new lines come to 8 x 10 = 80. The paid 100 stays, so the amount due becomes 80 - 100 =
    // -20, and the payment status is not worked out anew from it.
    PurchaseForm form = formFor("Acme", {lineFor(1, "Tea", 8, 10)});
    form.reference = stored.reference;
    form.status = stored.status;
    const PurchaseEditor::SaveOutcome edited = await(PurchaseEditor::save(form, stored, users));
    ASSERT_TRUE(edited.saved) << edited.message.toStdString();
    EXPECT_EQ(edited.message, "Purchase updated successfully!");
    const Purchase after = *await(LocalPurchaseService::instance().getPurchaseById(*first.purchaseId));
    EXPECT_DOUBLE_EQ(after.totalAmount, 80);
    EXPECT_DOUBLE_EQ(after.paidAmount, 100);
    EXPECT_DOUBLE_EQ(after.dueAmount, -20);
    EXPECT_EQ(after.paymentStatus, "Paid");
    EXPECT_EQ(after.status, "Backordered") << "a status outside the choices is kept";
    // The form's lines replace the stored ones: Milk was left out of the form and is gone.
    EXPECT_EQ(after.items.size(), 1);
    EXPECT_EQ(after.createdOn, stored.createdOn);
}

TEST_F(PurchaseEditorTest, AFailingLineLeavesNothingHalfWritten)
{
    const DbHandle db = await(DatabaseService::instance().database());
    // Makes the database itself refuse any line named Broken, so the failure arises while the save
    // is being written, after the form checks have passed. The trigger stays in force for the rest
    // of the test, including the edit further down.
    await(db->run([](QSqlDatabase& c) {
        sql::exec(c, QStringLiteral("CREATE TRIGGER refuse_broken_line BEFORE INSERT ON purchase_items "
                                    "WHEN NEW.productName = 'Broken' BEGIN SELECT RAISE(ABORT, 'line refused'); END"));
    }));
    const PurchaseEditor::SaveOutcome failed = await(PurchaseEditor::save(
        formFor("New Supplier", {lineFor(1, "Tea", 1, 1), lineFor(2, "Broken", 1, 1)}), std::nullopt, users));
    EXPECT_FALSE(failed.saved);
    EXPECT_TRUE(failed.message.startsWith("Error: ")) << failed.message.toStdString();
    // The database's own words reach the message shown to the user.
    EXPECT_TRUE(failed.message.contains("line refused")) << failed.message.toStdString();
    // The purchase and its lines are written as one unit, so the good Tea line is undone together
    // with the purchase row. The supplier is stored apart from that unit.
    EXPECT_EQ(tableRows("purchases"), 0);
    EXPECT_EQ(tableRows("purchase_items"), 0);
    EXPECT_EQ(tableRows("suppliers"), 1) << "the supplier made by the attempt stays";

    const PurchaseEditor::SaveOutcome saved =
        await(PurchaseEditor::save(formFor("new supplier", {lineFor(1, "Tea", 1, 1)}), std::nullopt, users));
    ASSERT_TRUE(saved.saved);
    EXPECT_EQ(tableRows("suppliers"), 1) << "and is reused";
    const Purchase stored = *await(LocalPurchaseService::instance().getPurchaseById(*saved.purchaseId));
    // Sugar is acceptable and Broken is not. If the edit removed the old lines or stored Sugar
    // before failing, and did not undo that, the comparison at the end would show it.
    PurchaseForm form = formFor("new supplier", {lineFor(3, "Sugar", 2, 2), lineFor(2, "Broken", 1, 1)});
    form.reference = stored.reference;
    const PurchaseEditor::SaveOutcome edit = await(PurchaseEditor::save(form, stored, users));
    EXPECT_FALSE(edit.saved);
    const Purchase after = *await(LocalPurchaseService::instance().getPurchaseById(*saved.purchaseId));
    EXPECT_EQ(after, stored) << "the edit left the purchase and its lines as they were";
}
