/*
 * Shows a finished sale as a receipt and lets the user save it as a PDF or print it. The
 * constructor stacks the header, the panels of label and value rows, the item list and the buttons
 * from its own copy of the sale; the texts are not updated afterwards. Saving and printing go
 * through one ReceiptProvider, whose changed signal drives refreshActions(), so the two buttons
 * share one busy state. Both actions are coroutines and check that the dialog still exists before
 * touching it again.
 */
#include "gui/pos/receipt_dialog.h"

#include "core/app_notifier.h"
#include "core/documents/receipt_formats.h"
#include "core/providers/settings_provider.h"
#include "gui/platform/dialog_receipt_printer.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/cards.h"
#include "gui/widgets/labels.h"
#include "gui/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Private roles that items() fills and ReceiptLineDelegate reads; a change on one side needs the
// same change on the other. The amount is stored as finished text, so painting needs no settings.
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kSkuRole = Qt::UserRole + 2;
constexpr int kQuantityRole = Qt::UserRole + 3;
constexpr int kAmountRole = Qt::UserRole + 4;

// One sale line: the name with its SKU under it (three parts of the width), "x" and the quantity
// centred (one part), the amount at the right (one part). Painted, so a long sale costs no widgets.
class ReceiptLineDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painter->save();
        const QRect area = option.rect.adjusted(Scaler::w(8), 0, -Scaler::w(8), 0);
        // An area 504 wide gives parts of 100: the name column ends at 300, the quantity at 400,
        // and the amount takes the remaining 104, including what the division left over.
        const int part = area.width() / 5;
        const QFont plain = Scaler::font(13);
        QFont bold = Scaler::font(13, QFont::DemiBold);
        const QFont small = Scaler::font(11);
        const QString sku = index.data(kSkuRole).toString();

        painter->setPen(QColor(palette::darkTeal));
        painter->setFont(bold);
        const QFontMetrics nameMetrics(bold);
        const QFontMetrics skuMetrics(small);
        // Without an SKU only the name counts, so it is centred in the row by itself instead of
        // leaving a blank second line.
        const int textHeight = nameMetrics.height() + (sku.isEmpty() ? 0 : skuMetrics.height());
        const int top = area.top() + (area.height() - textHeight) / 2;
        // The name stops a little short of its three parts, so a long one cut with an ellipsis
        // does not touch the quantity.
        const QRect name(area.left(), top, part * 3 - Scaler::w(8), nameMetrics.height());
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(index.data(kNameRole).toString(), Qt::ElideRight, name.width()));
        if (!sku.isEmpty()) {
            painter->setFont(small);
            painter->setPen(QColor(palette::greyText));
            const QRect skuRect(area.left(), name.bottom() + 1, name.width(), skuMetrics.height());
            painter->drawText(skuRect, Qt::AlignLeft | Qt::AlignVCenter,
                              skuMetrics.elidedText(QStringLiteral("SKU: ") + sku, Qt::ElideRight, name.width()));
        }
        painter->setFont(plain);
        painter->setPen(QColor(palette::blueGrey));
        painter->drawText(QRect(area.left() + part * 3, area.top(), part, area.height()), Qt::AlignCenter,
                          QStringLiteral("x") + index.data(kQuantityRole).toString());
        painter->setFont(bold);
        painter->setPen(QColor(palette::darkTeal));
        painter->drawText(QRect(area.left() + part * 4, area.top(), area.width() - part * 4, area.height()),
                          Qt::AlignRight | Qt::AlignVCenter, index.data(kAmountRole).toString());
        painter->setPen(QColor(palette::greyLight));
        // Drawn across the full row, not the indented area, so the separator reaches both edges.
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

    // Must not depend on its arguments: items() calls it with an empty option and index to learn
    // the row height before anything is shown.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return {Scaler::w(300), qMax(Scaler::h(44), 36)};
    }
};

