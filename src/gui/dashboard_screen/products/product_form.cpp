/*
 * Builds the widgets of the create and edit product forms and keeps the margin derived from the
 * two prices. The constructor makes the information card first, since the price fields it then
 * connects to the margin are created there; a change of either price recomputes the margin text
 * and its display. The SKU status, regenerate button and barcode row exist on the create form
 * alone, and the methods that update them return early when their widgets are null. The category
 * field's entries are refilled on each change signal of the provider it is given.
 */
#include "gui/dashboard_screen/products/product_form.h"

#include "core/app_notifier.h"
#include "core/models/category.h"
#include "core/pos_error.h"
#include "core/providers/category_provider.h"
#include "core/services/picture_store.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/autocomplete_field.h"
#include "gui/widgets/busy_button.h"
#include "gui/widgets/form_field.h"
#include "gui/widgets/image_picker_frame.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/settings_form.h"
#include "gui/widgets/switch_button.h"

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A plain field: its hint is "Enter " and the caption in lower case, as the forms have it.
QLineEdit* plainEdit(const QString& caption, const QString& name)
{
    QLineEdit* field = SettingsForm::lineEdit(name);
    // The caption is lowered whole, abbreviations and marks included: "SKU" gives "Enter sku", and
    // "Product Name *" gives "Enter product name *".
    field->setPlaceholderText(QStringLiteral("Enter ") + caption.toLower());
    return field;
}

// A captioned field at the top of its cell, so the fields of a row line up whatever lies under
// one of them.
QWidget* captioned(const QString& caption, QWidget* input)
{
    auto* cell = new QWidget;
    auto* column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new FormField(caption, input));
    column->addStretch(1);
    return cell;
}

// A white card with its title row: an image icon for a section about the image, else an
// information icon.
QFrame* section(const QString& title, QVBoxLayout*& body)
{
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("formSection"));
    card->setProperty("sectionTitle", title);
    body = SettingsForm::makeCard(card);
    const QString icon =
        title.contains(QStringLiteral("Image")) ? QStringLiteral("image") : QStringLiteral("info_outline");
    body->addWidget(SettingsForm::titleRow(icon, title, QColor(palette::accent)));
    return card;
}

