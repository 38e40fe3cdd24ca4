/*
 * Lays out an order as invoice pages of a fixed size. Each section builder measures its texts on
 * the given device and returns a Block: a height and a closure that paints the section from y = 0.
 * pages stacks these blocks, starts a new page when one would pass the limit, and records the
 * closures instead of drawing, so painting happens later. Measuring and painting share the same
 * widths, heights and fonts, so a change to one must be made in the other. The closures hold
 * copies of what they need and do not refer back to the layout object.
 */
#include "core/documents/a4_invoice_layout.h"

#include "core/documents/document_font.h"
#include "core/documents/receipt_formats.h"
#include "core/models/cart_item.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace {

const QColor kAccentRed(0xDE, 0x1B, 0x38);
const QColor kDark(0x2C, 0x32, 0x40);
const QColor kNearBlack(0x11, 0x11, 0x11);
const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QColor kStripe(0xFA, 0xFA, 0xFA);
const QColor kGrey(0x44, 0x44, 0x44);

constexpr double kWidth = A4InvoiceLayout::kPageWidth;
constexpr double kBodyInset = 24;
// The width shared by the sections under the header, with the same inset on both sides.
constexpr double kBodyWidth = kWidth - 2 * kBodyInset;
constexpr double kFooterBand = 24;
constexpr double kSectionGap = 20;
constexpr double kCellInset = 8;

constexpr double kLogoBoxWidth = 120;
constexpr double kTopRowHeight = 90;

// The items table's columns: 30 pt, weight 3, 50 pt, weight 1.5, weight 1.5.
std::array<double, 5> columnWidths()
{
    // The weights add up to 6, so the five widths fill the body exactly. With a body of 500, 420
    // is left to share: 30 + 210 + 50 + 105 + 105 = 500.
    const double flexible = kBodyWidth - 30 - 50;
    return {30, flexible * 3 / 6, 50, flexible * 1.5 / 6, flexible * 1.5 / 6};
}

// Missing, empty and spaces-only settings count alike, so a label is not printed with nothing
// after it.
bool isBlank(const std::optional<QString>& text)
{
    return !text || text->trimmed().isEmpty();
}

QFont documentFont(const QPaintDevice& device, double size, bool bold = false, bool italic = false)
{
    QFont font = DocumentFont::font(size, bold, device);
    font.setItalic(italic);
    return font;
}

} // namespace

// The base size and the barcode are built from the members because the parameters have already
// been moved from. Members are initialised in the order the class declares them, so m_data and
// m_settings must stay declared ahead of m_base and m_barcode.
A4InvoiceLayout::A4InvoiceLayout(OrderData data, Settings settings, QImage logo)
    : m_data(std::move(data)), m_settings(std::move(settings)), m_logo(std::move(logo)),
      m_base(receiptFormats::baseSize(m_settings)), m_barcode(m_data.orderNumber)
{
}

