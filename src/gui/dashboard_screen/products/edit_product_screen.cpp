/*
 * Shows one stored product in the form and writes the changes back through the product provider.
 * The constructor keeps its own copy of the product, which fills the fields and later supplies the
 * values for fields left empty or unreadable. editedProduct() merges form and copy without
 * changing either, and save() passes the merged product on. The save button follows both m_saving
 * and the provider's loading state through refreshButton().
 */
#include "gui/dashboard_screen/products/edit_product_screen.h"

#include "core/app_notifier.h"
#include "core/models/category.h"
#include "core/models/number_text.h"
#include "core/pos_error.h"
#include "core/providers/app_context.h"
#include "core/providers/category_provider.h"
#include "core/providers/product_provider.h"
#include "core/services/picture_store.h"
#include "gui/dashboard_screen/products/product_category.h"
#include "gui/dashboard_screen/products/product_form.h"
#include "gui/shell/header.h"
#include "gui/shell/navigator.h"
#include "gui/shell/route_names.h"
#include "gui/shell/side_menu.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/autocomplete_field.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/image_picker_frame.h"
#include "gui/widgets/management_frame.h"
#include "gui/widgets/opening_sequence.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

// The product is taken by value and moved into m_product, so later changes in the provider's list
// do not alter what this page compares with.
EditProductScreen::EditProductScreen(AppContext& context, Product product, QWidget* parent)
    : QWidget(parent), m_context(context), m_product(std::move(product)), m_frame(new ManagementFrame)
{
    setObjectName(QStringLiteral("editProductScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    m_frame->setSideMenu(new SideMenu(QStringLiteral("Products"), context.users()));
    m_frame->setHeader(new Header(context));

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(Scaler::w(24), Scaler::h(20), Scaler::w(24), Scaler::h(20));
    column->setSpacing(Scaler::h(20));
    m_back = new QPushButton(QStringLiteral("Back to Products"));
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIcon(Icons::icon(QStringLiteral("arrow_back"), QColor(palette::white)));
    column->addWidget(ManagementFrame::titleRow(QStringLiteral("Edit Product"),
                                                QStringLiteral("Dashboard > Products > Edit"), m_back));

    m_form = new ProductForm(ProductForm::Kind::edit);
    column->addWidget(m_form);
    m_form->nameEdit()->setText(m_product.name);
    m_form->skuEdit()->setText(m_product.sku);
    m_form->categoryField()->setText(m_product.category);
    m_form->brandEdit()->setText(m_product.brand);
    m_form->setUnit(m_product.unit);
    m_form->purchaseEdit()->setText(numbers::toText(m_product.purchasePrice));
    m_form->saleEdit()->setText(numbers::toText(m_product.salePrice));
    m_form->quantityEdit()->setText(QString::number(m_product.quantity));
    m_form->quantityAlertEdit()->setText(QString::number(m_product.quantityAlert));
    // The creator is the stored one: an edit does not make the editor the product's creator.
    m_form->setCreatedBy(m_product.createdBy);
    // A product without a picture gives an empty path here, and editedProduct() turns an empty
    // path back into no value.
    m_form->picture()->setPath(m_product.imagePath.value_or(QString()));
    // Both buttons belong to the form; they are kept here for the connections and for
    // refreshButton(), which uses m_save without a null check.
    m_cancel = m_form->cancelButton();
    m_save = m_form->saveButton();
    column->addStretch(1);
    m_frame->setPage(page);

    connect(m_back, &QPushButton::clicked, this, &EditProductScreen::backToProducts);
    connect(m_cancel, &QPushButton::clicked, this, &EditProductScreen::backToProducts);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(&context.products(), &ProductProvider::changed, this, &EditProductScreen::refreshButton);
    CategoryProvider& categories = context.categories();
    m_form->offerCategories(categories);
    // Sets the first state by hand, since the provider may already be loading when the page opens.
    refreshButton();

    OpeningSequence::afterFirstFrame(m_frame, {[&categories]() -> QCoro::Task<void> {
                                         // `categories` is read before the wait only. The captures
                                         // of a coroutine lambda live in the lambda object and not
                                         // in the coroutine, so using them after the co_await
                                         // would require that object to be still alive.
                                         auto loading = categories.loadCategories();
                                         co_await std::move(loading);
                                     }});
}

void EditProductScreen::backToProducts()
{
    if (Navigator* navigator = Navigator::of(this))
        navigator->replaceNamed(QString::fromUtf8(routeNames::products));
}

void EditProductScreen::refreshButton()
{
    // m_saving covers the category step of save(), during which the product provider need not be
    // loading.
    const bool busy = m_saving || m_context.products().isLoading();
    m_save->setEnabled(!busy);
    m_save->setBusy(busy);
}

// Merges the form into a copy of the stored product and changes no member, so it can be called at
// any time.
Product EditProductScreen::editedProduct() const
{
    // Texts are taken as typed; an empty field (no characters at all) keeps the stored value.
    const auto textOr = [](const QLineEdit* field, const QString& stored) {
        return field->text().isEmpty() ? stored : field->text();
    };
    // A text that is no number keeps the stored value: with 12.5 stored, "abc" or an empty field
    // gives 12.5, while "0" is a number and gives 0.
    const auto numberOr = [](const QLineEdit* field, double stored) {
        bool ok = false;
        const double value = field->text().toDouble(&ok);
        return ok ? value : stored;
    };
    // A fraction is not accepted: with 10 stored, "7.5" keeps 10.
    const auto wholeOr = [](const QLineEdit* field, int stored) {
        bool ok = false;
        const int value = field->text().toInt(&ok);
        return ok ? value : stored;
    };
    // Starting from the copy carries over what the form does not edit, such as the creator.
    Product edited = m_product;
    edited.name = textOr(m_form->nameEdit(), m_product.name);
    edited.sku = textOr(m_form->skuEdit(), m_product.sku);
    // A category typed without picking one of the offered names counts as well, trimmed.
    const QString category = m_form->categoryField()->text().trimmed();
    // " Food " becomes "Food", and a field of spaces keeps the stored category. save() compares
    // this value with the stored one.
    edited.category = category.isEmpty() ? m_product.category : category;
    edited.brand = textOr(m_form->brandEdit(), m_product.brand);
    edited.purchasePrice = numberOr(m_form->purchaseEdit(), m_product.purchasePrice);
    edited.salePrice = numberOr(m_form->saleEdit(), m_product.salePrice);
    // The prices may have changed, so a margin kept from the old ones could contradict them.
    edited.margin.reset();
    const QString unit = m_form->unit();
    edited.unit = unit.isEmpty() ? m_product.unit : unit;
    edited.quantity = wholeOr(m_form->quantityEdit(), m_product.quantity);
    edited.quantityAlert = wholeOr(m_form->quantityAlertEdit(), m_product.quantityAlert);
    const QString picture = m_form->picture()->path();
    // Unlike the texts, an empty path does not fall back to the stored one: taking the picture out
    // of the form removes it from the product.
    edited.imagePath = picture.isEmpty() ? std::nullopt : std::optional<QString>(picture);
    // Marks the edited product as not synced, whatever its state was before.
    edited.isSynced = 0;
    return edited;
}

QCoro::Task<void> EditProductScreen::save()
{
    if (m_saving)
        co_return;
    QPointer<EditProductScreen> self(this);
    // Taken before the first wait, so what is typed during the save does not get into it.
    const Product edited = editedProduct();
    ProductProvider& products = m_context.products();
    m_saving = true;
    refreshButton();
    // An unchanged category needs no lookup. There is no screen check after this wait because the
    // update below uses only local variables, so it still runs when the page has been closed.
    if (edited.category != m_product.category) {
        auto adding = productCategory::addIfMissing(m_context.categories(), edited.category);
        co_await std::move(adding);
    }
    auto updating = products.updateProduct(edited);
    const bool updated = co_await std::move(updating);
    // From here on members are used, so the page must still exist; if it is gone, the update has
    // finished without a toast.
    if (!self)
        co_return;
    // Released on failure too, which leaves the form open for another try.
    m_saving = false;
    refreshButton();
    if (!updated) {
        AppNotifier::error(products.error().value_or(QStringLiteral("Failed to update product")));
        co_return;
    }
    AppNotifier::success(QStringLiteral("Product updated successfully!"));
    // The last step: nothing in this coroutine uses the screen after the return has been handed
    // over.
    OpeningSequence::laterIfOpen(this, [this] { backToProducts(); });
}
