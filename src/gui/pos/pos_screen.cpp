/*
 * Connects the selling screen's widgets to the shared PosProvider. Typing, category clicks, card
 * clicks and Enter go out as calls on the provider; its changed signal comes back through
 * refresh(), which updates the model, the sidebar and the choice between grid, empty text and
 * loading text. The constructor has to create the widgets before it calls setSearchMode(),
 * refresh() and start(), because those use them without null checks. start() and enterPressed()
 * are coroutines that may resume after the screen is gone, so they use nothing of the screen after
 * an await unless a QPointer confirms it still exists.
 */
#include "gui/pos/pos_screen.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/models/product.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/pos_provider.h"
#include "core/providers/settings_provider.h"
#include "core/providers/user_provider.h"
#include "core/shortcuts/pos_targets.h"
#include "core/shortcuts/shortcut_context_manager.h"
#include "gui/pos/pos_header.h"
#include "gui/pos/pos_order_list.h"
#include "gui/pos/pos_product_model.h"
#include "gui/pos/product_card_delegate.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// layOutGrid() keeps this count by resizing the cards, until its 40-pixel minimum width takes
// over.
constexpr int kCardsPerRow = 5;
constexpr double kCardAspect = 0.9; // width to height

// The lookup is exact and case-sensitive: "Shoes" finds its own icon, while "shoes" or a category
// not listed here gets the general "category" icon. New categories therefore work without a change
// here.
QString sidebarIcon(const QString& category)
{
    static const QHash<QString, QString> icons = {
        {QStringLiteral("All"), QStringLiteral("dashboard")},
        {QStringLiteral("Mobiles"), QStringLiteral("smartphone")},
        {QStringLiteral("Laptops"), QStringLiteral("laptop")},
        {QStringLiteral("Headset"), QStringLiteral("headphones")},
        {QStringLiteral("Shoes"), QStringLiteral("do_not_step")},
        {QStringLiteral("Watches"), QStringLiteral("watch")},
        {QStringLiteral("Bags"), QStringLiteral("shopping_bag")},
        {QStringLiteral("Appliance"), QStringLiteral("kitchen")},
    };
    return icons.value(category, QStringLiteral("category"));
}

QToolButton* modeButton(QWidget* parent, const QString& icon, const QString& tip, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(Icons::icon(icon, QColor(palette::accentDark)));
    button->setToolTip(tip);
    button->setCheckable(true);
    // A click on the button leaves the keyboard focus where it was, so a cashier typing in the
    // search field can go on after changing the mode.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    // Both looks at once: choosing a mode only checks a button.
    button->setStyleSheet(QStringLiteral("QToolButton { background: transparent; border-radius: 10px; padding: 6px; }"
                                         " QToolButton:checked { background: %1; }")
                              .arg(palette::css(palette::accent, 0.25)));
    return button;
}

} // namespace