// Names and order numbers are shown as typed, since plain text keeps markup characters from being
// interpreted. An object name is given only to labels that have to be found later.
QLabel* plainLabel(const QString& text, double size, QFont::Weight weight, QRgb colour, const QString& name = {})
{
    QLabel* label = textLabel(text, size, weight, colour);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

// The sale is moved into m_sale before the body runs, so the body and its helpers read m_sale and
// never the emptied parameter. The printer comes from outside, which lets a caller use another one
// than present() does.
ReceiptDialog::ReceiptDialog(QWidget* parent, const SettingsProvider& settings, ReceiptProvider::Sale sale,
                             ReceiptPrinter& printer)
    : DimmedDialog(parent, qMax(380, Scaler::w(520))), m_settings(settings), m_sale(std::move(sale)),
      m_provider(settings, printer)
{
    setObjectName(QStringLiteral("receiptDialog"));
    panelLayout()->setSpacing(qMax(6, Scaler::h(12)));
    panelLayout()->addWidget(header());

    panelLayout()->addWidget(panelOf({
        row(QStringLiteral("Order Number"), m_sale.orderNumber, true),
        row(QStringLiteral("Date"), receiptFormats::dialogDate(m_sale.date)),
        row(QStringLiteral("Customer"),
            m_sale.customerName.isEmpty() ? QStringLiteral("Walk-in Customer") : m_sale.customerName),
    }));
    panelLayout()->addWidget(items());

    const Settings& current = m_settings.settings();
    QList<QWidget*> totals{row(QStringLiteral("Subtotal"), receiptFormats::money(m_sale.subtotal, current))};
    // Compared in whole cents rather than as a raw floating-point amount. A sale without a
    // discount gets no discount row at all.
    if (::money::toCents(m_sale.discount) > 0) {
        totals.append(row(QStringLiteral("Discount"),
                          QStringLiteral("- ") + receiptFormats::money(m_sale.discount, current), false,
                          palette::success));
    }
    totals.append(divider());
    totals.append(row(QStringLiteral("Total"), receiptFormats::money(m_sale.total, current), true));
    panelLayout()->addWidget(panelOf(totals));

    panelLayout()->addWidget(panelOf({
        row(QStringLiteral("Cash Received"), receiptFormats::money(m_sale.cashReceived, current)),
        row(QStringLiteral("Change"), receiptFormats::money(m_sale.change, current), false, palette::success),
        row(QStringLiteral("Payment Method"), m_sale.paymentMethod, true),
    }));
    panelLayout()->addWidget(actions());

    connect(&m_provider, &ReceiptProvider::changed, this, &ReceiptDialog::refreshActions);
    // Sets the text, icon and enabled state of the buttons for the first time; it needs the
    // widgets made by actions().
    refreshActions();
}

// Taking the sale by value keeps it alive for the coroutine, whatever the caller does with its
// own. The task finishes when the awaited dialog does.
QCoro::Task<void> ReceiptDialog::present(QWidget* parent, const SettingsProvider& settings, ReceiptProvider::Sale sale)
{
    QPointer<ReceiptDialog> dialog =
        new ReceiptDialog(parent, settings, std::move(sale), DialogReceiptPrinter::shared());
    // The dialog deletes itself on closing, so it is held by a QPointer here and nobody else has
    // to delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    co_await AwaitedDialog::open(dialog);
}

QWidget* ReceiptDialog::header()
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::w(12));
    layout->addWidget(
        iconTile(QStringLiteral("receipt"), 24, palette::accentDark, 44, palette::tint(palette::accent, 0.12)));
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        plainLabel(QStringLiteral("Receipt"), 20, QFont::Bold, palette::darkTeal, QStringLiteral("titleLabel")));
    titles->addWidget(plainLabel(QStringLiteral("Order #") + m_sale.orderNumber, 13, QFont::Normal, palette::blueGrey,
                                 QStringLiteral("subtitleLabel")));
    layout->addLayout(titles, 1);
    m_close = new QPushButton;
    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setProperty("variant", QStringLiteral("text"));
    m_close->setIcon(Icons::icon(QStringLiteral("close"), QColor(palette::blueGrey)));
    m_close->setToolTip(QStringLiteral("Close"));
    // In a QDialog an auto-default button can answer Enter. It is turned off here and on the two
    // action buttons, so that Enter does not close, save or print by that route.
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(m_close, 0, Qt::AlignTop);
    return box;
}