// A read-only box with a text in it (the margin, the creator).
QLabel* displayBox(const QString& name)
{
    QLabel* box = textLabel({}, SettingsForm::textSize, QFont::Medium, palette::darkTeal);
    box->setObjectName(name);
    box->setMinimumHeight(Scaler::h(SettingsForm::fieldHeight));
    box->setContentsMargins(Scaler::w(12), 0, Scaler::w(12), 0);
    // The selector names this one label, so its object name and the first argument must be the
    // same. The first arg() call fills %1 to %3 in one pass; the radius then goes to %4, the
    // lowest marker left.
    box->setStyleSheet(QStringLiteral("QLabel#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                           .arg(name, palette::css(palette::greyLight), palette::css(palette::paleTeal))
                           .arg(Scaler::w(8)));
    return box;
}

double numberOrZero(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

ProductForm::ProductForm(Kind kind, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Scaler::h(20));
    column->addWidget(informationCard(kind));
    column->addWidget(imageCard());
    column->addLayout(buttonRow(kind));
    connect(m_purchase, &QLineEdit::textChanged, this, &ProductForm::updateMargin);
    connect(m_sale, &QLineEdit::textChanged, this, &ProductForm::updateMargin);
    // textChanged fires on later edits only, so this first call puts the empty margin text and its
    // grey colour on display.
    updateMargin();
}

QStringList ProductForm::units()
{
    return {QStringLiteral("Pc"),    QStringLiteral("Box"),   QStringLiteral("Kg"),   QStringLiteral("Liter"),
            QStringLiteral("Meter"), QStringLiteral("Dozen"), QStringLiteral("Pack"), QStringLiteral("Set")};
}

QString ProductForm::marginText(const QString& purchase, const QString& sale)
{
    const double p = numberOrZero(purchase);
    const double s = numberOrZero(sale);
    // Guards the division below. Written as a negation, it also turns away NaN, for which the
    // comparison is false.
    if (!(p > 0))
        return {};
    // Purchase 80 and sale 60 give "-20.00 (-25.00%)": a loss keeps its sign. An empty sale price
    // counts as 0, so 80 alone gives "-80.00 (-100.00%)".
    return QStringLiteral("%1 (%2%)").arg(QString::number(s - p, 'f', 2), QString::number((s - p) / p * 100, 'f', 2));
}

QWidget* ProductForm::informationCard(Kind kind)
{
    const bool create = kind == Kind::create;
    QVBoxLayout* body = nullptr;
    QFrame* card = section(QStringLiteral("Product Information"), body);

    const QString nameCaption = create ? QStringLiteral("Product Name *") : QStringLiteral("Product Name");
    m_name = plainEdit(nameCaption, QStringLiteral("nameField"));
    m_sku = plainEdit(QStringLiteral("SKU"), QStringLiteral("skuField"));
    // skuField() wraps the m_sku made above, so it cannot be called earlier. The edit form puts
    // the bare field in the cell, which leaves m_skuStatus and m_regenerate null.
    QWidget* sku = m_sku;
    if (create)
        sku = skuField();
    body->addWidget(SettingsForm::pair(captioned(nameCaption, m_name),
                                       captioned(create ? QStringLiteral("SKU Code *") : QStringLiteral("SKU"), sku)));

    m_purchase = plainEdit(QStringLiteral("Purchase Price"), QStringLiteral("purchasePriceField"));
    m_sale = plainEdit(QStringLiteral("Sale Price"), QStringLiteral("salePriceField"));
    // These hints shape an on-screen keyboard but do not filter what a hardware keyboard types, so
    // marginText() still has to cope with text that is no number.
    m_purchase->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_sale->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    body->addWidget(SettingsForm::pair(captioned(QStringLiteral("Purchase Price"), m_purchase),
                                       captioned(QStringLiteral("Sale Price"), m_sale)));

    m_margin = displayBox(QStringLiteral("marginDisplay"));
    m_quantity = plainEdit(QStringLiteral("Quantity"), QStringLiteral("quantityField"));
    m_quantity->setInputMethodHints(Qt::ImhDigitsOnly);
    body->addWidget(SettingsForm::pair(captioned(QStringLiteral("Margin (Amount & %)"), m_margin),
                                       captioned(QStringLiteral("Quantity"), m_quantity)));

    m_category = new AutocompleteField;
    m_category->setObjectName(QStringLiteral("categoryField"));
    m_category->setPlaceholderText(QStringLiteral("Type or select category"));
    Scaler::onRescale(m_category, [field = m_category] {
        field->setFont(Scaler::font(SettingsForm::textSize));
        // The font is set first because the metrics are read from it. The larger height wins, so
        // the text keeps its room at small scales: a scaled height of 30 against a 16 pixel font
        // gives 16 + 18 = 34.
        field->setFixedHeight(qMax(Scaler::h(SettingsForm::fieldHeight), QFontMetrics(field->font()).height() + 18));
    });
    m_brand = plainEdit(QStringLiteral("Brand"), QStringLiteral("brandField"));
    body->addWidget(SettingsForm::pair(captioned(QStringLiteral("Category"), m_category),
                                       captioned(QStringLiteral("Brand"), m_brand)));

    m_unit = SettingsForm::comboBox(QStringLiteral("unitMenu"));
    m_unit->addItems(units());
    m_unit->setPlaceholderText(QStringLiteral("Select Unit"));
    // Filling an empty combo box makes Qt select its first item, so the choice is cleared again.
    // At -1 the box shows its placeholder, and unit() returns an empty text.
    m_unit->setCurrentIndex(-1);
    m_quantityAlert = plainEdit(QStringLiteral("Quantity Alert"), QStringLiteral("quantityAlertField"));
    m_quantityAlert->setInputMethodHints(Qt::ImhDigitsOnly);
    body->addWidget(SettingsForm::pair(captioned(QStringLiteral("Unit"), m_unit),
                                       captioned(QStringLiteral("Quantity Alert"), m_quantityAlert)));

    // The switch, the mode label and m_barcode are made together, and showAutoBarcode() relies on
    // that by testing m_barcode alone. The mode label is blank until that method sets its text.
    if (create) {
        auto* modeBox = new QWidget;
        auto* modeRow = new QHBoxLayout(modeBox);
        modeRow->setContentsMargins(0, 0, 0, 0);
        m_barcodeSwitch = new SwitchButton;
        m_barcodeSwitch->setObjectName(QStringLiteral("barcodeSwitch"));
        m_barcodeMode = textLabel({}, SettingsForm::textSize, QFont::Medium, palette::darkTeal);
        m_barcodeMode->setObjectName(QStringLiteral("barcodeMode"));
        modeRow->addWidget(m_barcodeSwitch);
        modeRow->addWidget(m_barcodeMode);
        modeRow->addStretch(1);
        modeBox->setMinimumHeight(Scaler::h(SettingsForm::fieldHeight));
        body->addWidget(SettingsForm::pair(captioned(QStringLiteral("Barcode"), barcodeField()),
                                           captioned(QStringLiteral("Barcode Mode"), modeBox)));
    }

    m_createdBy = displayBox(QStringLiteral("createdByDisplay"));
    body->addWidget(captioned(QStringLiteral("Created By"), m_createdBy));
    return card;
}

// Puts the regenerate button inside m_sku itself and the status line under it, then returns the
// box that holds both. The column moves m_sku into the box, along with the button, which is its
// child.
QWidget* ProductForm::skuField()
{
    m_sku->setPlaceholderText(QStringLiteral("Auto-generated or enter manually"));
    m_regenerate = new QPushButton(m_sku);
    m_regenerate->setObjectName(QStringLiteral("regenerateSkuButton"));
    m_regenerate->setToolTip(QStringLiteral("Regenerate SKU"));
    m_regenerate->setProperty("variant", QStringLiteral("text"));
    m_regenerate->setIcon(Icons::icon(QStringLiteral("refresh"), QColor(palette::accent)));
    m_regenerate->setCursor(Qt::PointingHandCursor);
    m_regenerate->setFixedSize(Scaler::w(32), Scaler::w(32));
    m_sku->setTextMargins(0, 0, Scaler::w(36), 0);
    auto* inside = new QHBoxLayout(m_sku);
    inside->setContentsMargins(0, 0, Scaler::w(6), 0);
    inside->addStretch(1);
    inside->addWidget(m_regenerate);

    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Scaler::h(4));
    column->addWidget(m_sku);
    m_skuStatus = textLabel({}, 11, QFont::Medium, palette::greyText);
    m_skuStatus->setObjectName(QStringLiteral("skuStatus"));
    // showCustomSku() writes a span that switches to the icon font, so the label must read its
    // text as rich text.
    m_skuStatus->setTextFormat(Qt::RichText);
    column->addWidget(m_skuStatus);
    showCustomSku(false);
    return box;
}

