#pragma once

#include <QFrame>

#include <qcoro/qcorotask.h>

#include <functional>

class BusyButton;
class QComboBox;
class QPlainTextEdit;
class SettingsProvider;
class ToggleRow;

// The receipt options in the settings: the printer type (which decides the receipt's layout), what
// of the business identity a receipt shows, and the footer line. The controls show the settings'
// working copy; "Save Section" stores the section.
class ReceiptSection : public QFrame
{
    Q_OBJECT

public:
    static QString defaultFooter() { return QStringLiteral("Thank you for shopping with us!"); }

    explicit ReceiptSection(std::function<void()> onSaved = {}, QWidget* parent = nullptr);

private:
    void refill();
    void writeShownDefaults();
    QCoro::Task<void> saveSection();

    SettingsProvider& m_holder;
    std::function<void()> m_onSaved;
    QComboBox* m_printerType = nullptr;
    ToggleRow* m_showLogo = nullptr;
    ToggleRow* m_showAddress = nullptr;
    ToggleRow* m_showPhone = nullptr;
    ToggleRow* m_showTaxBreakdown = nullptr;
    QPlainTextEdit* m_footer = nullptr;
    BusyButton* m_save = nullptr;
    bool m_defaultsScheduled = false;
    bool m_filling = false;
};
