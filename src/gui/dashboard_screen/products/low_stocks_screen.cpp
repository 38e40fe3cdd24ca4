/*
 * Shows the low-stock holder's products in a filtered table and opens a quick edit for one of
 * them. The holder owns the state: tab, switch, search and category controls only write to it, and
 * its changed signal runs refresh(), which brings the widgets and the table back in line. The
 * table model reads the holder's product list and filtered positions through callbacks instead of
 * keeping its own filter. The edit right decides whether a row gets its icon, and is asked again
 * before the dialog opens. The first load is handed to the opening sequence once the widgets
 * exist.
 */
#include "gui/dashboard_screen/products/low_stocks_screen.h"

#include "core/app_notifier.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/low_stock_provider.h"
#include "core/providers/product_provider.h"
#include "core/providers/user_provider.h"
#include "gui/dashboard_screen/products/catalogue_columns.h"
#include "gui/dashboard_screen/products/catalogue_screen_parts.h"
#include "gui/dashboard_screen/products/low_stock_edit_dialog.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/choice_menu.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/list_scaffold.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/opening_sequence.h"
#include "gui/widgets/switch_button.h"
#include "gui/widgets/table_badge.h"
#include "gui/widgets/thumbnail_delegate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The one test behind both the row icon and showEditDialog(), so the two cannot disagree about
// which right is needed.
bool mayEdit(const UserProvider& users)
{
    return users.hasPermission(QStringLiteral("products"), QStringLiteral("edit"));
}

// The opening load; a failure is told, and the table keeps what the holder still holds.
QCoro::Task<void> load(LowStockProvider* lowStock)
{
    // The failure ends here as a notice, so it does not reach the opening sequence that runs this
    // task.
    try {
        auto loading = lowStock->loadProducts();
        co_await std::move(loading);
    } catch (const std::exception& error) {
        AppNotifier::error(PosError::textOf(error));
    }
}

// Gives "No low stock products found" or "No out of stock products found". The constructor uses
// the first as a start value and refresh() sets the one for the current tab.
QString emptyText(bool lowStockTab)
{
    return QStringLiteral("No %1 products found")
        .arg(lowStockTab ? QStringLiteral("low stock") : QStringLiteral("out of stock"));
}

// The tab's look is not set here; refresh() does it through the "variant" property. Without
// auto-default, Enter in a surrounding dialog does not press a tab.
QPushButton* tabButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(false);
    return button;
}

} // namespace