// The order matters in the second half: connections and hooks come after the widgets they use, and
// the first refresh() comes after the changed connection, so the screen shows the provider's
// present state before start() begins loading.
PosScreen::PosScreen(AppContext& context, QWidget* parent) : QWidget(parent), m_context(context), m_pos(context.pos())
{
    setObjectName(QStringLiteral("posScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PosHeader(context, this);
    column->addWidget(m_header);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(buildSidebar());
    auto* middle = new QVBoxLayout;
    middle->setContentsMargins(Scaler::w(12), Scaler::h(10), Scaler::w(12), Scaler::h(10));
    middle->setSpacing(Scaler::h(10));
    middle->addWidget(buildTopBar());

    m_gridViews = new QStackedWidget(this);
    m_model = new PosProductModel(m_pos, this);
    m_delegate = new ProductCardDelegate(*m_model, this);
    m_grid = new QListView(m_gridViews);
    m_grid->setObjectName(QStringLiteral("productGrid"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setMovement(QListView::Static);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setFlow(QListView::LeftToRight);
    m_grid->setWrapping(true);
    m_grid->setUniformItemSizes(true);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bar shown at all times the viewport keeps its width however many cards are listed,
    // so a shorter search result does not change the card size.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(m_delegate);
    // The viewport is watched rather than the view because its width is what the cards share,
    // without the scroll bar.
    m_grid->viewport()->installEventFilter(this);
    m_empty = textLabel(QString(), 15, QFont::Medium, palette::blueGrey);
    m_empty->setObjectName(QStringLiteral("noProducts"));
    m_empty->setAlignment(Qt::AlignCenter);
    // The text repeats what the user typed and a category name; plain text keeps characters such
    // as "<" from being read as markup.
    m_empty->setTextFormat(Qt::PlainText);
    m_loading = textLabel(QStringLiteral("Loading..."), 15, QFont::Medium, palette::blueGrey);
    m_loading->setAlignment(Qt::AlignCenter);
    m_gridViews->addWidget(m_grid);
    m_gridViews->addWidget(m_empty);
    m_gridViews->addWidget(m_loading);
    middle->addWidget(m_gridViews, 1);
    body->addLayout(middle, 1);
    m_orderList = new PosOrderList(context, this);
    body->addWidget(m_orderList);
    column->addLayout(body, 1);

    m_footer = textLabel(QString(), 11, QFont::Normal, palette::blueGrey);
    m_footer->setObjectName(QStringLiteral("posFooter"));
    m_footer->setTextFormat(Qt::PlainText);
    // The strip never widens the window; what does not fit is cut at the right.
    m_footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_footer->setContentsMargins(Scaler::w(16), Scaler::h(4), Scaler::w(16), Scaler::h(4));
    // The user is read once, while the screen is built; refresh() does not touch the footer.
    const std::optional<User> user = context.users().currentUser();
    m_footer->setText(QStringLiteral("VARNEK POS v%1   ·   %2   ·   F3 Search   F2 Customer   F10 Pay   "
                                     "Ctrl+S Shift   Ctrl+K Calculator   Esc Clear cart")
                          .arg(QStringLiteral(VARNEK_APP_VERSION),
                               user ? QStringLiteral("Signed in as ") + user->name : QStringLiteral("Not signed in")));
    column->addWidget(m_footer);

    // The signal does not say which card's picture arrived, so the whole viewport is updated. Qt
    // merges pending updates, so several pictures arriving together need not mean several paints.
    connect(m_delegate, &ProductCardDelegate::pictureReady, m_grid->viewport(), qOverload<>(&QWidget::update));
    connect(m_model, &PosProductModel::repaintNeeded, m_grid->viewport(), qOverload<>(&QWidget::update));
    connect(m_grid, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The row is checked against the model's present count before the product is fetched by
        // position.
        if (index.isValid() && index.row() < m_model->rowCount())
            addProductToCart(m_model->product(index.row()));
    });
    connect(&m_pos, &PosProvider::changed, this, &PosScreen::refresh);
    // A dialog that took the Enter slot (the service sale) leaves it empty when it closes: the
    // screen takes it back as soon as the focus returns to it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && isAncestorOf(now) && !ShortcutContextManager::hasEnterHandler())
            registerEnter();
    });

    PosTargets::ScreenHooks hooks;
    // The hook can be called while the screen is hidden; the check keeps it from moving the focus
    // to a field nobody sees. It captures a bare pointer, which is why the destructor has to
    // unregister it.
    hooks.focusSearch = [this] {
        if (isVisible())
            focusSearch();
    };
    PosTargets::registerScreen(this, std::move(hooks));
    registerEnter();
    // Checks the title button and sets the placeholder, neither of which is done where these
    // widgets are built.
    setSearchMode(SearchMode::title);
    refresh();
    // A QCoro task runs at once up to its first suspension, so loading begins inside the
    // constructor and the rest continues from the event loop.
    start();
}

// Both registrations live outside the screen and would otherwise keep callbacks to it after its
// end.
PosScreen::~PosScreen()
{
    PosTargets::unregister(this);
    ShortcutContextManager::clearEnterHandler(this);
}

// Products in Shoes, Bags, Shoes give All, Shoes, Bags. An empty list gives All alone, so the
// sidebar has an entry even before the products are loaded.
QStringList PosScreen::categoriesOf(const QList<Product>& products)
{
    QStringList names{QStringLiteral("All")};
    QSet<QString> seen;
    for (const Product& product : products) {
        if (!seen.contains(product.category)) {
            seen.insert(product.category);
            names << product.category;
        }
    }
    return names;
}

QWidget* PosScreen::buildSidebar()
{
    m_sidebar = new QListWidget(this);
    m_sidebar->setObjectName(QStringLiteral("categorySidebar"));
    m_sidebar->setFixedWidth(qMax(72, Scaler::w(100)));
    m_sidebar->setViewMode(QListView::IconMode);
    m_sidebar->setFlow(QListView::TopToBottom);
    m_sidebar->setWrapping(false);
    m_sidebar->setMovement(QListView::Static);
    m_sidebar->setFocusPolicy(Qt::NoFocus);
    m_sidebar->setWordWrap(true);
    m_sidebar->setIconSize(QSize(Scaler::sp(26), Scaler::sp(26)));
    m_sidebar->setGridSize(QSize(qMax(68, Scaler::w(92)), qMax(56, Scaler::h(76))));
    m_sidebar->setStyleSheet(QStringLiteral("QListWidget { background: white; border: none; }"
                                            " QListWidget::item:selected { background: white; color: %1;"
                                            " border: 1px solid %1; border-radius: 10px; font-weight: 700; }")
                                 .arg(palette::css(palette::accent)));
    // The click only asks the provider for the filter. The selection is brought in line by
    // refreshSidebar(), whose setCurrentRow() does not emit itemClicked, so the two cannot call
    // each other in a loop.
    connect(m_sidebar, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_pos.filterByCategory(item->data(Qt::UserRole).toString()); });
    return m_sidebar;
}

