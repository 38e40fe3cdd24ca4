#pragma once

#include "core/models/generated_barcode.h"
#include "gui/dashboard_screen/products/barcode_label_card.h"
#include "gui/widgets/dimmed_dialog.h"

#include <QList>

// The on-screen labels of one barcode record: as many identical cards as the record's quantity
// (none for a quantity of 0 or less), wrapping left to right. No buttons: a click outside closes it.
class BarcodePreviewDialog : public DimmedDialog
{
    Q_OBJECT

public:
    BarcodePreviewDialog(QWidget* parent, const GeneratedBarcode& record, BarcodeLabelCard::Options options);

    QList<BarcodeLabelCard*> cards() const { return m_cards; }

protected:
    void barrierClicked() override { reject(); }

private:
    QList<BarcodeLabelCard*> m_cards;
};
