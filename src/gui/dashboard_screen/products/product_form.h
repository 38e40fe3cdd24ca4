#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class AutocompleteField;
class BusyButton;
class CategoryProvider;
class ImagePickerFrame;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class SwitchButton;

// The fields both product forms share: the "Product Information" card (rows of two columns) and
// the "Product Image" card (a picked picture is copied by the picture store, and the form keeps
// the copy's path), then Cancel and the save button. The create form adds its SKU status, its regenerate button and the
// barcode row; the edit form shows plain captions. The form only holds what is typed; the screens
// read it when they save.
class ProductForm : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { create, edit };

    explicit ProductForm(Kind kind, QWidget* parent = nullptr);

    // The eight units of the unit menu, in menu order.
    static QStringList units();
    // The margin text of two price texts: amount and percent with two decimals while the purchase
    // price is above 0 ("20.00 (25.00%)"), else empty. A text that is not a number counts as 0.
    static QString marginText(const QString& purchase, const QString& sale);
    // What an empty margin shows.
    static QString noMargin() { return QStringLiteral("0.00 (0.00%)"); }

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* skuEdit() const { return m_sku; }
    QLineEdit* purchaseEdit() const { return m_purchase; }
    QLineEdit* saleEdit() const { return m_sale; }
    QLabel* marginDisplay() const { return m_margin; }
    QLineEdit* quantityEdit() const { return m_quantity; }
    AutocompleteField* categoryField() const { return m_category; }
    QLineEdit* brandEdit() const { return m_brand; }
    QComboBox* unitMenu() const { return m_unit; }
    QLineEdit* quantityAlertEdit() const { return m_quantityAlert; }
    QLabel* createdByLabel() const { return m_createdBy; }
    ImagePickerFrame* picture() const { return m_picture; }
    QPushButton* cancelButton() const { return m_cancel; }
    // "Add Product" or "Save Changes".
    BusyButton* saveButton() const { return m_save; }
    // Of the create form only (nullptr on the edit form).
    QLabel* skuStatus() const { return m_skuStatus; }
    QPushButton* regenerateButton() const { return m_regenerate; }
    QLineEdit* barcodeEdit() const { return m_barcode; }
    SwitchButton* barcodeSwitch() const { return m_barcodeSwitch; }
    QLabel* barcodeMode() const { return m_barcodeMode; }

    // The chosen unit, empty while none is.
    QString unit() const;
    // Shows `unit` as chosen; a unit that is not one of the eight is offered as one more.
    void setUnit(const QString& unit);
    // The margin text currently shown (empty while the display reads "0.00 (0.00%)").
    QString margin() const { return m_marginText; }
    void setCreatedBy(const QString& name);
    // Offers the names of `categories`' categories in the category field, now and whenever it
    // notifies.
    void offerCategories(CategoryProvider& categories);
    // "Custom SKU" (highlighted) or "Auto-generated" (grey) under the create form's SKU field.
    void showCustomSku(bool custom);
    // The barcode row in Auto (read-only, derived) or Manual (typed) mode.
    void showAutoBarcode(bool automatic);

private:
    QWidget* informationCard(Kind kind);
    QWidget* imageCard();
    QLayout* buttonRow(Kind kind);
    QWidget* skuField();
    QWidget* barcodeField();
    void updateMargin();

    QLineEdit* m_name = nullptr;
    QLineEdit* m_sku = nullptr;
    QLineEdit* m_purchase = nullptr;
    QLineEdit* m_sale = nullptr;
    QLabel* m_margin = nullptr;
    QString m_marginText;
    QLineEdit* m_quantity = nullptr;
    AutocompleteField* m_category = nullptr;
    QLineEdit* m_brand = nullptr;
    QComboBox* m_unit = nullptr;
    QLineEdit* m_quantityAlert = nullptr;
    QLabel* m_createdBy = nullptr;
    ImagePickerFrame* m_picture = nullptr;
    QPushButton* m_cancel = nullptr;
    BusyButton* m_save = nullptr;
    QLabel* m_skuStatus = nullptr;
    QPushButton* m_regenerate = nullptr;
    QLineEdit* m_barcode = nullptr;
    SwitchButton* m_barcodeSwitch = nullptr;
    QLabel* m_barcodeMode = nullptr;
};