// Adding the rows to the layout makes them children of the panel, so the caller gives up ownership
// of them.
QWidget* ReceiptDialog::panelOf(const QList<QWidget*>& rows)
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("receiptPanel"));
    // The selector names the panel, so its background and rounded corners do not spread to the
    // labels inside.
    panel->setStyleSheet(
        QStringLiteral("#receiptPanel { background: %1; border-radius: 10px; }").arg(palette::css(palette::greyLight)));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(Scaler::w(14), qMax(4, Scaler::h(10)), Scaler::w(14), qMax(4, Scaler::h(10)));
    layout->setSpacing(qMax(2, Scaler::h(6)));
    for (QWidget* row : rows)
        layout->addWidget(row);
    return panel;
}

// A colour of 0 means none was chosen: the label is then blue-grey and the value dark teal. Any
// other colour applies to both. The label is also stored as a property, by which valueOf() finds
// the row.
QWidget* ReceiptDialog::row(const QString& label, const QString& value, bool bold, QRgb colour)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("receiptRow"));
    box->setProperty("rowLabel", label);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    const QRgb valueColour = colour ? colour : palette::darkTeal;
    layout->addWidget(plainLabel(label, 13, QFont::Normal, colour ? colour : palette::blueGrey));
    layout->addStretch(1);
    layout->addWidget(
        plainLabel(value, 13, bold ? QFont::Bold : QFont::Normal, valueColour, QStringLiteral("rowValue")));
    return box;
}

// Reads back the text shown beside a label: "Total" gives the formatted total. The first matching
// row wins, and a label without a row, such as "Discount" on a sale without one, gives an empty
// string. The object names and the property have to stay the same as in row().
QString ReceiptDialog::valueOf(const QString& label) const
{
    for (const QWidget* box : findChildren<QWidget*>(QStringLiteral("receiptRow"))) {
        if (box->property("rowLabel").toString() == label)
            return box->findChild<QLabel*>(QStringLiteral("rowValue"))->text();
    }
    return {};
}

QWidget* ReceiptDialog::items()
{
    // A view does not own its model, so the dialog is made the parent. The items belong to the
    // model once they are appended.
    auto* model = new QStandardItemModel(this);
    const Settings& current = m_settings.settings();
    for (const CartItem& line : m_sale.cartItems) {
        auto* item = new QStandardItem;
        item->setData(line.product.name, kNameRole);
        item->setData(line.product.sku, kSkuRole);
        item->setData(line.quantity, kQuantityRole);
        item->setData(receiptFormats::money(line.netAmount(), current), kAmountRole);
        // Standard items are editable by default, and a double click would open an editor on the
        // receipt.
        item->setEditable(false);
        model->appendRow(item);
    }
    m_items = new QListView;
    m_items->setObjectName(QStringLiteral("receiptItems"));
    m_items->setModel(model);
    // The view does not take ownership of a delegate either; the parent given here ends it
    // together with the list.
    m_items->setItemDelegate(new ReceiptLineDelegate(m_items));
    m_items->setSelectionMode(QAbstractItemView::NoSelection);
    m_items->setFocusPolicy(Qt::NoFocus);
    m_items->setUniformItemSizes(true);
    m_items->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_items->setFrameShape(QFrame::NoFrame);
    // At most 200 high; a short sale takes only the room its lines need.
    const int rowHeight = m_items->itemDelegate()->sizeHint({}, {}).height();
    // With rows of 44 and a limit of 200, two lines take 90 and ten lines, which would need 442,
    // stay at 200 and scroll. A sale without lines still gets the height of one row.
    m_items->setFixedHeight(qMin(qMax(1, int(m_sale.cartItems.size())) * rowHeight + 2, qMax(90, Scaler::h(200))));
    return m_items;
}

