/*
 * Asks for an optional label when a sale is put on hold, and lists the held sales so that one can
 * be resumed or deleted. Both dialogs are used through a static ask(), which opens the dialog,
 * waits for it to close and answers nothing unless it was accepted. Since a dialog deletes itself
 * on closing, its result is copied into shared storage while the accepted signal is being handled.
 * HeldSalesDialog only reports which sale and which action were chosen; carrying that out is left
 * to the caller.
 */
#include "gui/pos/held_sales_dialog.h"

#include "gui/pos/drawer_format.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/awaited_dialog.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <memory>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Rows reuse the same object names, so a search by name for one sale's button has to start from
// its row.
QToolButton* rowButton(QWidget* parent, const QString& icon, QRgb colour, const QString& tip, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(Icons::icon(icon, QColor(colour)));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

HoldSaleDialog::HoldSaleDialog(QWidget* parent) : DimmedDialog(parent, qMax(Scaler::w(400), 320))
{
    setObjectName(QStringLiteral("holdSaleDialog"));
    QVBoxLayout* layout = panelLayout();
    layout->setContentsMargins(Scaler::w(24), Scaler::h(20), Scaler::w(24), Scaler::h(20));
    layout->addWidget(textLabel(QStringLiteral("Hold Sale"), 18, QFont::Bold, palette::darkTeal));
    layout->addWidget(textLabel(QStringLiteral("Label (optional)"), 13, QFont::Medium, palette::blueGrey));
    m_label = new QLineEdit(panel());
    m_label->setObjectName(QStringLiteral("holdLabelField"));
    m_label->setPlaceholderText(QStringLiteral("e.g. Table 5 / John"));
    layout->addWidget(m_label);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancel = new QPushButton(QStringLiteral("Cancel"), panel());
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setAutoDefault(false);
    m_hold = new QPushButton(QStringLiteral("Hold"), panel());
    m_hold->setObjectName(QStringLiteral("holdButton"));
    // Enter in the label field accepts the dialog, so a sale can be held without the mouse.
    m_hold->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_hold);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_hold, &QPushButton::clicked, this, &QDialog::accept);
    m_label->setFocus();
}

QCoro::Task<std::optional<QString>> HoldSaleDialog::ask(QWidget* parent)
{
    QPointer<HoldSaleDialog> dialog = new HoldSaleDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Read as it is accepted: the dialog may be gone by the time the answer arrives.
    auto label = std::make_shared<QString>();
    // The dialog is both sender and context, so the connection ends with it and the raw pointer is
    // not used after its deletion. The shared string is held by the lambda and by this coroutine,
    // so it outlives the dialog.
    connect(dialog, &QDialog::accepted, dialog,
            [label, shown = dialog.data()] { *label = shown->labelField()->text(); });
    const int answer = co_await AwaitedDialog::open(dialog);
    // Cancelling gives no value, while accepting with an empty field gives an empty string:
    // callers can tell "do not hold" from "hold without a label". The text is passed on untrimmed.
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return *label;
}

