#pragma once

#include "core/services/desk_calculator.h"
#include "gui/widgets/dimmed_dialog.h"

#include <QMap>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QToolButton;

// The cashier's side calculator: a display over twenty keys, answered by clicks only. It reads and
// changes nothing else; every opening starts from "0".
class DeskCalculatorDialog : public DimmedDialog
{
    Q_OBJECT

public:
    explicit DeskCalculatorDialog(QWidget* parent);

    // Opens a fresh calculator and waits until it closes; the dialog is deleted after.
    static QCoro::Task<void> show(QWidget* parent);

    QLabel* display() const { return m_display; }
    QPushButton* key(const QString& label) const { return m_keys.value(label); }
    QToolButton* closeButton() const { return m_close; }

protected:
    void barrierClicked() override { reject(); }

private:
    void press(const QString& label);

    DeskCalculator m_calculator;
    QLabel* m_display = nullptr;
    QToolButton* m_close = nullptr;
    QMap<QString, QPushButton*> m_keys;
};
