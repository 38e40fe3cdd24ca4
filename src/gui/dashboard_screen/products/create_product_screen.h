#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class AppContext;
class BusyButton;
class ManagementFrame;
class ProductForm;
class QPushButton;
class QStackedWidget;

// The page on which a user with the add right enters one new product: it proposes a SKU while the
// name is typed and a barcode value from the SKU, shows the margin, keeps a copy of a picked
// picture, creates a category that does not exist yet, and stores the product with its barcode
// record. Its title row also runs the product CSV import. Without the add right it shows the
// access-denied view instead.
class CreateProductScreen : public QWidget
{
    Q_OBJECT

public:
    explicit CreateProductScreen(AppContext& context, QWidget* parent = nullptr);

    // What blank fields store.
    static QString defaultCategory() { return QStringLiteral("General"); }
    static QString defaultBrand() { return QStringLiteral("Generic"); }
    static QString defaultUnit() { return QStringLiteral("Pc"); }

    ProductForm* form() const { return m_form; }
    ManagementFrame* frame() const { return m_frame; }
    BusyButton* addButton() const { return m_add; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* importButton() const { return m_import; }
    // Whether the access-denied view shows in place of the form.
    bool showsAccessDenied() const;

    // The form's operations, as its buttons and fields run them.
    QCoro::Task<void> generateSku(std::optional<QString> productName);
    QCoro::Task<void> save();
    QCoro::Task<void> importCsv();

private:
    QWidget* buildContent();
    QWidget* buildAccessDenied();
    void refreshRights();
    void refreshButton();
    void backToProducts();
    void setAutoBarcode(bool automatic);

    AppContext& m_context;
    ManagementFrame* m_frame;
    QStackedWidget* m_views = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_denied = nullptr;
    ProductForm* m_form = nullptr;
    BusyButton* m_add = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_import = nullptr;
    bool m_customSku = false;
    bool m_autoBarcode = true;
    bool m_saving = false;
};