LowStocksScreen::LowStocksScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_lowStock(context.lowStock()), m_products(context.products()), m_users(context.users())
{
    m_frame =
        catalogueParts::frameScreen(this, QStringLiteral("lowStocksScreen"), QStringLiteral("Low Stocks"), context);

    // The callbacks below capture the holders by pointer instead of the screen, so they need
    // nothing from this object when they run.
    LowStockProvider* lowStock = &m_lowStock;
    UserProvider* users = &m_users;
    ListScaffold::Setup setup;
    setup.title = QStringLiteral("Low Stocks");
    setup.subtitle = QStringLiteral("Dashboard > Low Stocks");
    setup.searchHint = QStringLiteral("Search products...");
    setup.emptyText = emptyText(true);
    setup.emptyIcon = QStringLiteral("inventory_2");
    setup.rowsPerPageText = QStringLiteral("Rows Per Page");
    setup.entriesText = QStringLiteral("Entries");
    m_scaffold = new ListScaffold(setup);
    // buildTabs() also sets m_lowTab, m_outTab and m_notify, which refresh() uses unchecked, so it
    // has to run before the first refresh.
    m_scaffold->addBand(buildTabs());
    // Never so narrow that the hint is cut at the smallest window.
    m_scaffold->searchField()->setFixedWidth(qMax(200, Scaler::w(250)));
    // Search text is read from and written to the holder, so a query set on an earlier visit is
    // there again when the screen is rebuilt.
    m_scaffold->bindSearch([lowStock] { return lowStock->searchQuery(); },
                           [lowStock](const QString& text) { lowStock->setSearchQuery(text); });
    // The choices come from a function, not a fixed list, so they can follow the holder's
    // categories; "All" is put in front of them as the first entry.
    ChoiceMenu* categories = m_scaffold->addFilter(
        QStringLiteral("categoryFilter"),
        [lowStock] { return QStringList{QStringLiteral("All")} + lowStock->getCategories(); },
        [lowStock] { return lowStock->selectedCategory(); },
        [lowStock](const QString& category) { lowStock->setCategoryFilter(category); });
    categories->setPlaceholderText(QStringLiteral("Filter by category"));

    // The right is looked up when the delegate asks for a row's actions, not once at construction.
    // Without it the key list is empty and the row offers no edit.
    m_actions =
        new RowActionDelegate({{QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Edit")}}, [users](int) {
            return mayEdit(*users) ? QStringList{QStringLiteral("edit")} : QStringList();
        });
    // The key is ignored because "edit" is the only action here. The row is checked against the
    // model since the list can have changed between painting and click.
    connect(m_actions, &RowActionDelegate::triggered, this, [this](const QString&, int row) {
        if (row >= 0 && row < m_model->rowCount())
            showEditDialog(m_model->rowAt(row));
    });

    using namespace catalogueColumns;
    TableColumn<Product> name{QStringLiteral("Product Name"),
                              [](const Product& row, int) -> QVariant { return row.name; }};
    name.stretch = 30;
    // A factory, not a finished delegate: each delegate is created with the parent it is given,
    // which then owns it.
    name.delegate = [](QObject* parent) -> QAbstractItemDelegate* {
        return new ThumbnailDelegate({.side = 32, .weight = QFont::Bold}, parent);
    };
    // Hands the delegate the picture's path beside the name; a product without a picture gives an
    // empty string.
    name.detail = [](const Product& row) -> QVariant { return row.imagePath.value_or(QString()); };
    TableColumn<Product> quantity{QStringLiteral("Qty"),
                                  [](const Product& row, int) -> QVariant { return QString::number(row.quantity); }};
    quantity.stretch = 10;
    quantity.delegate = [](QObject* parent) -> QAbstractItemDelegate* {
        return new CellDelegate({.weight = QFont::Bold}, parent);
    };
    // Colours the number by stock: 0 is shown in the danger colour, a quantity such as 3 in the
    // warning colour.
    quantity.detail = [](const Product& row) -> QVariant {
        return QColor(row.quantity == 0 ? palette::danger : palette::warning);
    };
    // Weights of the Part's table, times ten.
    m_model = new HeldTableModel<Product>(
        [lowStock]() -> const QList<Product>& { return lowStock->allProducts(); },
        [lowStock]() -> const QList<qsizetype>& { return lowStock->filteredPositions(); },
        {
            selectGlyph<Product>(),
            name,
            text<Product>(QStringLiteral("Category"), 20, [](const Product& row) { return row.category; }),
            text<Product>(QStringLiteral("SKU"), 15, [](const Product& row) { return row.sku; }),
            quantity,
            text<Product>(QStringLiteral("Alert"), 10,
                          [](const Product& row) { return QString::number(row.quantityAlert); }),
            TableBadge::column<Product>(QStringLiteral("Status"), 12,
                                        [](const Product& row) { return TableBadge::stock(row.quantity); }),
            actionColumn<Product>(m_actions),
        },
        this);
    // The order matters: the table needs its model, and refresh() needs both the model and the
    // scaffold, so the signal is connected and the first refresh made only after these steps.
    m_scaffold->setTable(m_model);
    m_frame->setPage(m_scaffold);

    connect(lowStock, &LowStockProvider::changed, this, &LowStocksScreen::refresh);
    refresh();
    // Passed as functions, not started tasks, so listing them here loads nothing yet. init() is
    // listed ahead of the load.
    OpeningSequence::afterFirstFrame(m_frame, {
                                                  [lowStock] { return lowStock->init(); },
                                                  [lowStock] { return load(lowStock); },
                                              });
}

// Builds the band above the table. The clicks change only the holder; the buttons and the switch
// get their new look when its changed signal leads to refresh(). The stretch keeps the tabs on the
// left and the switch on the right.
QWidget* LowStocksScreen::buildTabs()
{
    auto* band = new QWidget;
    band->setObjectName(QStringLiteral("stockTabs"));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scaler::w(10));
    m_lowTab = tabButton(QStringLiteral("Low Stocks"), QStringLiteral("lowStockTab"));
    m_outTab = tabButton(QStringLiteral("Out of Stocks"), QStringLiteral("outOfStockTab"));
    row->addWidget(m_lowTab);
    row->addWidget(m_outTab);
    row->addStretch(1);
    row->addWidget(textLabel(QStringLiteral("Notify"), 14, QFont::Medium, palette::darkTeal));
    m_notify = new SwitchButton;
    m_notify->setObjectName(QStringLiteral("notifySwitch"));
    row->addWidget(m_notify);

    LowStockProvider* lowStock = &m_lowStock;
    connect(m_lowTab, &QPushButton::clicked, this, [lowStock] { lowStock->setTabType(true); });
    connect(m_outTab, &QPushButton::clicked, this, [lowStock] { lowStock->setTabType(false); });
    // Bound to clicked because in Qt's buttons setChecked() raises toggled but not clicked, so
    // refresh() setting the switch does not write back to the holder.
    connect(m_notify, &SwitchButton::clicked, this, [lowStock](bool on) { lowStock->toggleNotify(on); });
    return band;
}

// Brings every changing part in line with the holder, and can be run at any time after
// construction because it changes only widgets, not the holder.
void LowStocksScreen::refresh()
{
    const bool lowTab = m_lowStock.isLowStockTab();
    // The tab of the shown kind is filled, the other outlined.
    m_lowTab->setProperty("variant", lowTab ? QVariant() : QVariant(QStringLiteral("outlined")));
    // An invalid QVariant removes the dynamic property, which returns the button to its default
    // filled look.
    m_outTab->setProperty("variant", lowTab ? QVariant(QStringLiteral("outlined")) : QVariant());
    for (QPushButton* tab : {m_lowTab, m_outTab}) {
        // A style sheet does not look at a changed property by itself; unpolishing and polishing
        // again makes the new variant show.
        tab->style()->unpolish(tab);
        tab->style()->polish(tab);
    }
    m_notify->setChecked(m_lowStock.notify());
    m_scaffold->emptyLabel()->setText(emptyText(lowTab));
    // The model rereads the holder first, so the scaffold finds the current rows when it
    // refreshes.
    m_model->reload();
    m_scaffold->refresh(m_lowStock.isLoading());
}

// Takes the product by value: the coroutine outlives the click, and a reference into the holder's
// list could dangle after a reload.
QCoro::Task<void> LowStocksScreen::showEditDialog(Product product)
{
    if (!mayEdit(m_users)) {
        AppNotifier::error(QStringLiteral("You don't have permission to edit products."));
        co_return;
    }
    // One quick edit at a time. The QPointer turns null when the dialog is destroyed, so the next
    // request passes again.
    if (m_editDialog)
        co_return;
    auto* dialog = new LowStockEditDialog(this, std::move(product), m_products, m_lowStock);
    auto answering = catalogueParts::openKept(m_editDialog, dialog);
    co_await std::move(answering);
}
