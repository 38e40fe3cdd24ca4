/*
 * Builds the page for entering a product and runs its coroutines for SKU generation, saving and
 * CSV import. A stack holds the form and the access-denied view, and refreshRights() picks between
 * them whenever the user provider changes. Name edits feed generateSku(), which fills the SKU and,
 * in automatic mode, the barcode, until the user types a SKU of their own. save() adds the
 * category first and the product second, then goes back to the product list. A coroutine that
 * needs the screen after a wait checks a QPointer first, because the page can be closed meanwhile.
 */
#include "gui/dashboard_screen/products/create_product_screen.h"

#include "core/app_notifier.h"
#include "core/barcodes/barcode_rules.h"
#include "core/logging.h"
#include "core/models/category.h"
#include "core/models/permission_modules.h"
#include "core/models/product.h"
#include "core/platform/clock.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/category_provider.h"
#include "core/providers/product_provider.h"
#include "core/providers/user_provider.h"
#include "core/services/csv_import_service.h"
#include "core/services/picture_store.h"
#include "gui/dashboard_screen/products/import_result_dialog.h"
#include "gui/dashboard_screen/products/product_category.h"
#include "gui/dashboard_screen/products/product_form.h"
#include "gui/platform/file_picker.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/autocomplete_field.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/busy_dialog.h"
#include "gui/widgets/image_picker_frame.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/opening_sequence.h"
#include "gui/widgets/switch_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The button has no parent yet; the layout it is added to gives it one.
QPushButton* titleButton(const QString& text, const QString& icon, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setIcon(Icons::icon(icon, QColor(palette::white)));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// " 12.50 " gives 12.5, while an empty text or "abc" gives 0. The conversion uses the C locale, so
// "12,5" gives 0 as well.
double numberOrZero(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

// Whole numbers only: "7" gives 7, but "7.5" and values beyond the int range give 0.
int wholeOrZero(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The field's text, or `fallback` when it is blank.
QString textOr(const QString& text, const QString& fallback)
{
    // Trimming only decides whether the text is blank; a text that is kept keeps its outer spaces.
    return text.trimmed().isEmpty() ? fallback : text;
}

} // namespace

CreateProductScreen::CreateProductScreen(AppContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_frame(new ManagementFrame)
{
    setObjectName(QStringLiteral("createProductScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_frame->setSideMenu(new SideMenu(QStringLiteral("Add Product"), context.users()));
    m_frame->setHeader(new Header(context));

    m_views = new QStackedWidget;
    // Both views exist from the start, so a change of rights swaps them and text already entered
    // in the form survives. buildContent() also sets m_form and m_add, which the rest of the
    // constructor needs.
    m_content = buildContent();
    m_denied = buildAccessDenied();
    m_views->addWidget(m_content);
    m_views->addWidget(m_denied);
    m_frame->setPage(m_views);

    ProductProvider& products = context.products();
    CategoryProvider& categories = context.categories();
    // Connected after the views are built, since both slots use their widgets without a null
    // check.
    connect(&products, &ProductProvider::changed, this, &CreateProductScreen::refreshButton);
    connect(&context.users(), &UserProvider::changed, this, &CreateProductScreen::refreshRights);
    m_form->offerCategories(categories);
    refreshRights();
    refreshButton();

    // The three start together: none waits for another.
    QPointer<CreateProductScreen> self(this);
    // The screen is checked for the SKU only; the two provider calls do not need it. There is no
    // name yet, so the first SKU is asked for without one.
    m_frame->onFirstFrame([self, &products, &categories] {
        products.init();
        categories.loadCategories();
        if (self)
            self->generateSku(std::nullopt);
    });
}

// Creates the form and sets m_import, m_form, m_cancel and m_add on the way; the last two point at
// buttons that belong to the form.
QWidget* CreateProductScreen::buildContent()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Scaler::w(24), Scaler::h(20), Scaler::w(24), Scaler::h(20));
    column->setSpacing(Scaler::h(20));

    auto* trailing = new QWidget;
    auto* titleButtons = new QHBoxLayout(trailing);
    titleButtons->setContentsMargins(0, 0, 0, 0);
    titleButtons->setSpacing(Scaler::w(10));
    m_import = titleButton(QStringLiteral("Import CSV"), QStringLiteral("upload_file"), QStringLiteral("importButton"));
    QPushButton* back =
        titleButton(QStringLiteral("Back to Products"), QStringLiteral("arrow_back"), QStringLiteral("backButton"));
    titleButtons->addWidget(m_import);
    titleButtons->addWidget(back);
    column->addWidget(ManagementFrame::titleRow(QStringLiteral("Create Product"),
                                                QStringLiteral("Dashboard > Create Product"), trailing));

    m_form = new ProductForm(ProductForm::Kind::create);
    column->addWidget(m_form);
    // For display; save() asks for the current user again when it fills in the product.
    const std::optional<User> user = m_context.users().currentUser();
    m_form->setCreatedBy(user ? user->name : QStringLiteral("Unknown"));
    m_form->showAutoBarcode(true);
    m_cancel = m_form->cancelButton();
    m_add = m_form->saveButton();
    column->addStretch(1);

    // The lambdas drop the returned task. A QCoro task starts at once and runs on without anyone
    // holding it.
    connect(m_import, &QPushButton::clicked, this, [this] { importCsv(); });
    connect(back, &QPushButton::clicked, this, &CreateProductScreen::backToProducts);
    connect(m_cancel, &QPushButton::clicked, this, &CreateProductScreen::backToProducts);
    connect(m_add, &QPushButton::clicked, this, [this] { save(); });
    // Each change of the name asks for a new SKU, but a SKU typed by hand is not overwritten.
    connect(m_form->nameEdit(), &QLineEdit::textChanged, this, [this](const QString& name) {
        if (!m_customSku)
            generateSku(name);
    });
    // textEdited fires for the user's typing and not for setText(), so the SKU that generateSku()
    // writes does not count as a custom one. With textChanged the first generated SKU would end
    // the automatic mode.
    connect(m_form->skuEdit(), &QLineEdit::textEdited, this, [this] {
        m_customSku = true;
        m_form->showCustomSku(true);
    });
    // Clears the custom mark as well, so later name changes drive the SKU again.
    connect(m_form->regenerateButton(), &QPushButton::clicked, this, [this] {
        m_customSku = false;
        m_form->showCustomSku(false);
        generateSku(m_form->nameEdit()->text());
    });
    connect(m_form->barcodeSwitch(), &SwitchButton::toggled, this, &CreateProductScreen::setAutoBarcode);
    return page;
}

QWidget* CreateProductScreen::buildAccessDenied()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("accessDenied"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Scaler::w(24), Scaler::h(24), Scaler::w(24), Scaler::h(24));
    column->setSpacing(Scaler::h(12));
    // One part of the spare height goes above the block and two parts below: with 300 pixels left
    // over, 100 are above and 200 below.
    column->addStretch(1);
    column->addWidget(iconLabel(QStringLiteral("lock_outline"), 80, palette::danger), 0, Qt::AlignHCenter);
    QLabel* title = textLabel(QStringLiteral("Access Denied"), 24, QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("deniedTitle"));
    column->addWidget(title, 0, Qt::AlignHCenter);
    for (const QString& line : {QStringLiteral("You don't have permission to add products."),
                                QStringLiteral("Please contact your administrator.")}) {
        QLabel* text = textLabel(line, 15, QFont::Normal, palette::blueGrey);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text, 0, Qt::AlignHCenter);
    }
    QPushButton* back = titleButton(QStringLiteral("Back to Products"), QStringLiteral("arrow_back"),
                                    QStringLiteral("deniedBackButton"));
    connect(back, &QPushButton::clicked, this, &CreateProductScreen::backToProducts);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(2);
    return page;
}

bool CreateProductScreen::showsAccessDenied() const
{
    return m_views->currentWidget() == m_denied;
}

// Runs once while the page is built and again on each change of the user provider, so a right
// granted or withdrawn takes effect on the open page.
void CreateProductScreen::refreshRights()
{
    const bool mayAdd = m_context.users().hasPermission(permissionModules::products, QStringLiteral("add"));
    m_views->setCurrentWidget(mayAdd ? m_content : m_denied);
    // The stack is as tall as the view it shows.
    m_content->setSizePolicy(QSizePolicy::Preferred, mayAdd ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    // QStackedWidget leaves the size hint of an Ignored page out of its own. Without this the
    // short access-denied view would be given the height of the form.
    m_denied->setSizePolicy(QSizePolicy::Preferred, mayAdd ? QSizePolicy::Ignored : QSizePolicy::Preferred);
}

// The provider's loading state alone is not enough: m_saving also covers the part of save() in
// which the category is being added.
void CreateProductScreen::refreshButton()
{
    const bool busy = m_saving || m_context.products().isLoading();
    m_add->setEnabled(!busy);
    m_add->setBusy(busy);
}

void CreateProductScreen::backToProducts()
{
    // Without a navigator around the screen the call does nothing.
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(QString::fromUtf8(routeNames::products));
}

// Switching on derives the barcode from the SKU now in the field; switching off empties the field
// for a typed value. generateSku() reads the same flag.
void CreateProductScreen::setAutoBarcode(bool automatic)
{
    m_autoBarcode = automatic;
    m_form->showAutoBarcode(automatic);
    m_form->barcodeEdit()->setText(automatic ? BarcodeRules::generateBarcodeFromSku(m_form->skuEdit()->text())
                                             : QString());
}

// The name is taken by value because the coroutine may outlive the caller's string.
QCoro::Task<void> CreateProductScreen::generateSku(std::optional<QString> productName)
{
    QPointer<CreateProductScreen> self(this);
    QString sku;
    try {
        auto generating = m_context.products().generateSku(std::move(productName));
        sku = co_await std::move(generating);
    } catch (const std::exception& error) {
        // The field keeps what it holds.
        qCWarning(lcUi).noquote() << "SKU generation failed:" << errorMessage(error);
        co_return;
    }
    // The page may have been closed during the wait; from here on its fields are used.
    if (!self)
        co_return;
    m_form->skuEdit()->setText(sku);
    // In manual mode the barcode belongs to the user and a new SKU leaves it alone.
    if (m_autoBarcode)
        m_form->barcodeEdit()->setText(BarcodeRules::generateBarcodeFromSku(sku));
}

// Checks the input, adds the category, stores the product and then leaves the page. m_saving keeps
// a second run out from the category step until the product has been answered for.
QCoro::Task<void> CreateProductScreen::save()
{
    if (m_saving)
        co_return;
    // Trimmed before the check, so a name of spaces counts as missing. This check comes before
    // m_saving is set, and its early return leaves the button usable.
    const QString name = m_form->nameEdit()->text().trimmed();
    const QString sku = m_form->skuEdit()->text().trimmed();
    if (name.isEmpty() || sku.isEmpty()) {
        AppNotifier::error(QStringLiteral("Product name and SKU are required"));
        co_return;
    }
    QPointer<CreateProductScreen> self(this);
    ProductProvider& products = m_context.products();
    m_saving = true;
    refreshButton();

    // The category goes first, so it has been dealt with before a product refers to it.
    auto adding = productCategory::addIfMissing(m_context.categories(), m_form->categoryField()->text().trimmed());
    co_await std::move(adding);
    if (!self)
        co_return;

    // The remaining fields are read after the wait, which is why the screen check has to stand
    // above this block; name and SKU were taken before it.
    Product product;
    product.name = name;
    product.sku = sku;
    product.category = textOr(m_form->categoryField()->text(), defaultCategory());
    product.brand = textOr(m_form->brandEdit()->text(), defaultBrand());
    // Prices and quantities that cannot be read as numbers are stored as 0 and do not stop the
    // save.
    product.purchasePrice = numberOrZero(m_form->purchaseEdit()->text());
    product.salePrice = numberOrZero(m_form->saleEdit()->text());
    product.unit = textOr(m_form->unit(), defaultUnit());
    product.quantity = wholeOrZero(m_form->quantityEdit()->text());
    const std::optional<User> user = m_context.users().currentUser();
    product.createdBy = user ? user->name : QStringLiteral("Unknown");
    product.quantityAlert = wholeOrZero(m_form->quantityAlertEdit()->text());
    product.productType = QStringLiteral("Single");
    product.status = 1;
    // Without a picture imagePath stays unset instead of holding an empty path.
    const QString picture = m_form->picture()->path();
    if (!picture.isEmpty())
        product.imagePath = picture;
    product.createdOn = Clock::current().now();
    product.isSynced = 0;

    // The holder makes the barcode record for the id it stored the product under.
    auto storing = products.addProduct(product, m_form->barcodeEdit()->text());
    // An id means the product was stored; no value means failure, and the reason is then looked up
    // in the provider.
    const std::optional<qint64> id = co_await std::move(storing);
    if (!self)
        co_return;
    // Released before the result is examined, so after a failure the user can correct the form and
    // save again.
    m_saving = false;
    refreshButton();
    if (!id) {
        AppNotifier::error(products.error().value_or(QStringLiteral("Failed to add product")));
        co_return;
    }
    AppNotifier::success(QStringLiteral("Product added successfully!"));
    OpeningSequence::laterIfOpen(this, [this] { backToProducts(); });
}

// Picks a file, imports it, shows the result and, if that dialog is accepted, opens the product
// list. The progress dialog has to be closed on each way out.
QCoro::Task<void> CreateProductScreen::importCsv()
{
    QPointer<CreateProductScreen> self(this);
    // The progress dialog stays behind the file dialog.
    QPointer<BusyDialog> progress = BusyDialog::showOver(this, QStringLiteral("Importing products..."));
    // The path comes back directly, without a co_await. A cancelled choice and an empty path are
    // treated alike below.
    const std::optional<QString> path =
        FilePicker::shared().openFile(this, QStringLiteral("Import CSV"), QStringLiteral("CSV files (*.csv)"));
    if (!path || path->isEmpty()) {
        if (progress)
            progress->close();
        AppNotifier::error(QStringLiteral("Import failed: No file selected"));
        co_return;
    }
    // Declared outside the try block because the result dialog needs it afterwards.
    QVariantMap result;
    try {
        auto importing = CsvImportService::instance().importFromCsv(*path);
        result = co_await std::move(importing);
    } catch (const std::exception& error) {
        if (progress)
            progress->close();
        AppNotifier::error(errorMessage(error));
        co_return;
    }
    // Closed through its own pointer before the screen check, so that it does not stay open when
    // the page is gone.
    if (progress)
        progress->close();
    if (!self)
        co_return;
    // The dialog deletes itself on closing, so only the answer code is used after the wait. An
    // answer other than Accepted leaves the user on the form.
    auto* dialog = new ImportResultDialog(this, result);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const int answer = co_await AwaitedDialog::open(dialog);
    if (!self || answer != QDialog::Accepted)
        co_return;
    // Fetched before navigating, because replacing the route can take this screen with it; the
    // load below then needs no member.
    ProductProvider& products = m_context.products();
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(QString::fromUtf8(routeNames::products));
    products.loadProducts();
}