A4InvoiceLayout::Block A4InvoiceLayout::header(const QPaintDevice& device) const
{
    const double b = m_base;
    // A local copy, so that the closure below captures the image itself rather than a pointer to
    // this object.
    const QImage logo = m_logo;
    const QString companyName = m_settings.companyName.value_or(QString());
    const QString initial = companyName.isEmpty() ? QStringLiteral("P") : companyName.left(1).toUpper();
    const QFont initialFont = documentFont(device, 30, true);

    struct ContactLine
    {
        QString text;
        QFont font;
    };
    QList<ContactLine> contacts;
    // The phone and address lines need both their switch and a text; the NTN and email lines need
    // only a text.
    if (m_settings.showPhone.value_or(false) && !isBlank(m_settings.phone))
        contacts.append({QStringLiteral("Tel: ") + *m_settings.phone, documentFont(device, b)});
    if (m_settings.showAddress.value_or(false) && !isBlank(m_settings.address))
        contacts.append({QStringLiteral("Address: ") + *m_settings.address, documentFont(device, b - 1)});
    if (!isBlank(m_settings.ntn))
        contacts.append({QStringLiteral("NTN: ") + *m_settings.ntn, documentFont(device, b - 1, true)});
    if (!isBlank(m_settings.email))
        contacts.append({*m_settings.email, documentFont(device, b - 1)});
    const double bandLeft = kLogoBoxWidth;
    const double linesWidth = kWidth - bandLeft - 60 - 20; // clear of the rounded corner and the right inset
    QList<double> contactHeights;
    double contactsHeight = 0;
    // Heights are kept line by line, since a long address may wrap and take more room than the
    // others.
    for (const ContactLine& line : contacts) {
        contactHeights.append(DocumentPages::textHeight(line.font, device, linesWidth, line.text));
        contactsHeight += contactHeights.last();
    }

    const QString plateText = m_settings.companyName ? companyName.toUpper() : QStringLiteral("POS");
    const QFont plateFont = documentFont(device, b + 8, true);
    constexpr double kPlateWidth = 320;
    // The 48 is the inset of 24 on both sides that the drawing uses; the 24 added to the height
    // below is 12 above and 12 under the text.
    const double plateTextHeight = DocumentPages::textHeight(plateFont, device, kPlateWidth - 48, plateText);
    const double plateHeight = plateTextHeight + 24;
    const QString title =
        m_settings.enableTax.value_or(false) ? QStringLiteral("Tax Invoice") : QStringLiteral("Receipt");
    const QFont titleFont = documentFont(device, 22, true);
    // The extra unit is slack, so that rounding does not make the title wrap at its own width.
    const double titleWidth = DocumentPages::textWidth(titleFont, device, title) + 1;
    const double titleHeight = DocumentPages::textHeight(titleFont, device, titleWidth, title);
    // The plate and the title share one row as tall as the taller of them, and each is centred in
    // it.
    const double secondRow = qMax(plateHeight, titleHeight);

    const auto paint = [=](QPainter& painter) {
        // Logo box, white, the logo or the company's initial centred.
        const QRectF box(0, 0, kLogoBoxWidth, kTopRowHeight);
        painter.fillRect(box, Qt::white);
        const QRectF inner = box.adjusted(12, 12, -12, -12);
        if (!logo.isNull()) {
            // The logo keeps its proportions inside the 96 by 66 area: a 200 by 100 image is
            // scaled by 0.48 to 96 by 48 and centred.
            const QSizeF fitted = QSizeF(logo.size()).scaled(inner.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(inner.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), logo);
        } else {
            const double height = DocumentPages::textHeight(initialFont, *painter.device(), inner.width(), initial);
            DocumentPages::drawText(painter,
                                    QRectF(inner.left(), inner.center().y() - height / 2, inner.width(), height),
                                    Qt::AlignHCenter, initialFont, kAccentRed, initial);
        }

        // Contact band, its bottom-left corner rounded.
        QPainterPath band;
        band.moveTo(bandLeft, 0);
        band.lineTo(kWidth, 0);
        band.lineTo(kWidth, kTopRowHeight);
        band.lineTo(bandLeft + 60, kTopRowHeight);
        // Qt counts angles anticlockwise from the right, so this runs from the bottom of the
        // circle (270) clockwise to its left (180). The line before ends at that bottom point, and
        // closing the path then draws the left edge up to the top.
        band.arcTo(QRectF(bandLeft, kTopRowHeight - 120, 120, 120), 270, -90);
        band.closeSubpath();
        painter.fillPath(band, kAccentRed);
        double y = 18 + qMax(0.0, (kTopRowHeight - 18 - contactsHeight) / 2);
        for (qsizetype i = 0; i < contacts.size(); ++i) {
            DocumentPages::drawText(painter, QRectF(kWidth - 20 - linesWidth, y, linesWidth, contactHeights.at(i)),
                                    Qt::AlignRight, contacts.at(i).font, Qt::white, contacts.at(i).text);
            y += contactHeights.at(i);
        }

        // Company plate, its bottom-right corner rounded, and the document's title at the right.
        const double plateTop = kTopRowHeight + (secondRow - plateHeight) / 2;
        const double plateBottom = plateTop + plateHeight;
        QPainterPath plate;
        plate.moveTo(0, plateTop);
        plate.lineTo(kPlateWidth, plateTop);
        plate.lineTo(kPlateWidth, plateBottom - 50);
        // From the right of the circle (0) clockwise to its bottom (270), which leaves the bottom
        // edge to be drawn back to the left.
        plate.arcTo(QRectF(kPlateWidth - 100, plateBottom - 100, 100, 100), 0, -90);
        plate.lineTo(0, plateBottom);
        plate.closeSubpath();
        painter.fillPath(plate, kDark);
        DocumentPages::drawText(painter, QRectF(24, plateTop + 12, kPlateWidth - 48, plateTextHeight), Qt::AlignLeft,
                                plateFont, Qt::white, plateText);
        DocumentPages::drawText(
            painter,
            QRectF(kWidth - 30 - titleWidth, kTopRowHeight + (secondRow - titleHeight) / 2, titleWidth, titleHeight),
            Qt::AlignRight, titleFont, kNearBlack, title);
    };
    return {kTopRowHeight + secondRow, paint};
}