QWidget* PosScreen::buildTopBar()
{
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    m_titleMode = modeButton(bar, QStringLiteral("text_fields"), QStringLiteral("Search by title"),
                             QStringLiteral("titleModeButton"));
    m_barcodeMode = modeButton(bar, QStringLiteral("qr_code_scanner"), QStringLiteral("Search by barcode"),
                               QStringLiteral("barcodeModeButton"));
    connect(m_titleMode, &QToolButton::clicked, this, [this] { setSearchMode(SearchMode::title); });
    connect(m_barcodeMode, &QToolButton::clicked, this, [this] { setSearchMode(SearchMode::barcode); });
    row->addWidget(m_titleMode);
    row->addWidget(m_barcodeMode);
    auto* glass = new QFrame(bar);
    glass->setObjectName(QStringLiteral("searchGlass"));
    glass->setStyleSheet(QStringLiteral("#searchGlass { background: %1; border: 1px solid %2; border-radius: 14px; }")
                             .arg(palette::css(palette::white, 0.8), palette::css(palette::paleTeal)));
    auto* inside = new QHBoxLayout(glass);
    inside->setContentsMargins(Scaler::w(8), Scaler::h(2), Scaler::w(8), Scaler::h(2));
    m_search = new QLineEdit(glass);
    m_search->setObjectName(QStringLiteral("productSearch"));
    m_search->setFrame(false);
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(qMax(28, Scaler::h(40)));
    inside->addWidget(m_search);
    row->addWidget(glass, 1);
    connect(m_search, &QLineEdit::textChanged, this, &PosScreen::searchChanged);
    return bar;
}

// Called at construction and again when the focus returns to the screen and the slot is empty. The
// handler tests the QPointer first and visibility second, so Enter does nothing for a destroyed or
// hidden screen.
void PosScreen::registerEnter()
{
    QPointer<PosScreen> self(this);
    ShortcutContextManager::setEnterHandler(
        [self] {
            if (self && self->isVisible())
                self->enterPressed();
        },
        this);
}

