#pragma once

#include <QFrame>

#include <qcoro/qcorotask.h>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class SettingsProvider;
class ToggleRow;

// Currency and tax in the settings: the currency and where it stands next to an amount, the default
// tax percentage and whether tax applies, and the rounding choice. The controls show the settings'
// working copy; "Save Section" stores the section.
class TaxSection : public QFrame
{
    Q_OBJECT

public:
    explicit TaxSection(std::function<void()> onSaved = {}, QWidget* parent = nullptr);

    // The tax field's text as a number: 0 for a text that is not a finite number.
    static double taxFromText(const QString& text);

private:
    void refill();
    void writeShownDefaults();
    QCoro::Task<void> saveSection();

    SettingsProvider& m_holder;
    std::function<void()> m_onSaved;
    QComboBox* m_currency = nullptr;
    QComboBox* m_currencyPosition = nullptr;
    QLineEdit* m_tax = nullptr;
    ToggleRow* m_enableTax = nullptr;
    QComboBox* m_rounding = nullptr;
    QPushButton* m_save = nullptr;
    bool m_defaultsScheduled = false;
};