// Puts the customer at the left and the order number and date at the right. The block is as high
// as the taller column, so a long name that wraps pushes the table down.
A4InvoiceLayout::Block A4InvoiceLayout::orderMeta(const QPaintDevice& device) const
{
    const double b = m_base;
    const double half = kBodyWidth / 2;
    const QFont labelFont = documentFont(device, b);
    const QFont nameFont = documentFont(device, b + 4, true);
    const QString name =
        m_data.customerName.isEmpty() ? QStringLiteral("WALK-IN CUSTOMER") : m_data.customerName.toUpper();
    const double labelHeight = DocumentPages::textHeight(labelFont, device, half, QStringLiteral("Customer:"));
    // Measured 10 narrower than half the body, which keeps a long name apart from the right
    // column; the drawing uses the same width.
    const double nameHeight = DocumentPages::textHeight(nameFont, device, half - 10, name);

    const QFont metaLabelFont = documentFont(device, b, true);
    const QFont metaValueFont = documentFont(device, b);
    const QList<std::pair<QString, QString>> metaRows{
        {QStringLiteral("Order No:"), m_data.orderNumber},
        {QStringLiteral("Date:"), receiptFormats::receiptDate(m_data.date)},
    };
    const double metaLine = DocumentPages::textHeight(metaValueFont, device, half, QStringLiteral("0"));
    const double height = qMax(labelHeight + 4 + nameHeight, metaLine * double(metaRows.size()));

    return {height, [=](QPainter& painter) {
                DocumentPages::drawText(painter, QRectF(kBodyInset, 0, half, labelHeight), Qt::AlignLeft, labelFont,
                                        kAccentRed, QStringLiteral("Customer:"));
                DocumentPages::drawText(painter, QRectF(kBodyInset, labelHeight + 4, half - 10, nameHeight),
                                        Qt::AlignLeft, nameFont, kNearBlack, name);
                double y = 0;
                const double right = kBodyInset + kBodyWidth;
                for (const auto& [label, value] : metaRows) {
                    // Rows are built from the right edge inwards, so each label follows its own
                    // value. A value 80 wide and a label 40 wide take 81 and 41: the value starts
                    // 81 from the edge and the label 81 + 10 + 41 = 132 from it.
                    const double valueWidth = DocumentPages::textWidth(metaValueFont, *painter.device(), value) + 1;
                    const double labelWidth = DocumentPages::textWidth(metaLabelFont, *painter.device(), label) + 1;
                    DocumentPages::drawText(painter, QRectF(right - valueWidth, y, valueWidth, metaLine),
                                            Qt::AlignRight, metaValueFont, kNearBlack, value);
                    DocumentPages::drawText(painter,
                                            QRectF(right - valueWidth - 10 - labelWidth, y, labelWidth, metaLine),
                                            Qt::AlignRight, metaLabelFont, kNearBlack, label);
                    y += metaLine;
                }
            }};
}

