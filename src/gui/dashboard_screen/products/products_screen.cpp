/*
 * Shows the product list with search, filters, row actions, synchronisation and CSV export. The
 * product provider holds the list, the search text and the chosen filters; the table model and the
 * scaffold read them through callbacks, and a change signal from the product or user provider
 * leads to refresh(). Row actions arrive as a key and a row of the filtered list, are checked
 * again for range and rights, and then go to the provider or to another screen. Work that waits
 * runs as coroutines, which hold guarded pointers where they need the screen or a dialog after a
 * wait.
 */
#include "gui/dashboard_screen/products/products_screen.h"

#include "core/app_notifier.h"
#include "core/models/number_text.h"
#include "core/models/permission_modules.h"
#include "core/providers/app_context.h"
#include "core/providers/barcode_provider.h"
#include "core/providers/product_provider.h"
#include "core/providers/user_provider.h"
#include "gui/dashboard_screen/products/edit_product_screen.h"
#include "gui/dashboard_screen/products/restock_dialog.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/busy_dialog.h"
#include "gui/widgets/cell_delegate.h"
#include "gui/widgets/held_table_model.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/opening_sequence.h"
#include "gui/widgets/row_action_delegate.h"
#include "gui/widgets/row_table_view.h"
#include "gui/widgets/table_badge.h"
#include "gui/widgets/thumbnail_delegate.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

// One key ties together an action's definition, the list of actions offered for a row and the
// dispatch of its click. The rights passed to may() are separate strings, though two of them read
// the same.
const QString kRestock = QStringLiteral("restock");
const QString kEdit = QStringLiteral("edit");
const QString kDelete = QStringLiteral("delete");

std::function<QAbstractItemDelegate*(QObject*)> cells(CellDelegate::Look look)
{
    return [look](QObject* parent) -> QAbstractItemDelegate* { return new CellDelegate(look, parent); };
}

TableColumn<Product> textColumn(const QString& title, int stretch, std::function<QVariant(const Product&)> value,
                                CellDelegate::Look look = {})
{
    TableColumn<Product> column;
    column.title = title;
    column.stretch = stretch;
    column.value = [value = std::move(value)](const Product& product, int) { return value(product); };
    column.delegate = cells(look);
    return column;
}

} // namespace

