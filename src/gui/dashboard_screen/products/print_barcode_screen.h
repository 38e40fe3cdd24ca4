#pragma once

#include "core/models/generated_barcode.h"
#include "gui/dashboard_screen/products/barcode_preview_dialog.h"
#include "gui/widgets/held_table_model.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class AppContext;
class BarcodeProvider;
class ListScaffold;
class ManagementFrame;
class RowActionDelegate;
class UserProvider;

// The barcode records: every record of the barcode holder, newest first, with a preview of a
// record's labels, the label sheet of all records written as a PDF file, and deleting a record under
// the "barcode" delete right. Records are made elsewhere (the products screen and the create form).
// Opening it makes the holder ready and pushes the pending records.
class PrintBarcodeScreen : public QWidget
{
    Q_OBJECT

public:
    explicit PrintBarcodeScreen(AppContext& context, QWidget* parent = nullptr);

    ManagementFrame* frame() const { return m_frame; }
    ListScaffold* scaffold() const { return m_scaffold; }
    HeldTableModel<GeneratedBarcode>* model() const { return m_model; }
    RowActionDelegate* actions() const { return m_actions; }
    // The preview while it is open.
    BarcodePreviewDialog* preview() const { return m_preview; }

    QCoro::Task<void> showPreview(GeneratedBarcode record);
    // Writes the sheet of every record (whatever the row) off the interface thread and tells where.
    QCoro::Task<void> download();
    QCoro::Task<void> deleteBarcode(GeneratedBarcode record);

    static QString printNotice() { return QStringLiteral("🖨️ Print functionality coming soon..."); }

private:
    void refresh();
    void act(const QString& key, int row);

    BarcodeProvider& m_barcodes;
    UserProvider& m_users;
    ManagementFrame* m_frame = nullptr;
    ListScaffold* m_scaffold = nullptr;
    HeldTableModel<GeneratedBarcode>* m_model = nullptr;
    RowActionDelegate* m_actions = nullptr;
    QPointer<BarcodePreviewDialog> m_preview;
};
