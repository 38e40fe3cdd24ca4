/*
 * Lists the generated barcode records and offers a preview, a PDF of the label sheet and deletion
 * from each row. The barcode holder owns the records; its changed signal runs refresh(), which
 * makes the table reread them. A row's icon arrives in act(), which turns the key and row into one
 * of the coroutines or a notice. Deleting and the sync action reload the records from the database
 * after their work, so the table shows the result. The delete right is asked both for the icon and
 * again before deleting.
 */
#include "gui/dashboard_screen/products/print_barcode_screen.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/barcode_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/local_barcode_service.h"
#include "gui/dashboard_screen/products/barcode_preview_dialog.h"
#include "gui/dashboard_screen/products/catalogue_columns.h"
#include "gui/dashboard_screen/products/catalogue_screen_parts.h"
#include "gui/widgets/confirm_dialog.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/opening_sequence.h"
#include "gui/widgets/table_badge.h"

#include <QVBoxLayout>

namespace {

// Pushes first and reloads second, so the reloaded records carry the sync marks the push has set.
// What it returns is the outcome of the push; an exception from either step passes to the caller.
QCoro::Task<SyncOutcome> pushAndReload(BarcodeProvider* barcodes)
{
    auto pushing = barcodes->syncUnsyncedBarcodes();
    const SyncOutcome outcome = co_await std::move(pushing);
    auto loading = barcodes->loadBarcodesFromDB();
    co_await std::move(loading);
    co_return outcome;
}

// The opening: the holder ready (which loads), the company name, then one push of the pending
// records. A failure is logged; the screen keeps what it shows.
QCoro::Task<void> openingSteps(BarcodeProvider* barcodes)
{
    // The steps depend on their order: a failure in init() skips both the company name and the
    // push. The push outcome is not read, so unlike the sync action this one reports nothing to
    // the user.
    try {
        auto starting = barcodes->init();
        co_await std::move(starting);
        barcodes->loadCompanyName();
        auto pushing = barcodes->syncUnsyncedBarcodes();
        co_await std::move(pushing);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << QStringLiteral("❌ [PrintBarcodeScreen] Error during initState: ") +
                                         PosError::textOf(error);
    }
}

} // namespace

