/*
 * Shows one cart line and turns its buttons and fields into calls on PosProvider, each naming the
 * line by m_index. A click changes nothing here by itself: quantity and total follow only when
 * display() is called with the changed item, which must also happen once before the controls are
 * used. display() leaves a field alone while the cashier edits it, judging by m_applying, the
 * focus and the key of the line.
 */
#include "gui/pos/cart_line_widget.h"

#include "core/models/cart_item.h"
#include "core/providers/pos_provider.h"
#include "gui/pos/drawer_format.h"
#include "gui/theme/icons.h"
#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/elided_label.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* roundButton(QWidget* parent, const QString& icon, QRgb colour, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(Icons::icon(icon, QColor(colour)));
    button->setAutoRaise(true);
    // A click on a button leaves the keyboard focus where it was, for example in a money field.
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLineEdit* moneyField(QWidget* parent, const QString& name, int width)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight);
    field->setFixedWidth(width);
    // This is only a hint to on-screen keyboards and rejects nothing, so every reader of the field
    // still checks that the text is a number.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

// Whether the text already reads as `value` (so "12" is left as typed for 12.00).
bool reads(const QString& text, double value)
{
    bool ok = false;
    const double typed = text.trimmed().toDouble(&ok);
    // Comparing whole cents ignores formatting and tiny binary differences: "7.5" and "7.50" both
    // read as 7.5. Empty text is not a number, so it does not read as 0.
    return ok && money::toCents(typed) == money::toCents(value);
}

} // namespace