void PosScreen::focusSearch()
{
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

void PosScreen::setSearchMode(SearchMode mode)
{
    m_mode = mode;
    // A click on a checkable button toggles it, so clicking the active mode would leave it
    // unchecked. Setting both buttons from the mode restores it and keeps exactly one checked.
    m_titleMode->setChecked(mode == SearchMode::title);
    m_barcodeMode->setChecked(mode == SearchMode::barcode);
    m_search->setPlaceholderText(mode == SearchMode::title ? QStringLiteral("Search Product (F3)")
                                                           : QStringLiteral("Scan / Enter Barcode (F3)"));
    // The shown products stay until the text changes.
}

// Runs for each edit of the text, including the clear button. The mode at that moment decides
// which search is used, so changing the mode alone starts none.
void PosScreen::searchChanged(const QString& text)
{
    if (m_mode == SearchMode::title)
        m_pos.searchProducts(text);
    else
        m_pos.searchByBarcode(text);
}

// Refusals are only logged here, whereas a card click shows them as a toast. The caller drops the
// returned task, which goes on running by itself.
QCoro::Task<void> PosScreen::enterPressed()
{
    if (m_mode == SearchMode::barcode) {
        // Taken as a local copy before the await, with surrounding blanks removed: " 4711 " is
        // looked up as "4711". Later typing does not alter the code being added.
        const QString code = m_search->text().trimmed();
        if (code.isEmpty())
            co_return;
        // The exact code, looked up whole: never the answer to a partial scan still on its way.
        auto adding = m_pos.addScannedProduct(code);
        // The screen may be destroyed during this wait, so the lines after it use only local
        // values.
        const std::optional<QString> refusal = co_await std::move(adding);
        if (refusal)
            qCDebug(lcUi).noquote() << "Enter:" << *refusal;
        co_return;
    }
    // The first listed product is read by position below, so an empty list has to end here.
    if (m_pos.filteredCount() == 0)
        co_return;
    if (const std::optional<QString> refusal = m_pos.addToCart(m_pos.filteredProduct(0)))
        qCDebug(lcUi).noquote() << "Enter:" << *refusal;
}

void PosScreen::addProductToCart(const Product& product)
{
    // Zero and negative stock both stop here with a warning, before the provider is asked.
    if (product.quantity <= 0) {
        AppNotifier::warning(product.name + QStringLiteral(" is out of stock"));
        return;
    }
    // The name and id are needed after addToCart(), which may change the list that the reference
    // came from; the copy does not depend on it.
    const Product added = product;
    if (const std::optional<QString> refusal = m_pos.addToCart(added)) {
        AppNotifier::error(*refusal);
        return;
    }
    // Marked only after the cart accepted the product, because refresh() drops the marks whenever
    // it finds the cart empty. A product without an id is added but its card is not marked.
    if (added.id)
        m_model->mark(*added.id);
    AppNotifier::success(added.name + QStringLiteral(" added to cart"));
}

// Runs on each change of the provider and once at construction. It rebuilds what is shown from the
// provider's state, so callers need not say what changed.
void PosScreen::refresh()
{
    // Marks stand for products clicked into the present cart, so an empty cart ends them all,
    // whether it was paid, cleared or emptied line by line.
    if (m_pos.cartItems().isEmpty() && m_model->hasMarks()) {
        m_model->clearMarks();
        qCDebug(lcUi) << "✅ Cart cleared - borders removed";
    }
    m_model->refresh();
    refreshSidebar();
    // Loading is tested first; otherwise a list that has not arrived yet would be reported as "No
    // products found".
    if (m_pos.isLoading()) {
        m_gridViews->setCurrentWidget(m_loading);
    } else if (m_pos.filteredCount() == 0) {
        m_empty->setText(m_search->text().isEmpty()
                             ? QStringLiteral("No products found in ") + m_pos.selectedCategory()
                             : QStringLiteral("No products found for '%1'").arg(m_search->text()));
        m_gridViews->setCurrentWidget(m_empty);
    } else {
        m_gridViews->setCurrentWidget(m_grid);
    }
}

void PosScreen::refreshSidebar()
{
    const QList<Product>& products = m_pos.allProducts();
    // Comparing address and count avoids collecting the categories again on each keystroke. The
    // stored count starts at -1, which no list has, so the first call builds the sidebar even for
    // an empty list.
    if (products.constData() != m_categoriesFrom || products.size() != m_categoriesCount) {
        m_categoriesFrom = products.constData();
        m_categoriesCount = products.size();
        m_sidebar->clear();
        for (const QString& name : categoriesOf(products)) {
            auto* item = new QListWidgetItem(Icons::icon(sidebarIcon(name), QColor(palette::accentDark)), name);
            item->setData(Qt::UserRole, name);
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            m_sidebar->addItem(item);
        }
        // The rebuilt list has no current row; forgetting the shown category makes the code below
        // select it again.
        m_shownCategory.clear();
    }
    // Nothing to do while the right category is selected. The test for a current item covers a
    // list that was just rebuilt.
    if (m_shownCategory == m_pos.selectedCategory() && m_sidebar->currentItem())
        return;
    m_shownCategory = m_pos.selectedCategory();
    for (int row = 0; row < m_sidebar->count(); ++row) {
        if (m_sidebar->item(row)->data(Qt::UserRole).toString() == m_shownCategory) {
            m_sidebar->setCurrentRow(row);
            break;
        }
    }
}

bool PosScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid->viewport() && event->type() == QEvent::Resize)
        layOutGrid();
    // The event is passed on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void PosScreen::layOutGrid()
{
    const int width = m_grid->viewport()->width();
    // The subtracted pixel leaves spare room so that rounding cannot push the fifth card to the
    // next row: a viewport of 1001 gives cards 200 wide and int(200 / 0.9) = 222 high. Under 201
    // pixels the minimum of 40 applies and five cards no longer fit.
    const int cardWidth = qMax(40, (width - 1) / kCardsPerRow);
    const QSize card(cardWidth, int(cardWidth / kCardAspect));
    // Both sizes have to match before the work is skipped, since the delegate paints with one and
    // the view places cards by the other.
    if (card == m_delegate->cardSize() && m_grid->gridSize() == card)
        return;
    m_delegate->setCardSize(card);
    m_grid->setGridSize(card);
}