PrintBarcodeScreen::PrintBarcodeScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_barcodes(context.barcodes()), m_users(context.users())
{
    m_frame = catalogueParts::frameScreen(this, QStringLiteral("printBarcodeScreen"), QStringLiteral("Print Barcode"),
                                          context);

    // The callbacks capture the two holders, not the screen, as they need nothing else.
    BarcodeProvider* barcodes = &m_barcodes;
    UserProvider* users = &m_users;
    ListScaffold::Setup setup;
    setup.title = QStringLiteral("Print Barcode");
    setup.subtitle = QStringLiteral("Dashboard > Print Barcode");
    // Returns the task with its outcome, which leaves it to the scaffold to wait for it.
    setup.sync = [barcodes] { return pushAndReload(barcodes); };
    setup.searchHint.clear();
    setup.sectionTitle = QStringLiteral("Generated Barcodes");
    setup.emptyText = QStringLiteral("No barcodes generated yet");
    // There is no paging or filtering on this page: the model below shows the holder's whole list.
    setup.footer = ListScaffold::Footer::none;
    m_scaffold = new ListScaffold(setup);

    // The first three actions are offered on every row; "delete" is added only for users with the
    // right, asked anew each time the delegate wants the keys.
    m_actions = new RowActionDelegate(
        {{QStringLiteral("preview"), QStringLiteral("visibility"), QStringLiteral("Preview")},
         {QStringLiteral("download"), QStringLiteral("download"), QStringLiteral("Download PDF")},
         {QStringLiteral("print"), QStringLiteral("print"), QStringLiteral("Print")},
         {QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Delete"), palette::danger}},
        [users](int) {
            QStringList keys = {QStringLiteral("preview"), QStringLiteral("download"), QStringLiteral("print")};
            if (users->hasPermission(QStringLiteral("barcode"), QStringLiteral("delete")))
                keys << QStringLiteral("delete");
            return keys;
        });
    connect(m_actions, &RowActionDelegate::triggered, this, &PrintBarcodeScreen::act);
    using namespace catalogueColumns;
    using Row = GeneratedBarcode;
    // Takes only the list function, with no positions function, so table rows match the holder's
    // order one to one.
    m_model = new HeldTableModel<Row>(
        [barcodes]() -> const QList<Row>& { return barcodes->barcodes(); },
        {
            text<Row>(QStringLiteral("Product"), 6, [](const Row& row) { return row.productName; }),
            text<Row>(QStringLiteral("SKU"), 4, [](const Row& row) { return row.sku; }),
            text<Row>(QStringLiteral("Barcode"), 6, [](const Row& row) { return row.barcodeValue; }),
            TableBadge::column<Row>(QStringLiteral("Sync"), 3,
                                    [](const Row& row) { return TableBadge::sync(row.isSynced == 1); }),
            actionColumn<Row>(m_actions),
        },
        this);
    m_scaffold->setTable(m_model);
    m_frame->setPage(m_scaffold);

    // Connected and run only after the model and scaffold exist, since refresh() uses both without
    // checking.
    connect(barcodes, &BarcodeProvider::changed, this, &PrintBarcodeScreen::refresh);
    refresh();
    // The whole opening is one step because openingSteps() keeps its own order and catches its own
    // failures.
    OpeningSequence::afterFirstFrame(m_frame, {[barcodes] { return openingSteps(barcodes); }});
}

void PrintBarcodeScreen::refresh()
{
    m_model->reload();
    m_scaffold->refresh(m_barcodes.isLoading());
}

// Only preview and delete use the clicked record; download writes all records and print just shows
// a notice. An unknown key does nothing. The started tasks are dropped and run on by themselves.
void PrintBarcodeScreen::act(const QString& key, int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, because the coroutines keep using the record after the holder may have reloaded its
    // list.
    const GeneratedBarcode record = m_model->rowAt(row);
    if (key == QStringLiteral("preview"))
        showPreview(record);
    else if (key == QStringLiteral("download"))
        download();
    else if (key == QStringLiteral("print"))
        AppNotifier::warning(printNotice());
    else if (key == QStringLiteral("delete"))
        deleteBarcode(record);
}

QCoro::Task<void> PrintBarcodeScreen::showPreview(GeneratedBarcode record)
{
    // A second request while a preview is open is ignored; the QPointer clears itself once the
    // dialog is destroyed.
    if (m_preview)
        co_return;
    // The order here is company name, product name, price. The PDF call in download() takes the
    // same three settings in the reverse order, so the argument lists cannot be copied from one to
    // the other.
    const BarcodeLabelCard::Options options{m_barcodes.showCompanyName(), m_barcodes.showProductName(),
                                            m_barcodes.showPrice()};
    auto* dialog = new BarcodePreviewDialog(this, record, options);
    auto answering = catalogueParts::openKept(m_preview, dialog);
    co_await std::move(answering);
}

// Writes the holder's current records with its column count, paper size and label settings. There
// are two ways to fail: an empty path gives the general message, an exception gives its own text.
QCoro::Task<void> PrintBarcodeScreen::download()
{
    BarcodeProvider* barcodes = &m_barcodes;
    try {
        LocalBarcodeService& store = LocalBarcodeService::instance();
        // The store is made ready before each sheet, and the writing starts only when that has
        // finished.
        auto ready = store.init();
        co_await std::move(ready);
        auto writing =
            store.generateBarcodePDF(barcodes->barcodes(), barcodes->columns(), barcodes->paperSize(),
                                     barcodes->showPrice(), barcodes->showProductName(), barcodes->showCompanyName());
        const std::optional<QString> path = co_await std::move(writing);
        if (path)
            AppNotifier::success(QStringLiteral("✅ PDF downloaded: ") + *path);
        else
            AppNotifier::error(QStringLiteral("Failed to generate PDF"));
    } catch (const std::exception& error) {
        AppNotifier::error(QStringLiteral("Error: ") + PosError::textOf(error));
    }
}

// Asks for the right, then for confirmation, then deletes, reloads and reports; each refusal or
// failure ends the chain, so the reload happens only after a successful delete.
QCoro::Task<void> PrintBarcodeScreen::deleteBarcode(GeneratedBarcode record)
{
    if (!m_users.hasPermission(QStringLiteral("barcode"), QStringLiteral("delete"))) {
        AppNotifier::error(QStringLiteral("You don't have permission to delete barcodes."));
        co_return;
    }
    // Taken before the first wait, so the steps after the confirmation use this local and the
    // record copy, not the screen's members.
    BarcodeProvider& barcodes = m_barcodes;
    // Both values are filled in by one arg() call, so a product name that itself contains "%1"
    // stays as it is: number 7 and "Tea %1" give "barcode #7 for Tea %1?".
    auto asking = ConfirmDialog::ask(this, QStringLiteral("Delete Barcode"),
                                     QStringLiteral("Are you sure you want to delete barcode #%1 for %2?")
                                         .arg(QString::number(record.sequenceNumber), record.productName));
    if (!co_await std::move(asking))
        co_return;
    // The id is optional and is dereferenced below; a record without one has nothing to delete by
    // and is reported as a failure.
    if (!record.id) {
        AppNotifier::error(QStringLiteral("Failed to delete barcode"));
        co_return;
    }
    auto deleting = barcodes.deleteBarcode(*record.id);
    if (!co_await std::move(deleting)) {
        AppNotifier::error(QStringLiteral("Failed to delete barcode"));
        co_return;
    }
    // Success is told only after the reload, when the holder no longer lists the deleted record.
    auto loading = barcodes.loadBarcodesFromDB();
    co_await std::move(loading);
    AppNotifier::success(QStringLiteral("Barcode deleted successfully"));
}