ProductsScreen::ProductsScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_frame(new ManagementFrame)
{
    setObjectName(QStringLiteral("productsScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_frame->setSideMenu(new SideMenu(QStringLiteral("Products"), context.users()));
    m_frame->setHeader(new Header(context));

    // The lambdas below capture this reference and run long after the constructor has returned.
    // That works because it names the context's provider, not a local object, so the provider has
    // to outlive them.
    ProductProvider& products = context.products();
    ListScaffold::Setup setup;
    setup.title = QStringLiteral("Products");
    setup.subtitle = QStringLiteral("Dashboard > Products");
    setup.addText = QStringLiteral("Add Product");
    setup.mayAdd = [this] { return may("add"); };
    setup.addDenied = QStringLiteral("You don't have permission to add products.");
    // The outcome comes from the push, but it is returned only after the reload, so the list has
    // been read again by the time the caller gets the result.
    setup.sync = [&products]() -> QCoro::Task<SyncOutcome> {
        auto syncing = products.syncUnsyncedProducts();
        const SyncOutcome outcome = co_await std::move(syncing);
        auto reloading = products.loadProducts();
        co_await std::move(reloading);
        co_return outcome;
    };
    setup.emptyText = QStringLiteral("No products found");
    m_scaffold = new ListScaffold(setup);

    m_export = new QPushButton;
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setCursor(Qt::PointingHandCursor);
    m_scaffold->addTitleButton(m_export);
    // The returned task is dropped on purpose of the signal handler: a QCoro task starts at once
    // and runs on without being awaited. The row actions below are started the same way.
    connect(m_export, &QPushButton::clicked, this, [this] { exportCsv(); });
    connect(m_scaffold, &ListScaffold::addRequested, this, [this] {
        if (Navigator* navigator = Navigator::of(this))
            navigator->replaceNamed(QString::fromUtf8(routeNames::createProduct));
    });

    m_scaffold->bindSearch([&products] { return products.searchQuery(); },
                           [&products](const QString& text) { products.setSearchQuery(text); });
    m_scaffold->addFilter(
        QStringLiteral("categoryFilter"), [this] { return filterEntries().categories; },
        [&products] { return products.selectedCategory(); },
        [&products](const QString& value) { products.setCategoryFilter(value); });
    m_scaffold->addFilter(
        QStringLiteral("brandFilter"), [this] { return filterEntries().brands; },
        [&products] { return products.selectedBrand(); },
        [&products](const QString& value) { products.setBrandFilter(value); });

    m_actions = new RowActionDelegate(
        {{kRestock, QStringLiteral("add_box"), QStringLiteral("Restock")},
         {kEdit, QStringLiteral("edit"), QStringLiteral("Edit")},
         {kDelete, QStringLiteral("delete_outline"), QStringLiteral("Delete"), palette::danger}},
        [this](int) {
            // Rights are read at each paint, so a right withdrawn shows at once.
            QStringList keys{kRestock};
            const bool mayEdit = may("edit");
            const bool mayDelete = may("delete");
            if (mayEdit)
                keys << kEdit;
            if (mayDelete)
                keys << kDelete;
            // Restock is offered whatever the rights, and restock() checks the edit right itself.
            // With both rights the row gets restock, edit and delete; with edit alone, restock and
            // edit; with neither, restock and a dash.
            if (!mayEdit && !mayDelete)
                keys << RowActionDelegate::dash();
            return keys;
        },
        this);
    connect(m_actions, &RowActionDelegate::triggered, this, [this](const QString& key, int row) {
        if (key == kRestock)
            restock(row);
        else if (key == kEdit)
            edit(row);
        else if (key == kDelete)
            remove(row);
    });

    TableColumn<Product> check;
    // The column keeps no checked state: value and detail are empty for each product, which leaves
    // the delegate its placeholder icon, an empty check box.
    check.value = [](const Product&, int) -> QVariant { return QString(); };
    check.stretch = 0;
    check.detail = [](const Product&) -> QVariant { return QString(); };
    check.delegate = [](QObject* parent) -> QAbstractItemDelegate* {
        ThumbnailDelegate::Look look;
        look.side = 20;
        look.placeholderIcon = QStringLiteral("check_box_outline_blank");
        return new ThumbnailDelegate(look, parent);
    };
    TableColumn<Product> name;
    name.title = QStringLiteral("Product Name");
    name.stretch = 30;
    name.value = [](const Product& product, int) -> QVariant { return product.name; };
    name.detail = [](const Product& product) -> QVariant { return product.imagePath.value_or(QString()); };
    name.delegate = [](QObject* parent) -> QAbstractItemDelegate* { return new ThumbnailDelegate({}, parent); };
    TableColumn<Product> action;
    action.title = QStringLiteral("Action");
    action.alignment = Qt::AlignRight | Qt::AlignVCenter;
    action.stretch = 0;
    action.value = [](const Product&, int) -> QVariant { return {}; };
    action.delegate = [this](QObject* parent) -> QAbstractItemDelegate* {
        // Hands over the one delegate whose triggered signal is connected above; a new one made
        // here would paint the actions but reach no handler. Reparenting passes its ownership to
        // `parent`, so it can serve one table only.
        m_actions->setParent(parent);
        return m_actions;
    };
    // The return types are spelled out because a lambda without them would deduce a QList by
    // value, and the model would be handed a reference to a temporary copy.
    m_model = std::make_unique<HeldTableModel<Product>>(
        [&products]() -> const QList<Product>& { return products.products(); },
        [&products]() -> const QList<qsizetype>& { return products.filteredPositions(); },
        QList<TableColumn<Product>>{
            check,
            textColumn(QStringLiteral("SKU"), 15, [](const Product& product) -> QVariant { return product.sku; }),
            name,
            textColumn(QStringLiteral("Category"), 20,
                       [](const Product& product) -> QVariant { return product.category; }),
            textColumn(QStringLiteral("Brand"), 15, [](const Product& product) -> QVariant { return product.brand; }),
            textColumn(QStringLiteral("Sale Price"), 12,
                       [](const Product& product) -> QVariant {
                           return QStringLiteral("Rs. ") + numbers::toText(product.salePrice);
                       },
                       {.weight = QFont::Bold}),
            textColumn(QStringLiteral("Qty"), 12, [](const Product& product) -> QVariant { return product.quantity; }),
            TableBadge::column<Product>(QStringLiteral("Sync"), 12,
                                        [](const Product& product) { return TableBadge::sync(product.isSynced == 1); }),
            action,
        });
    // Ten rows in view, as the footer's "Row Per Page" shows; the rest scroll inside the table.
    m_scaffold->setTable(m_model.get())->setMaximumVisibleRows(kRowsInView);
    m_frame->setPage(m_scaffold);

    connect(&products, &ProductProvider::changed, this, &ProductsScreen::refresh);
    connect(&context.users(), &UserProvider::changed, this, &ProductsScreen::refresh);
    // Needs the model, the scaffold and the export button to exist. The button was made without a
    // text, and this first call gives it its label and icon.
    refresh();

    BarcodeProvider& barcodes = context.barcodes();
    // The order of the steps matters: init() completes before the first load, the push is followed
    // by a second load, and the barcode step takes products() as it stands when that step starts,
    // so it belongs after both loads.
    OpeningSequence::afterFirstFrame(m_frame, {
                                                  [&products]() -> QCoro::Task<void> {
                                                      auto starting = products.init();
                                                      co_await std::move(starting);
                                                      auto loading = products.loadProducts();
                                                      co_await std::move(loading);
                                                  },
                                                  [&products]() -> QCoro::Task<void> {
                                                      // Rows pushed now then read as synchronised.
                                                      auto syncing = products.syncUnsyncedProducts();
                                                      co_await std::move(syncing);
                                                      auto loading = products.loadProducts();
                                                      co_await std::move(loading);
                                                  },
                                                  [&products, &barcodes]() -> QCoro::Task<void> {
                                                      auto generating =
                                                          barcodes.generateForProductsBulk(products.products());
                                                      co_await std::move(generating);
                                                  },
                                              });
}

// A std::unique_ptr needs the complete model type where it is destroyed, and the header that
// defines it is included here.
ProductsScreen::~ProductsScreen() = default;

const ProductsScreen::FilterEntries& ProductsScreen::filterEntries()
{
    // The entries walk every product; they change only when the holder reads a new list, never
    // on a keystroke. Each list the holder reads is a new one, and the screen hears of each.
    const QList<Product>& list = m_context.products().products();
    // The buffer address and size stand for the list's identity, so the check costs the same for
    // ten products or ten thousand. The stored address is compared here, not read through. The
    // returned reference is to the member, so a later rebuild changes what it shows.
    if (m_entries.list != list.constData() || m_entries.size != list.size()) {
        m_entries.list = list.constData();
        m_entries.size = list.size();
        m_entries.categories = m_context.products().getCategories();
        m_entries.brands = m_context.products().getBrands();
    }
    return m_entries;
}

// Asks the user provider on each call and keeps no answer, so a changed right counts from the next
// call on.
bool ProductsScreen::may(const char* action) const
{
    return m_context.users().hasPermission(permissionModules::products, QString::fromLatin1(action));
}

void ProductsScreen::refresh()
{
    const ProductProvider& products = m_context.products();
    m_model->reload();
    m_scaffold->refresh(products.isLoading());
    // The button is enabled exactly while no export runs, so equal values mean it is out of date.
    // At rest (false, true) nothing is done; when an export starts (true, true) it is disabled,
    // and when it ends (false, false) it is enabled again. The empty text catches the first call.
    const bool exporting = products.isExporting();
    // The button changes only when an export starts or ends, not at every keystroke.
    if (m_export->text().isEmpty() || exporting == m_export->isEnabled()) {
        m_export->setEnabled(!exporting);
        m_export->setText(exporting ? QStringLiteral("Exporting...") : QStringLiteral("Export CSV"));
        m_export->setIcon(Icons::icon(exporting ? QStringLiteral("hourglass_empty") : QStringLiteral("download"),
                                      QColor(palette::white)));
    }
}

QCoro::Task<void> ProductsScreen::restock(int row)
{
    ProductProvider& products = m_context.products();
    // The row was valid when it was painted, but the filtered list may have shrunk since. With
    // three products left, rows 0 to 2 pass.
    if (row < 0 || row >= products.filteredCount())
        co_return;
    if (!may("edit")) {
        AppNotifier::warning(QStringLiteral("You don't have permission to edit products."));
        co_return;
    }
    // A copy is taken because the provider's list may be reloaded while the dialog is open, after
    // which the same row could name another product. The restock itself goes by the id.
    const Product product = products.filteredAt(row);
    if (!product.id)
        co_return;
    const qint64 id = *product.id;
    QPointer<ProductsScreen> self(this);
    QPointer<RestockDialog> dialog = new RestockDialog(this, product.name, product.quantity);
    // The dialog deletes itself on closing, so it is held through a QPointer, which then turns
    // null.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &RestockDialog::quantityChosen, this, [self, dialog, &products, id](int quantity) {
        // Blocks a second click while the restock is pending, which would add the quantity twice.
        dialog->updateButton()->setEnabled(false);
        // Captures nothing and takes what it needs as parameters. The closure is a temporary that
        // is gone after this statement, so captures would dangle after the first wait, while
        // parameters live in the coroutine's own frame. The pointers are passed by value for that
        // reason; the provider stays a reference.
        [](QPointer<ProductsScreen> screen, QPointer<RestockDialog> open, ProductProvider& holder, qint64 product,
           int added) -> QCoro::Task<void> {
            auto restocking = holder.restockProduct(product, added);
            const bool done = co_await std::move(restocking);
            // Once the screen is no longer open, the result is not announced. Otherwise the dialog
            // closes on failure as well as on success, if the user has not closed it already.
            if (!OpeningSequence::stillOpen(QPointer<QWidget>(screen.data())))
                co_return;
            if (open)
                open->accept();
            if (done)
                AppNotifier::success(QStringLiteral("Stock Updated!"));
            else
                AppNotifier::error(QStringLiteral("Failed"));
        }(self, dialog, products, id, quantity);
    });
    co_await AwaitedDialog::open(dialog);
}