// Builds one table row; the heading and the closing total row both use the heading style. `cells`
// holds the texts in column order and must not exceed five, since its index also picks the width
// and the alignment.
A4InvoiceLayout::Block A4InvoiceLayout::tableRow(const QPaintDevice& device, const QStringList& cells, bool isHeading,
                                                 bool striped) const
{
    static const Qt::Alignment kAlignments[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                                Qt::AlignRight};
    const std::array<double, 5> widths = columnWidths();
    const QFont font = documentFont(device, m_base, isHeading);
    // The narrow number columns give up their side insets before a long number would break.
    QList<double> insets;
    double textHeight = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        double inset = kCellInset;
        if (i == 0 || i == 2) {
            const double needed = DocumentPages::textWidth(font, device, cells.at(i)) + 0.5;
            // Splits the spare width between both sides, within 0.5 and the normal inset. In the
            // 30 wide column a number 20 wide needs 20.5 and gets insets of 4.75; one 10 wide
            // would get 9.75 and is held at 8.
            inset = qBound(0.5, (widths.at(i) - needed) / 2, kCellInset);
        }
        insets.append(inset);
        // The tallest cell sets the height of the whole row, so a product name that wraps also
        // stretches the cells beside it.
        textHeight = qMax(textHeight, DocumentPages::textHeight(font, device, widths.at(i) - 2 * inset, cells.at(i)));
    }
    const double height = textHeight + 2 * kCellInset;
    const QColor background = isHeading ? kAccentRed : striped ? kStripe : QColor(Qt::white);
    const QColor colour = isHeading ? QColor(Qt::white) : kNearBlack;
    return {height, [=](QPainter& painter) {
                double x = kBodyInset;
                for (qsizetype i = 0; i < cells.size(); ++i) {
                    const QRectF cell(x, 0, widths.at(i), height);
                    painter.fillRect(cell, background);
                    painter.setPen(QPen(kLightGrey, 1));
                    // With a brush left on the painter, drawRect would fill the cell and cover its
                    // background.
                    painter.setBrush(Qt::NoBrush);
                    painter.drawRect(cell);
                    // A heading's first column is centred like the numbers under it; "Item Name" and
                    // "Total" of the closing row stand at the left.
                    DocumentPages::drawText(painter,
                                            cell.adjusted(insets.at(i), kCellInset, -insets.at(i), -kCellInset),
                                            kAlignments[i], font, colour, cells.at(i));
                    x += widths.at(i);
                }
            }};
}

