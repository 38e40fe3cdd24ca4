#pragma once

#include <QWidget>

class QLabel;

// "Calculated Margin" of the SIM dialogs: the amount by which the sale price exceeds the load
// amount, in whole rupees, and that amount as a percentage of the load amount (one decimal), green
// from 0 up and red below, with a warning line while the sale price is lower. Both amounts must be
// above 0, else the panel shows Rs 0 and 0.0%.
class MarginPanel : public QWidget
{
    Q_OBJECT

public:
    explicit MarginPanel(QWidget* parent = nullptr);

    // Recomputes from the two fields' texts, read leniently.
    void update(const QString& loadText, const QString& saleText);

    double percentage() const { return m_percentage; }
    QLabel* amountLabel() const { return m_amount; }
    QLabel* percentageLabel() const { return m_chip; }
    QLabel* warningLabel() const { return m_warning; }

private:
    double m_percentage = 0;
    QLabel* m_amount = nullptr;
    QLabel* m_chip = nullptr;
    QLabel* m_warning = nullptr;
};