QWidget* ReceiptDialog::actions()
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Scaler::w(12));
    m_download = new QPushButton(QStringLiteral("Download PDF"));
    m_download->setObjectName(QStringLiteral("downloadButton"));
    m_download->setProperty("variant", QStringLiteral("outlined"));
    m_download->setIcon(Icons::icon(QStringLiteral("download"), QColor(palette::accentDark)));
    m_download->setAutoDefault(false);
    m_print = new QPushButton(QStringLiteral("Print Receipt"));
    m_print->setObjectName(QStringLiteral("printButton"));
    m_print->setAutoDefault(false);
    // A child of the button but not in a layout, so refreshActions() has to place it by hand.
    m_printSpinner = new Spinner(m_print);
    m_printSpinner->setColor(Qt::white);
    m_printSpinner->setDiameter(16);
    m_printSpinner->setLineWidth(2);
    m_printSpinner->hide();
    layout->addWidget(m_download, 1);
    layout->addWidget(m_print, 2);
    connect(m_download, &QPushButton::clicked, this, [this] { download(); });
    connect(m_print, &QPushButton::clicked, this, [this] { print(); });
    return box;
}

// Both buttons are disabled together because they share the provider: a print cannot start while a
// PDF is being saved, nor the other way round.
void ReceiptDialog::refreshActions()
{
    const bool busy = m_provider.isLoading();
    m_download->setEnabled(!busy);
    m_print->setEnabled(!busy);
    m_print->setText(busy ? QStringLiteral("Processing...") : QStringLiteral("Print Receipt"));
    // The icon goes away while busy, so the text stands alone in the middle, as the spinner's
    // position below assumes.
    m_print->setIcon(busy ? QIcon() : Icons::icon(QStringLiteral("print"), Qt::white));
    m_printSpinner->setVisible(busy);
    if (busy) {
        const QFontMetrics metrics(m_print->font());
        const int textWidth = metrics.horizontalAdvance(m_print->text());
        // Puts the spinner 6 pixels left of the centred text. On a button 200 wide with text of 90
        // the text starts at 55, so the spinner of 16 sits at 33.
        m_printSpinner->move((m_print->width() - textWidth) / 2 - m_printSpinner->diameter() - 6,
                             (m_print->height() - m_printSpinner->diameter()) / 2);
    }
}

// The clicked handler drops the returned task, so failures have to be reported from in here.
QCoro::Task<void> ReceiptDialog::download()
{
    // Guards calls that do not come through the disabled button.
    if (m_provider.isLoading())
        co_return;
    QPointer<ReceiptDialog> self(this);
    auto saving = m_provider.generateAndDownloadReceipt(m_sale);
    const bool saved = co_await std::move(saving);
    // A toast only while the dialog is still showing.
    if (!self || !self->isVisible())
        co_return;
    // Path and error are read from the provider, a member of the dialog, which is why the check
    // above has to come first.
    if (saved)
        AppNotifier::success(QStringLiteral("Receipt saved to: ") + m_provider.lastSavedPath().value_or(QString()));
    else
        AppNotifier::error(m_provider.error().value_or(QStringLiteral("Download failed")));
}

// Follows the same steps as download(), but a successful print shows no message.
QCoro::Task<void> ReceiptDialog::print()
{
    if (m_provider.isLoading())
        co_return;
    QPointer<ReceiptDialog> self(this);
    auto printing = m_provider.generateAndPrintReceipt(m_sale);
    const bool printed = co_await std::move(printing);
    if (!self || !self->isVisible())
        co_return;
    // A print that ended without success and without an error text stays silent too; only a real
    // error text is shown.
    if (!printed && m_provider.error())
        AppNotifier::error(*m_provider.error());
}