void ProductsScreen::edit(int row)
{
    ProductProvider& products = m_context.products();
    if (row < 0 || row >= products.filteredCount())
        return;
    if (!may("edit")) {
        AppNotifier::warning(QStringLiteral("You don't have permission to edit products."));
        return;
    }
    // The edit screen is created only when there is a navigator to take it, and it is pushed under
    // the products route name.
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(new EditProductScreen(m_context, products.filteredAt(row)),
                        QString::fromUtf8(routeNames::products));
}

QCoro::Task<void> ProductsScreen::remove(int row)
{
    ProductProvider& products = m_context.products();
    if (row < 0 || row >= products.filteredCount())
        co_return;
    if (!may("delete")) {
        AppNotifier::warning(QStringLiteral("You don't have permission to delete products."));
        co_return;
    }
    // The id is copied out before the wait, since the deletion itself may change which product
    // stands at this row.
    const std::optional<qint64> id = products.filteredAt(row).id;
    if (!id)
        co_return;
    auto deleting = products.deleteProduct(*id);
    const bool deleted = co_await std::move(deleting);
    // Only the result and the provider are used after the wait, nothing of the screen, so the
    // notice appears even when the user has moved on.
    if (deleted)
        AppNotifier::success(QStringLiteral("✓ Product deleted successfully"));
    else
        AppNotifier::error(products.error().value_or(QStringLiteral("Delete failed")));
}

QCoro::Task<void> ProductsScreen::exportCsv()
{
    ProductProvider& products = m_context.products();
    if (products.isExporting())
        co_return;
    // Both the screen and the dialog can be destroyed during the waits below, so each is held
    // through a QPointer and tested before use.
    QPointer<ProductsScreen> self(this);
    QPointer<BusyDialog> dialog = BusyDialog::showOver(this, QStringLiteral("Preparing your CSV file..."));
    // Returns to the event loop for half a second, which lets the dialog be painted before the
    // export begins.
    co_await QCoro::sleepFor(std::chrono::milliseconds(500));
    auto exporting = products.exportProductsToCSV();
    const bool written = co_await std::move(exporting);
    // The dialog never outlives the export, even when the screen is no longer shown.
    if (dialog)
        dialog->close();
    if (!OpeningSequence::stillOpen(QPointer<QWidget>(self.data())))
        co_return;
    if (written)
        AppNotifier::success(QStringLiteral("✓ Downloaded! Check your Downloads folder"));
    else
        AppNotifier::error(products.error().value_or(QStringLiteral("Export failed")));
}