// Builds the amount in words, barcode and signature at the left, the totals box at the right, and
// the footer message under both. They form one block, so a page break cannot separate them.
A4InvoiceLayout::Block A4InvoiceLayout::bottomSection(const QPaintDevice& device) const
{
    using receiptFormats::money;
    const double b = m_base;
    const double leftWidth = kBodyWidth * 3 / 5;
    const double rightWidth = kBodyWidth - leftWidth;

    // The left column, top to bottom.
    struct Line
    {
        double top;
        double height;
        QString text;
        QFont font;
        QColor colour;
    };
    QList<Line> lines;
    double y = 0;
    // Adds a line at the current height and moves `y` past it. The gaps between lines are added to
    // `y` by hand, so the order of these statements is the order on paper.
    const auto line = [&](const QString& text, const QFont& font, const QColor& colour) {
        const double height = DocumentPages::textHeight(font, device, leftWidth, text);
        lines.append({y, height, text, font, colour});
        y += height;
    };
    line(QStringLiteral("Amount In Words"), documentFont(device, b, true), kAccentRed);
    y += 4;
    // Checkout charges no tax: the total printed is the amount taken.
    line(receiptFormats::amountInWords(m_data.total, m_settings), documentFont(device, b - 1), kNearBlack);
    y += 20;
    // Remembers where the barcode goes and reserves its height of 35, the same height its target
    // rectangle has in the closure, then leaves a gap of 20.
    const double barcodeTop = y;
    y += 35;
    y += 20;
    line(QStringLiteral("For, ") + m_settings.companyName.value_or(QStringLiteral("POS")),
         documentFont(device, b, true), kNearBlack);
    // Blank room above the rule for a signature.
    y += 35;
    const double signatureTop = y;
    y += 0.5;
    line(QStringLiteral("Authorized Signatory"), documentFont(device, b - 1), kNearBlack);
    const double leftHeight = y;

    // The totals box.
    struct BillRow
    {
        QString label;
        QString value;
        bool highlighted;
    };
    QList<BillRow> rows{{QStringLiteral("Sub Total"), money(m_data.subtotal, m_settings), false}};
    // Compared in cents, so a discount that comes to zero cents adds no row.
    if (money::toCents(m_data.discount) > 0)
        rows.append({QStringLiteral("Discount"), QStringLiteral("-") + money(m_data.discount, m_settings), false});
    if (receiptFormats::showsTaxRow(m_settings))
        rows.append({receiptFormats::taxLabel(m_settings), money(0, m_settings), false});
    // The amounts are printed as the order holds them; nothing here adds the rows up.
    rows.append({QStringLiteral("Total"), money(m_data.total, m_settings), true});
    rows.append({QStringLiteral("Cash Received"), money(m_data.cashReceived, m_settings), false});
    rows.append({QStringLiteral("Change"), money(m_data.change, m_settings), false});
    const QFont plainFont = documentFont(device, b);
    const QFont boldFont = documentFont(device, b, true);
    // Measured in the bold font, which the highlighted row uses. The 16 is the inset of 8 above
    // and below the text.
    const double rowHeight = DocumentPages::textHeight(boldFont, device, rightWidth, QStringLiteral("0")) + 16;
    // The 2 leaves one unit for the border at the top and at the bottom: six rows of 30 give 182.
    const double boxHeight = rowHeight * double(rows.size()) + 2;

    double height = qMax(leftHeight, boxHeight);
    const QString footer =
        m_settings.footerMessage.value_or(QString()).trimmed().isEmpty() ? QString() : *m_settings.footerMessage;
    // The footer is measured over the full body width, because it stands under both columns.
    const QFont footerFont = documentFont(device, b, false, true);
    const double footerTop = height + 20;
    const double footerHeight =
        footer.isEmpty() ? 0 : DocumentPages::textHeight(footerFont, device, kBodyWidth, footer);
    // The gap of 20 counts only when there is a footer to print.
    if (!footer.isEmpty())
        height = footerTop + footerHeight;

    const double numberSize = b - 2;
    // The barcode is captured by name as a copy; using m_barcode inside the closure would capture
    // a pointer to this object instead.
    return {height, [=, barcode = m_barcode](QPainter& painter) {
                for (const Line& text : lines) {
                    DocumentPages::drawText(painter, QRectF(kBodyInset, text.top, leftWidth, text.height),
                                            Qt::AlignLeft, text.font, text.colour, text.text);
                }
                barcode.paint(painter, QRectF(kBodyInset, barcodeTop, 120, 35),
                              documentFont(*painter.device(), numberSize));
                painter.setPen(QPen(kGrey, 0.5));
                // Half the pen's width lower, so the 0.5 thick rule fills exactly the space
                // reserved for it.
                painter.drawLine(QPointF(kBodyInset, signatureTop + 0.25),
                                 QPointF(kBodyInset + 140, signatureTop + 0.25));

                const double boxLeft = kBodyInset + leftWidth;
                // Rows start one unit down and in, inside the border.
                double top = 1;
                for (const BillRow& row : rows) {
                    const QRectF area(boxLeft + 1, top, rightWidth - 2, rowHeight);
                    painter.fillRect(area, row.highlighted ? kAccentRed : QColor(Qt::white));
                    const QColor colour = row.highlighted ? QColor(Qt::white) : kNearBlack;
                    const QFont& font = row.highlighted ? boldFont : plainFont;
                    const QRectF text = area.adjusted(10, 8, -10, -8);
                    DocumentPages::drawText(painter, text, Qt::AlignLeft, font, colour, row.label);
                    DocumentPages::drawText(painter, text, Qt::AlignRight, font, colour, row.value);
                    // The highlighted row stands out by its fill and gets no separator.
                    if (!row.highlighted) {
                        painter.setPen(QPen(kLightGrey, 0.5));
                        painter.drawLine(QPointF(area.left(), area.bottom() - 0.25),
                                         QPointF(area.right(), area.bottom() - 0.25));
                    }
                    top += rowHeight;
                }
                // Drawn after the rows, so their fills cannot cover it. The half unit keeps a line
                // one unit thick within the box.
                painter.setPen(QPen(kLightGrey, 1));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(QRectF(boxLeft + 0.5, 0.5, rightWidth - 1, boxHeight - 1));

                if (!footer.isEmpty()) {
                    DocumentPages::drawText(painter, QRectF(kBodyInset, footerTop, kBodyWidth, footerHeight),
                                            Qt::AlignHCenter, footerFont, kGrey, footer);
                }
            }};
}

