/*
 * Builds the modal summary shown after a product import from a loosely typed result map. The
 * counts under "total", "success" and "failed" each become one labelled row. The strings under
 * "errors" become a bulleted, scrolling block that is left out when there are none. The dialog
 * only reads the map once, in its constructor, and keeps nothing of it but the widgets.
 */
#include "gui/dashboard_screen/products/import_result_dialog.h"

#include "gui/theme/palette.h"
#include "gui/theme/scaler.h"
#include "gui/widgets/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Makes one line with the label on the left and the number pushed to the right edge by the
// stretch. The object name goes on the number, not on the row, so a lookup by name finds the count
// itself. The row has no parent until a layout takes it.
QWidget* resultRow(const QString& label, int value, QRgb colour, const QString& name)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(textLabel(label, 14, QFont::Normal, palette::blueGrey));
    layout->addStretch(1);
    QLabel* number = textLabel(QString::number(value), 14, QFont::Bold, colour);
    number->setObjectName(name);
    layout->addWidget(number);
    return row;
}

} // namespace

// A count missing from the map reads as 0, since an invalid QVariant converts to 0.
ImportResultDialog::ImportResultDialog(QWidget* parent, const QVariantMap& result)
    : DimmedDialog(parent, qMax(340, Scaler::w(440))), m_close(new QPushButton(QStringLiteral("Close")))
{
    setObjectName(QStringLiteral("importResultDialog"));
    QLabel* title = textLabel(QStringLiteral("Import Result"), 18, QFont::Bold, palette::darkTeal);
    title->setObjectName(QStringLiteral("titleLabel"));
    panelLayout()->addWidget(title);
    panelLayout()->addWidget(resultRow(QStringLiteral("Total Products:"), result.value(QStringLiteral("total")).toInt(),
                                       palette::blue, QStringLiteral("totalCount")));
    panelLayout()->addWidget(resultRow(QStringLiteral("Successfully Imported:"),
                                       result.value(QStringLiteral("success")).toInt(), palette::success,
                                       QStringLiteral("successCount")));
    panelLayout()->addWidget(resultRow(QStringLiteral("Failed:"), result.value(QStringLiteral("failed")).toInt(),
                                       palette::danger, QStringLiteral("failedCount")));

    const QStringList errors = result.value(QStringLiteral("errors")).toStringList();
    if (!errors.isEmpty()) {
        panelLayout()->addWidget(textLabel(QStringLiteral("Errors:"), 14, QFont::Bold, palette::darkTeal));
        QStringList bullets;
        for (const QString& line : errors)
            bullets << QStringLiteral("• ") + line;
        QLabel* lines = textLabel(bullets.join(QLatin1Char('\n')), 12, QFont::Normal, palette::danger);
        lines->setObjectName(QStringLiteral("errorLines"));
        lines->setWordWrap(true);
        // Error lines can carry text from the imported data, so markup in them is shown literally
        // and the newlines that part the bullets are kept.
        lines->setTextFormat(Qt::PlainText);
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("errorArea"));
        // The label follows the width of the area, which word wrap needs; only the height then
        // scrolls.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(lines);
        // A long list scrolls inside this height instead of growing the dialog.
        scroll->setMaximumHeight(Scaler::h(200));
        panelLayout()->addWidget(scroll);
    }

    m_close->setObjectName(QStringLiteral("closeButton"));
    m_close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    panelLayout()->addLayout(buttons);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}
