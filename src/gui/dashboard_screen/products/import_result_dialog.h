#pragma once

#include "gui/widgets/dimmed_dialog.h"

#include <QVariantMap>

class QPushButton;

// What a product CSV import did: the counts of products read, stored and not stored, and one
// line per product not stored. "Close" accepts (the screen then leads to the products list); a
// click beside the panel rejects.
class ImportResultDialog : public DimmedDialog
{
    Q_OBJECT

public:
    ImportResultDialog(QWidget* parent, const QVariantMap& result);

    QPushButton* closeButton() const { return m_close; }

protected:
    void barrierClicked() override { reject(); }

private:
    QPushButton* m_close;
};