// Places the header, the order details, the table rows and the closing section in turn. `top` is
// the next free height on the current page, and finishPage is the one place that stores a page and
// resets it. At least one page results, even for an order without items.
QList<DocumentPages::Page> A4InvoiceLayout::pages(const QPaintDevice& device) const
{
    using receiptFormats::money;
    // The lowest point a block may reach: the dark band at the foot and an inset above it stay
    // free.
    const double limit = kPageHeight - kFooterBand - kBodyInset;
    QList<DocumentPages::Page> pages;
    DocumentPages::Page page;
    double top = 0;
    const auto place = [&](const Block& block) {
        // `top` is captured by value because it moves on straight after. The translation is not
        // undone here, and later paintings, the foot band among them, count on starting from an
        // untranslated painter.
        page.paintings.append([top, paint = block.paint](QPainter& painter) {
            painter.translate(0, top);
            paint(painter);
        });
        top += block.height;
    };
    const auto finishPage = [&] {
        page.size = QSizeF(kWidth, kPageHeight);
        page.paintings.append([](QPainter& painter) {
            painter.fillRect(QRectF(0, kPageHeight - kFooterBand, kWidth, kFooterBand), kDark);
        });
        pages.append(std::move(page));
        // The page was moved from, so it is given a fresh value before it is used again. Later
        // pages start at the inset, unlike the first, whose header touches the top edge.
        page = {};
        top = kBodyInset;
    };

    place(header(device));
    top += kBodyInset;
    place(orderMeta(device));
    top += kSectionGap;

    const Block heading = tableRow(device,
                                   {QStringLiteral("#"), QStringLiteral("Item Name"), QStringLiteral("Qty"),
                                    QStringLiteral("Price"), QStringLiteral("Total")},
                                   true, false);
    // All rows are built before one is placed, since the closing row needs the sums and the page
    // check below needs the first row's height.
    QList<Block> rows;
    qint64 quantities = 0;
    qint64 totalCents = 0;
    for (qsizetype i = 0; i < m_data.items.size(); ++i) {
        const ReceiptItem& item = m_data.items.at(i);
        rows.append(tableRow(device,
                             {QString::number(i + 1), item.productName, QString::number(item.quantity),
                              money(item.price, m_settings), money(item.total, m_settings)},
                             false, i % 2 == 1));
        quantities += item.quantity;
        // Summed in whole cents to avoid drift: 0.1 + 0.2 in doubles is not exactly 0.3, while 10
        // + 20 cents is 30.
        totalCents += money::toCents(item.total);
    }
    // This row also keeps the list from being empty, so taking its first element below is valid
    // for an order without items.
    rows.append(tableRow(device,
                         {QString(), QStringLiteral("Total"), QString::number(quantities), QString(),
                          money(money::fromCents(totalCents), m_settings)},
                         true, false));

    // The heading row never stands alone at the foot of a page.
    if (top + heading.height + rows.first().height > limit)
        finishPage();
    place(heading);
    // A row that would pass the limit opens a new page under a repeated heading. With a limit of
    // 794, a row 25 high at 780 would end at 805, so it moves.
    for (const Block& row : rows) {
        if (top + row.height > limit) {
            finishPage();
            place(heading);
        }
        place(row);
    }
    top += kSectionGap;
    const Block bottom = bottomSection(device);
    // The closing section moves to the next page whole, without a table heading above it.
    if (top + bottom.height > limit)
        finishPage();
    place(bottom);
    // Stores the page still being filled; without this call the last page would be lost.
    finishPage();
    return pages;
}