HeldSalesDialog::HeldSalesDialog(QWidget* parent) : DimmedDialog(parent, qMax(Scaler::w(460), 340))
{
    setObjectName(QStringLiteral("heldSalesDialog"));
    QVBoxLayout* layout = panelLayout();
    layout->setContentsMargins(Scaler::w(24), Scaler::h(20), Scaler::w(24), Scaler::h(20));
    layout->addWidget(textLabel(QStringLiteral("Held Sales"), 18, QFont::Bold, palette::darkTeal));
    m_views = new QStackedWidget(panel());
    auto* loading = textLabel(QStringLiteral("Loading..."), 13, QFont::Medium, palette::blueGrey);
    loading->setAlignment(Qt::AlignCenter);
    m_empty = textLabel(QStringLiteral("No held sales."), 13, QFont::Medium, palette::blueGrey);
    m_empty->setObjectName(QStringLiteral("noHeldSales"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_list = new QListWidget(m_views);
    m_list->setObjectName(QStringLiteral("heldList"));
    m_list->setMaximumHeight(Scaler::h(360));
    // The first page added to a stacked widget becomes the current one, so the loading notice
    // shows until showCarts() changes it.
    m_views->addWidget(loading);
    m_views->addWidget(m_empty);
    m_views->addWidget(m_list);
    layout->addWidget(m_views);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_closeButton = new QPushButton(QStringLiteral("Close"), panel());
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setAutoDefault(false);
    buttons->addWidget(m_closeButton);
    layout->addLayout(buttons);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

QCoro::Task<std::optional<HeldSalesDialog::Choice>> HeldSalesDialog::ask(QWidget* parent, PosProvider& pos)
{
    QPointer<HeldSalesDialog> dialog = new HeldSalesDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Stays empty until the dialog is accepted; the lambda below then fills it from choice().
    auto chosen = std::make_shared<std::optional<Choice>>();
    connect(dialog, &QDialog::accepted, dialog, [chosen, shown = dialog.data()] { *chosen = shown->choice(); });
    // The dialog is opened before the carts are read, so the cashier has the loading notice
    // meanwhile. Its answer is awaited last, after the rows are in place.
    auto answering = AwaitedDialog::open(dialog);
    auto reading = pos.getHeldCarts();
    const QList<PosProvider::HeldCart> carts = co_await std::move(reading);
    // The dialog may have been closed and deleted while the carts were being read; the rows are
    // then skipped and the answer is still collected below.
    if (dialog)
        dialog->showCarts(carts);
    const int answer = co_await std::move(answering);
    if (answer != QDialog::Accepted)
        co_return std::nullopt;
    co_return *chosen;
}

// The label comes first, then the customer's name, then the id. A label "  Table 5 " gives "Table
// 5"; a blank label without a customer name, for id 12, gives "Sale #12".
QString HeldSalesDialog::titleOf(const PosProvider::HeldCart& cart)
{
    if (cart.label && !cart.label->trimmed().isEmpty())
        return cart.label->trimmed();
    if (cart.customerName && !cart.customerName->isEmpty())
        return *cart.customerName;
    return QStringLiteral("Sale #%1").arg(cart.id);
}

QString HeldSalesDialog::subtitleOf(const PosProvider::HeldCart& cart)
{
    // The total is written with two decimals: 3 items and 450 give "3 items • Rs 450.00".
    return QStringLiteral("%1 items • Rs %2").arg(cart.itemCount).arg(cart.total, 0, 'f', 2);
}

void HeldSalesDialog::showCarts(const QList<PosProvider::HeldCart>& carts)
{
    // Old rows are removed first, so a repeated call replaces the list instead of adding to it.
    m_list->clear();
    if (carts.isEmpty()) {
        m_views->setCurrentWidget(m_empty);
        return;
    }
    for (const PosProvider::HeldCart& cart : carts) {
        auto* item = new QListWidgetItem(m_list);
        auto* row = new QWidget(m_list);
        auto* line = new QHBoxLayout(row);
        auto* texts = new QVBoxLayout;
        auto* title = textLabel(titleOf(cart), 14, QFont::Bold, palette::darkTeal);
        // Labels and customer names are free text, so they are shown as typed, without being read
        // as markup.
        title->setTextFormat(Qt::PlainText);
        texts->addWidget(title);
        texts->addWidget(textLabel(subtitleOf(cart), 12, QFont::Normal, palette::blueGrey));
        line->addLayout(texts, 1);
        QToolButton* resume = rowButton(row, QStringLiteral("play_arrow"), palette::success, QStringLiteral("Resume"),
                                        QStringLiteral("resumeButton"));
        QToolButton* remove = rowButton(row, QStringLiteral("delete"), palette::danger, QStringLiteral("Delete"),
                                        QStringLiteral("deleteButton"));
        line->addWidget(resume);
        line->addWidget(remove);
        // The id is copied for the lambdas, because the cart belongs to the caller's list, which
        // need not exist any more at the time of a click.
        const qint64 id = cart.id;
        connect(resume, &QToolButton::clicked, this, [this, id] { choose(Choice::Kind::resume, id); });
        connect(remove, &QToolButton::clicked, this, [this, id] { choose(Choice::Kind::remove, id); });
        // An item does not take its height from the widget placed on it, so the hint is set by
        // hand, and only after the row has its texts and buttons, which decide its size.
        item->setSizeHint(row->sizeHint());
        // The list takes ownership of the row widget here.
        m_list->setItemWidget(item, row);
    }
    m_views->setCurrentWidget(m_list);
}

void HeldSalesDialog::choose(Choice::Kind kind, qint64 id)
{
    // The choice must be stored before accept(), which emits the accepted signal that makes ask()
    // read it. In the other order the caller would get an answer without the chosen sale.
    m_choice = Choice{kind, id};
    accept();
}