CartLineWidget::CartLineWidget(PosProvider& pos, QWidget* parent) : QFrame(parent), m_pos(pos)
{
    setObjectName(QStringLiteral("cartLine"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Scaler::w(8), Scaler::h(6), Scaler::w(8), Scaler::h(6));
    column->setSpacing(Scaler::h(4));

    // The three groups join this row with stretches 4, 3 and 2, so 900 pixels split into about
    // 400, 300 and 200 where their minimum sizes allow.
    auto* first = new QHBoxLayout;
    auto* item = new QHBoxLayout;
    m_delete = roundButton(this, QStringLiteral("close"), palette::danger, QStringLiteral("deleteLine"));
    item->addWidget(m_delete);
    auto* names = new QVBoxLayout;
    m_name = new ElidedLabel(QString(), this);
    m_name->setObjectName(QStringLiteral("lineName"));
    m_name->setFont(Scaler::font(13, QFont::DemiBold));
    names->addWidget(m_name);
    m_service = textLabel(QStringLiteral("Service"), 10, QFont::Bold, palette::purple);
    m_service->setObjectName(QStringLiteral("serviceBadge"));
    names->addWidget(m_service);
    item->addLayout(names, 1);
    first->addLayout(item, 4);

    auto* quantity = new QHBoxLayout;
    quantity->addStretch();
    m_minus = roundButton(this, QStringLiteral("remove"), palette::accent, QStringLiteral("minusButton"));
    m_quantity = textLabel(QString(), 13, QFont::Bold, palette::darkTeal);
    m_quantity->setObjectName(QStringLiteral("quantityLabel"));
    m_quantity->setAlignment(Qt::AlignCenter);
    m_plus = roundButton(this, QStringLiteral("add"), palette::accent, QStringLiteral("plusButton"));
    quantity->addWidget(m_minus);
    quantity->addWidget(m_quantity);
    quantity->addWidget(m_plus);
    quantity->addStretch();
    first->addLayout(quantity, 3);

    auto* cost = new QHBoxLayout;
    cost->addStretch();
    cost->addWidget(textLabel(QStringLiteral("Rs "), 12, QFont::Normal, palette::blueGrey));
    m_price = moneyField(this, QStringLiteral("priceField"), qMax(64, Scaler::w(80)));
    cost->addWidget(m_price);
    first->addLayout(cost, 2);
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    second->addWidget(textLabel(QStringLiteral("Disc"), 12, QFont::Medium, palette::blueGrey));
    second->addWidget(textLabel(QStringLiteral("Rs "), 12, QFont::Normal, palette::blueGrey));
    m_discount = moneyField(this, QStringLiteral("lineDiscountField"), qMax(60, Scaler::w(130)));
    second->addWidget(m_discount);
    second->addStretch();
    m_total = textLabel(QString(), 13, QFont::Bold, palette::darkTeal);
    m_total->setObjectName(QStringLiteral("lineTotal"));
    second->addWidget(m_total);
    column->addLayout(second);

    // The handlers read m_index when clicked, not when connected, so a widget given another line
    // by display() acts on that line.
    connect(m_delete, &QToolButton::clicked, this, [this] { m_pos.removeItem(m_index); });
    // The new quantity is counted from the one last displayed. At 1 this asks for 0, and what
    // follows is up to updateQuantity().
    connect(m_minus, &QToolButton::clicked, this, [this] { m_pos.updateQuantity(m_index, m_shownQuantity - 1); });
    connect(m_plus, &QToolButton::clicked, this, [this] { m_pos.updateQuantity(m_index, m_shownQuantity + 1); });
    const auto applyPrice = [this] {
        bool ok = false;
        const double price = m_price->text().trimmed().toDouble(&ok);
        // Half-typed text such as "" or "-" is skipped, so the cart keeps the last valid price
        // until a number can be read again.
        if (!ok || price < 0)
            return;
        // The provider may cause display() to run before this call returns; the flag then keeps it
        // from rewriting the text being typed.
        m_applying = true;
        m_pos.updateItemPrice(m_index, price);
        m_applying = false;
    };
    // textEdited is emitted for the user's typing but not for setText(), so what display() writes
    // does not come back as a price change.
    connect(m_price, &QLineEdit::textEdited, this, applyPrice);
    connect(m_price, &QLineEdit::returnPressed, this, applyPrice);
    connect(m_discount, &QLineEdit::textEdited, this, [this] {
        bool ok = false;
        const double amount = m_discount->text().trimmed().toDouble(&ok);
        m_applying = true;
        // Unlike the price, text that is no number counts as 0 here, so emptying the field removes
        // the discount.
        m_pos.setLineDiscount(m_index, ok ? amount : 0);
        m_applying = false;
    });
}

// The "~" keeps names apart from ids: a product with id 42 gives "42", while one without an id but
// named "42" gives "~42".
QString CartLineWidget::keyOf(const CartItem& item)
{
    return item.product.id ? QString::number(*item.product.id) : QStringLiteral("~") + item.product.name;
}

void CartLineWidget::display(int index, const CartItem& line)
{
    const QString key = keyOf(line);
    // Must be worked out before m_key is overwritten below, or every line would look like the one
    // already shown.
    const bool sameLine = key == m_key;
    m_index = index;
    m_key = key;
    m_shownQuantity = line.quantity;
    // Labels are given only texts that differ: each new text measures the line again.
    if (m_name->fullText() != line.product.name)
        m_name->setFullText(line.product.name);
    m_service->setVisible(line.product.productType == QStringLiteral("service"));
    const QString quantity = QString::number(line.quantity);
    if (m_quantity->text() != quantity)
        m_quantity->setText(quantity);
    const qint64 netCents = line.netCents();
    if (m_shownNetCents != netCents) {
        m_shownNetCents = netCents;
        m_total->setText(drawerFormat::money(money::fromCents(netCents)));
    }
    // Text being typed stays; a field the cashier is not in follows the line's values.
    const bool typing = m_applying && sameLine;
    // Focus protects the text only while the same line is shown; otherwise a price typed for one
    // line would stay visible on the next. For a unit price of 7.5, an unfocused "7.5" stays,
    // while "8" becomes "7.50".
    if (!typing && !(m_price->hasFocus() && sameLine) && !reads(m_price->text(), line.unitPrice()))
        m_price->setText(QString::number(line.unitPrice(), 'f', 2));
    // Without a discount both an empty field and a typed "0" are accepted as correct, so neither
    // is rewritten. With a discount of 5 an empty field does not match and becomes "5.00".
    const bool discountShown = line.lineDiscount > 0
                                   ? reads(m_discount->text(), line.lineDiscount)
                                   : (m_discount->text().trimmed().isEmpty() || reads(m_discount->text(), 0));
    if (!typing && !(m_discount->hasFocus() && sameLine) && !discountShown)
        m_discount->setText(line.lineDiscount > 0 ? QString::number(line.lineDiscount, 'f', 2) : QString());
}

void CartLineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(palette::paleTeal), 1));
    QColor fill(palette::white);
    fill.setAlphaF(0.7F);
    painter.setBrush(fill);
    const qreal radius = 10;
    // A one-pixel pen is centred on its path, so the outline is moved in by half a pixel: at a
    // width of 100 it runs from 0.5 to 99.5 and its stroke stays inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}
