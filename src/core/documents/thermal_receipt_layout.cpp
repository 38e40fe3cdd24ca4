#include "core/documents/thermal_receipt_layout.h"

#include "core/documents/document_font.h"
#include "core/documents/receipt_formats.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kSideInset = 10;
constexpr double kEndInset = 6;
constexpr double kLogoSide = 80;
constexpr double kLogoInset = 8;
constexpr double kRowGap = 2;
constexpr double kLineGap = 4;
constexpr double kBarcodeWidth = 140;
constexpr double kBarcodeHeight = 50;
constexpr double kRuleWidth = 0.5;

} // namespace

ThermalReceiptLayout::ThermalReceiptLayout(OrderData data, Settings settings, QImage logo, double pageWidth,
                                           double pageHeight)
    : m_data(std::move(data)), m_settings(std::move(settings)), m_logo(std::move(logo)), m_pageWidth(pageWidth),
      m_pageHeight(pageHeight), m_barcode(m_data.orderNumber)
{
}

QList<ThermalReceiptLayout::Entry> ThermalReceiptLayout::entries(const QPaintDevice& device) const
{
    using receiptFormats::money;
    const double b = receiptFormats::baseSize(m_settings);
    const double left = kSideInset;
    const double width = m_pageWidth - 2 * kSideInset;
    const auto font = [&](double size, bool bold = false, bool italic = false) {
        QFont f = DocumentFont::font(size, bold, device);
        f.setItalic(italic);
        return f;
    };

    QList<Entry> list;
    const auto space = [&](double height) { list.append(Entry{height, {}}); };
    const auto text = [&](const QString& content, const QFont& f, Qt::Alignment alignment = Qt::AlignHCenter) {
        const double height = DocumentPages::textHeight(f, device, width, content);
        list.append(Entry{height, [=](QPainter& painter) {
                              DocumentPages::drawText(painter, QRectF(left, 0, width, height), alignment, f, Qt::black,
                                                      content);
                          }});
    };
    const auto rule = [&] {
        list.append(Entry{kRuleWidth, [=](QPainter& painter) {
                              painter.setPen(QPen(Qt::black, kRuleWidth));
                              painter.drawLine(QPointF(left, kRuleWidth / 2), QPointF(left + width, kRuleWidth / 2));
                          }});
    };
    // Label at the left, value at the right; a long label breaks into lines beside the value.
    const auto row = [&](const QString& label, const QString& value, double labelSize, double valueSize,
                         bool boldValue = false) {
        const QFont labelFont = font(labelSize);
        const QFont valueFont = font(valueSize, boldValue);
        const double valueWidth = qMin(width, DocumentPages::textWidth(valueFont, device, value) + 1);
        const double labelWidth = qMax(1.0, width - valueWidth - 4);
        const double height = qMax(DocumentPages::textHeight(labelFont, device, labelWidth, label),
                                   DocumentPages::textHeight(valueFont, device, valueWidth, value));
        list.append(Entry{height + 2 * kRowGap, [=](QPainter& painter) {
                              DocumentPages::drawText(painter, QRectF(left, kRowGap, labelWidth, height), Qt::AlignLeft,
                                                      labelFont, Qt::black, label);
                              DocumentPages::drawText(painter,
                                                      QRectF(left + width - valueWidth, kRowGap, valueWidth, height),
                                                      Qt::AlignRight, valueFont, Qt::black, value);
                          }});
    };

    if (!m_logo.isNull()) {
        const QImage logo = m_logo;
        list.append(Entry{kLogoSide, [=](QPainter& painter) {
                              const QRectF disc(left + (width - kLogoSide) / 2, 0, kLogoSide, kLogoSide);
                              painter.setPen(Qt::NoPen);
                              painter.setBrush(Qt::black);
                              painter.drawEllipse(disc);
                              const QRectF inner = disc.adjusted(kLogoInset, kLogoInset, -kLogoInset, -kLogoInset);
                              QPainterPath circle;
                              circle.addEllipse(inner);
                              painter.setClipPath(circle);
                              const QSizeF fitted = QSizeF(logo.size()).scaled(inner.size(), Qt::KeepAspectRatio);
                              painter.drawImage(
                                  QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted),
                                  logo);
                          }});
    }
    space(6);
    text(QStringLiteral("We're here to help"), font(b + 1, false, true));
    space(6);
    if (m_settings.companyName)
        text(*m_settings.companyName, font(b, true));
    if (m_settings.address)
        text(QStringLiteral("Address: ") + *m_settings.address, font(b - 1));
    if (m_settings.phone)
        text(QStringLiteral("Phone: ") + *m_settings.phone, font(b - 1));
    if (m_settings.ntn)
        text(QStringLiteral("NTN: ") + *m_settings.ntn, font(b - 1));
    space(6);
    text(QStringLiteral("We proudly support local businesses"), font(b - 2));
    rule();
    text(QStringLiteral("Receipt"), font(b + 1, true));
    space(4);
    text(QStringLiteral("Receipt #: ") + m_data.orderNumber, font(b));
    text(receiptFormats::receiptDate(m_data.date), font(b));
    text(QStringLiteral("Customer: ") +
             (m_data.customerName.isEmpty() ? QStringLiteral("Walk-in Customer") : m_data.customerName),
         font(b));
    rule();
    for (const ReceiptItem& item : m_data.items) {
        text(item.productName, font(b), Qt::AlignLeft);
        row(QStringLiteral("%1 x %2").arg(item.quantity).arg(money(item.price, m_settings)),
            money(item.total, m_settings), b - 1, b);
        space(kLineGap);
    }
    rule();
    row(QStringLiteral("Sub Total"), money(m_data.subtotal, m_settings), b, b);
    // Checkout charges no tax: the receipt shows the amount taken, with a tax of 0 where the settings
    // ask for the tax row.
    if (receiptFormats::showsTaxRow(m_settings))
        row(receiptFormats::taxLabel(m_settings), money(0, m_settings), b, b);
    row(QStringLiteral("Total"), money(m_data.total, m_settings), b + 1, b + 1, true);
    rule();
    row(QStringLiteral("Received Cash"), money(m_data.cashReceived, m_settings), b, b);
    space(10);
    const QFont numberFont = font(b - 1);
    list.append(Entry{kBarcodeHeight, [=, barcode = m_barcode](QPainter& painter) {
                          barcode.paint(painter,
                                        QRectF(left + (width - kBarcodeWidth) / 2, 0, kBarcodeWidth, kBarcodeHeight),
                                        numberFont);
                      }});
    space(6);
    text(QStringLiteral("A receipt or proof of purchase must accompany returns."), font(b - 2));
    space(4);
    text(m_settings.footerMessage.value_or(QStringLiteral("Thank you for shopping with us!")), font(b));
    space(10);
    rule();
    space(6);
    return list;
}

QList<DocumentPages::Page> ThermalReceiptLayout::pages(const QPaintDevice& device) const
{
    const bool roll = m_pageHeight <= 0;
    const double limit = (roll ? DocumentPages::kMaxPageHeight : m_pageHeight) - kEndInset;
    QList<DocumentPages::Page> pages;
    DocumentPages::Page page;
    double top = kEndInset;
    const auto finishPage = [&] {
        page.size = QSizeF(m_pageWidth, roll ? std::ceil(top + kEndInset) : m_pageHeight);
        pages.append(std::move(page));
        page = {};
        top = kEndInset;
    };
    for (const Entry& entry : entries(device)) {
        // An entry that does not fit starts the next page; one taller than a page stands alone.
        if (top > kEndInset && top + entry.height > limit)
            finishPage();
        if (entry.paint) {
            page.paintings.append([top, paint = entry.paint](QPainter& painter) {
                painter.translate(0, top);
                paint(painter);
            });
        }
        top += entry.height;
    }
    finishPage();
    return pages;
}
