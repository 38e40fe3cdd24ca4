#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class PosHeader;
class PosOrderList;
class PosProductModel;
class PosProvider;
class ProductCardDelegate;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QStackedWidget;
class QToolButton;
struct Product;

// The cashier's selling screen: the point-of-sale header, the category sidebar, the search field
// (title or barcode mode) over the product grid, the order panel and a footer. Cards are painted
// by a delegate over the holder's filtered list, five to a row; a click adds the product. Enter
// adds the first listed product in title mode, and in barcode mode the product whose code is the
// whole text, once its exact lookup answers.
class PosScreen : public QWidget
{
    Q_OBJECT

public:
    enum class SearchMode { title, barcode };

    explicit PosScreen(AppContext& context, QWidget* parent = nullptr);
    ~PosScreen() override;

    // Focuses the search field and selects its text, so a scan or typing replaces it.
    void focusSearch();
    void setSearchMode(SearchMode mode);
    SearchMode searchMode() const { return m_mode; }
    // What Enter does on this screen.
    QCoro::Task<void> enterPressed();
    // A card click.
    void addProductToCart(const Product& product);

    PosHeader* header() const { return m_header; }
    PosOrderList* orderList() const { return m_orderList; }
    QLineEdit* searchField() const { return m_search; }
    QToolButton* titleModeButton() const { return m_titleMode; }
    QToolButton* barcodeModeButton() const { return m_barcodeMode; }
    QListView* grid() const { return m_grid; }
    PosProductModel* productModel() const { return m_model; }
    QListWidget* sidebar() const { return m_sidebar; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* footer() const { return m_footer; }
    // Whether the last start step has run (products loaded and settings handed on).
    bool isStarted() const { return m_started; }

    // The sidebar's entries: "All", then each category of `products` once, in first-seen order.
    static QStringList categoriesOf(const QList<Product>& products);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildSidebar();
    void registerEnter();
    void refresh();
    void refreshSidebar();
    void searchChanged(const QString& text);
    void layOutGrid();
    QCoro::Task<void> start();

    AppContext& m_context;
    PosProvider& m_pos;
    SearchMode m_mode = SearchMode::title;
    bool m_started = false;
    // The loaded list the sidebar was built from (identity only, never dereferenced).
    const void* m_categoriesFrom = nullptr;
    qsizetype m_categoriesCount = -1;
    QString m_shownCategory;

    PosHeader* m_header = nullptr;
    PosOrderList* m_orderList = nullptr;
    QListWidget* m_sidebar = nullptr;
    QToolButton* m_titleMode = nullptr;
    QToolButton* m_barcodeMode = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_gridViews = nullptr;
    QListView* m_grid = nullptr;
    PosProductModel* m_model = nullptr;
    ProductCardDelegate* m_delegate = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_footer = nullptr;
};