QWidget* ProductForm::barcodeField()
{
    // No placeholder is given here; showAutoBarcode() sets it together with the read-only state,
    // since the hint depends on the mode.
    m_barcode = SettingsForm::lineEdit(QStringLiteral("barcodeField"));
    return m_barcode;
}

QWidget* ProductForm::imageCard()
{
    QVBoxLayout* body = nullptr;
    QFrame* card = section(QStringLiteral("Product Image"), body);
    m_picture = new ImagePickerFrame;
    m_picture->setObjectName(QStringLiteral("productPicture"));
    m_picture->chooseButton()->setText(QStringLiteral("Upload Image"));
    // Turns a std::exception from the store into a notice and std::nullopt, so such a failure does
    // not travel on into the picker. On success the path of the stored copy is returned, not the
    // picked path.
    m_picture->setPictureStore([](const QString& picked) -> QCoro::Task<std::optional<QString>> {
        try {
            auto storing = PictureStore::storePickedPicture(picked);
            const QString copy = co_await std::move(storing);
            AppNotifier::success(QStringLiteral("Image added"));
            co_return copy;
        } catch (const std::exception& error) {
            AppNotifier::error(QStringLiteral("Failed to pick image: ") + errorMessage(error));
            co_return std::nullopt;
        }
    });
    body->addWidget(m_picture);
    body->addWidget(textLabel(QStringLiteral("JPEG, PNG up to 2 MB"), 12, QFont::Normal, palette::greyText));
    return card;
}

