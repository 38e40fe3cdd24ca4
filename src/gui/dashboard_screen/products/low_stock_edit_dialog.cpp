/*
 * Lets the user change five values of one product and store them through the product holder. The
 * fields are filled from a private copy of the product; edited() lays the readable field values
 * over that copy, and save() hands the result to the holder. The save button follows the holder's
 * loading state through its changed signal. Because saving waits on a coroutine, the dialog may be
 * gone before the answer comes, so save() works from locals after the wait. A stored change then
 * starts a reload of the low-stock lists that nobody waits for.
 */
#include "gui/dashboard_screen/products/low_stock_edit_dialog.h"

#include "core/app_notifier.h"
#include "core/logging.h"
#include "core/models/number_text.h"
#include "core/pos_error.h"
#include "core/providers/low_stock_provider.h"
#include "core/providers/product_provider.h"
#include "gui/dashboard_screen/products/catalogue_screen_parts.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/labels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* field(const QString& name, const QString& text, bool numeric)
{
    auto* line = new QLineEdit(text);
    line->setObjectName(name);
    // Numbers are asked for, not filtered: what does not read as one keeps the old value.
    if (numeric)
        line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return line;
}

// Reads the text as a C-locale number, so "12.50" gives 12.5 while "12,50" or a blank field gives
// the old value. An entered 0 counts as a value and does replace the old one.
double decimalOr(const QString& text, double old)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : old;
}

// Like decimalOr, but for whole numbers: with an old value of 8, " 15 " gives 15, while "7.5" is
// not rounded and gives 8.
int wholeOr(const QString& text, int old)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : old;
}

// Reloads the low-stock lists without holding up the dialog; a failed load only logs.
QCoro::Task<void> refreshLowStock(QPointer<LowStockProvider> lowStock)
{
    // The caller drops this task, so a failure has to be caught here; nobody else would see the
    // exception.
    try {
        auto loading = lowStock->refresh();
        co_await std::move(loading);
    } catch (const std::exception& error) {
        qCWarning(lcUi).noquote() << "⚠️ Low-stock refresh failed:" << PosError::textOf(error);
    }
}

} // namespace

// The width is scaled with a floor of 360, but the parent window less 40 has the last word: in a
// window 380 wide the dialog is 340, below the floor. Without a parent the cap is 700.
LowStockEditDialog::LowStockEditDialog(QWidget* parent, Product product, ProductProvider& products,
                                       LowStockProvider& lowStock)
    : DimmedDialog(parent, qMin(qMax(360, Scaler::w(700)), parent ? parent->window()->width() - 40 : 700)),
      m_product(std::move(product)), m_products(products), m_lowStock(lowStock)
{
    setObjectName(QStringLiteral("lowStockEditDialog"));
    // m_close is still null here and is filled in by this call, as m_cancel is by dialogButtons
    // below; the connects must therefore come after both.
    panelLayout()->addLayout(
        catalogueParts::dialogHeading(QStringLiteral("Edit Product"), m_close, QStringLiteral("edit")));

    m_name = field(QStringLiteral("nameField"), m_product.name, false);
    m_purchasePrice = field(QStringLiteral("purchasePriceField"), numbers::toText(m_product.purchasePrice), true);
    m_salePrice = field(QStringLiteral("salePriceField"), numbers::toText(m_product.salePrice), true);
    m_quantity = field(QStringLiteral("quantityField"), QString::number(m_product.quantity), true);
    m_alert = field(QStringLiteral("alertField"), QString::number(m_product.quantityAlert), true);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(Scaler::w(16));
    grid->setVerticalSpacing(Scaler::h(10));
    grid->addWidget(new FormField(QStringLiteral("Product Name"), m_name), 0, 0);
    grid->addWidget(new FormField(QStringLiteral("Purchase Price"), m_purchasePrice), 0, 1);
    grid->addWidget(new FormField(QStringLiteral("Sale Price"), m_salePrice), 1, 0);
    grid->addWidget(new FormField(QStringLiteral("Quantity"), m_quantity), 1, 1);
    grid->addWidget(new FormField(QStringLiteral("Quantity Alert"), m_alert), 2, 0);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    panelLayout()->addLayout(grid);

    m_save = new BusyButton(QStringLiteral("Save Changes"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    panelLayout()->addLayout(catalogueParts::dialogButtons(m_cancel, m_save));

    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(&m_products, &ProductProvider::changed, this, &LowStockEditDialog::showBusy);
    // The holder may already be loading when the dialog opens, and no signal would tell of that.
    showBusy();
}

void LowStockEditDialog::showBusy()
{
    // The product holder is loading: its list is about to change under the save.
    const bool busy = m_products.isLoading();
    m_save->setBusy(busy);
    m_save->setEnabled(!busy);
}

// Starts from the whole stored product so that what has no field here, such as its id, goes back
// unchanged. With a stored sale price of 20, typing "25" gives 25 and clearing the field gives 20.
Product LowStockEditDialog::edited() const
{
    Product product = m_product;
    const QString name = m_name->text().trimmed();
    if (!name.isEmpty())
        product.name = name;
    product.purchasePrice = decimalOr(m_purchasePrice->text(), m_product.purchasePrice);
    product.salePrice = decimalOr(m_salePrice->text(), m_product.salePrice);
    product.quantity = wholeOr(m_quantity->text(), m_product.quantity);
    product.quantityAlert = wholeOr(m_alert->text(), m_product.quantityAlert);
    // Not carried over: the stored margin becomes the new sale price less the new purchase price.
    product.margin = std::nullopt;
    // Marks the changed record as not yet synced.
    product.isSynced = 0;
    return product;
}

QCoro::Task<void> LowStockEditDialog::save()
{
    // Also covers a call that does not come from a click: while a save or a load has the button
    // disabled, a second save ends here.
    if (!m_save->isEnabled())
        co_return;
    // Everything needed after the wait is taken into locals now, since members may not be touched
    // once the dialog is destroyed. The low-stock holder is watched by a QPointer for the same
    // reason.
    QPointer<LowStockEditDialog> self(this);
    ProductProvider& products = m_products;
    QPointer<LowStockProvider> lowStock(&m_lowStock);
    m_save->setEnabled(false);
    auto updating = products.updateProduct(edited());
    const bool stored = co_await std::move(updating);
    // Closes on failure as well; the outcome is then told by a notice, not inside the dialog.
    if (self)
        accept();
    if (!stored) {
        AppNotifier::error(products.error().value_or(QStringLiteral("Update failed")));
        co_return;
    }
    AppNotifier::success(QStringLiteral("Product updated successfully"));
    if (lowStock) {
        // Started but not awaited, so save() finishes without waiting for the lists.
        auto refreshing = refreshLowStock(lowStock);
        Q_UNUSED(refreshing);
    }
}