// Loads the products, then hands the saved settings to the provider. The tax is worked out last
// because it needs both the subtotal and the saved rate.
QCoro::Task<void> PosScreen::start()
{
    QPointer<PosScreen> self(this);
    PosProvider& pos = m_pos;
    SettingsProvider& settings = m_context.settings();
    PosOrderList::loadServiceLists(m_context, true);
    try {
        auto loading = pos.loadProducts();
        co_await std::move(loading);
        // The screen can be closed while the products load; from here on its members may be used
        // only if it still exists.
        if (!self)
            co_return;
        if (const std::optional<Settings> saved = settings.savedSettings()) {
            pos.setSettings(saved);
            // A missing switch counts as off and a missing rate as 0. With tax on, a subtotal of
            // 2000 at 5 percent gives a tax of 100.
            if (saved->enableTax.value_or(false))
                pos.updateTax(pos.subTotal() * saved->taxPercent.value_or(0) / 100.0);
        }
    } catch (...) {
        // The pointer is tested before isVisible(), which would otherwise be called on a destroyed
        // screen. A hidden screen reports nothing.
        if (self && isVisible())
            AppNotifier::error(QStringLiteral("Initialization failed: ") + errorMessage(std::current_exception()));
    }
    // Reached after a caught failure too, so the flag says that the start has ended, not that it
    // succeeded.
    if (self)
        m_started = true;
}