QLayout* ProductForm::buttonRow(Kind kind)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("variant", QStringLiteral("outlined"));
    m_save = new BusyButton(kind == Kind::create ? QStringLiteral("Add Product") : QStringLiteral("Save Changes"));
    m_save->setObjectName(QStringLiteral("saveButton"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    return buttons;
}

QString ProductForm::unit() const
{
    return m_unit->currentIndex() < 0 ? QString() : m_unit->currentText();
}

void ProductForm::setUnit(const QString& unit)
{
    if (unit.isEmpty()) {
        m_unit->setCurrentIndex(-1);
        return;
    }
    // Letter case counts, so "pc" does not match "Pc" and is appended at index 8, after the eight.
    // Calling again with "pc" finds that item and adds no second one.
    int index = m_unit->findText(unit, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        m_unit->addItem(unit);
        index = m_unit->count() - 1;
    }
    m_unit->setCurrentIndex(index);
}

void ProductForm::setCreatedBy(const QString& name)
{
    m_createdBy->setText(name);
}

void ProductForm::offerCategories(CategoryProvider& categories)
{
    const auto offer = [this, &categories] {
        QStringList names;
        for (const Category& category : categories.categories())
            names << category.name;
        m_category->setEntries(names);
    };
    // With `this` as the context, Qt drops the connection when the form is destroyed, so the
    // lambda cannot reach a deleted m_category. Each call of this method adds another connection,
    // so one call per form is enough.
    connect(&categories, &CategoryProvider::changed, this, offer);
    offer();
}

void ProductForm::showCustomSku(bool custom)
{
    if (!m_skuStatus)
        return;
    const QRgb colour = custom ? palette::accent : palette::greyText;
    const QString icon = custom ? QStringLiteral("edit") : QStringLiteral("auto_awesome");
    const QString text = custom ? QStringLiteral("Custom SKU") : QStringLiteral("Auto-generated");
    m_skuStatus->setProperty("custom", custom);
    m_skuStatus->setText(QStringLiteral("<span style=\"font-family:'%1'\">%2</span> %3")
                             .arg(Icons::fontFamily(), Icons::glyph(icon), text));
    setTextColour(m_skuStatus, colour);
}

void ProductForm::showAutoBarcode(bool automatic)
{
    if (!m_barcode)
        return;
    m_barcodeSwitch->setChecked(automatic);
    m_barcodeMode->setText(automatic ? QStringLiteral("Auto") : QStringLiteral("Manual"));
    // Read-only stops typing, not setText() from code, so a derived barcode can still be filled in
    // while Auto is on.
    m_barcode->setReadOnly(automatic);
    m_barcode->setPlaceholderText(automatic ? QStringLiteral("Auto-generated from SKU")
                                            : QStringLiteral("Enter barcode manually"));
}

void ProductForm::updateMargin()
{
    // The raw text is kept apart from what the label shows, so margin() can be empty while the
    // label reads as zero. It follows the typing: with a sale price of 100, the first digit of 80
    // already shows "92.00 (1150.00%)".
    m_marginText = marginText(m_purchase->text(), m_sale->text());
    m_margin->setText(m_marginText.isEmpty() ? noMargin() : m_marginText);
    setTextColour(m_margin, m_marginText.isEmpty() ? palette::greyText : palette::darkTeal);
}
