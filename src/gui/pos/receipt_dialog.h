#pragma once

#include "core/providers/receipt_provider.h"
#include "gui/widgets/dimmed_dialog.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
class QPushButton;
class ReceiptPrinter;
class SettingsProvider;
class Spinner;

// The receipt of one sale on screen, with "Download PDF" and "Print Receipt". Its actions run
// through a receipt holder of its own; neither closes the dialog, only the close button or a click
// outside does. Amounts are written with the settings' currency, as on the printed receipt.
class ReceiptDialog : public DimmedDialog
{
    Q_OBJECT

public:
    ReceiptDialog(QWidget* parent, const SettingsProvider& settings, ReceiptProvider::Sale sale,
                  ReceiptPrinter& printer);

    // Opens the dialog (window-modal, never a nested loop) and completes when it is closed.
    static QCoro::Task<void> present(QWidget* parent, const SettingsProvider& settings, ReceiptProvider::Sale sale);

    ReceiptProvider& provider() { return m_provider; }
    QPushButton* downloadButton() const { return m_download; }
    QPushButton* printButton() const { return m_print; }
    QPushButton* closeButton() const { return m_close; }
    QListView* itemList() const { return m_items; }
    // The value shown beside `label` ("Date", "Total", …), empty when there is no such row.
    QString valueOf(const QString& label) const;

protected:
    void barrierClicked() override { reject(); }

private:
    QWidget* header();
    QWidget* panelOf(const QList<QWidget*>& rows);
    QWidget* row(const QString& label, const QString& value, bool bold = false, QRgb colour = 0);
    QWidget* items();
    QWidget* actions();
    void refreshActions();

    QCoro::Task<void> download();
    QCoro::Task<void> print();

    const SettingsProvider& m_settings;
    ReceiptProvider::Sale m_sale;
    ReceiptProvider m_provider;
    QPushButton* m_close = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_print = nullptr;
    Spinner* m_printSpinner = nullptr;
    QListView* m_items = nullptr;
};
