/*
 * Fills a dialog panel with a wrapping flow of label cards, built from the same record and
 * options.
 */
#include "gui/dashboard_screen/products/barcode_preview_dialog.h"

#include "gui/theme/scaler.h"
#include "gui/widgets/flow_layout.h"

#include <QVBoxLayout>

BarcodePreviewDialog::BarcodePreviewDialog(QWidget* parent, const GeneratedBarcode& record,
                                           BarcodeLabelCard::Options options)
    : DimmedDialog(parent, qMax(260, Scaler::w(480)))
{
    setObjectName(QStringLiteral("barcodePreviewDialog"));
    auto* cards = new QWidget;
    cards->setObjectName(QStringLiteral("previewCards"));
    auto* flow = new FlowLayout(cards, Scaler::w(12), Scaler::h(12));
    flow->setContentsMargins(0, 0, 0, 0);
    for (qint64 copy = 0; copy < record.quantity; ++copy) {
        auto* card = new BarcodeLabelCard(record, options);
        flow->addWidget(card);
        // Kept for cards() only: the widgets belong to the container, so the list must not be used
        // to delete them.
        m_cards << card;
    }
    panelLayout()->addWidget(cards);
}
