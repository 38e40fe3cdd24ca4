#pragma once

#include <QString>
#include <QStringList>

// The key logic of the cashier's desk calculator: digits build the entry, an operator waits for
// the second number, "=" evaluates. "%" is the remainder key (never negative), and a division or a
// remainder by 0 gives 0. An operator pressed while an operation waits for its second number
// evaluates that operation first, as "=" would, and then waits on its result. Results show whole
// numbers as integers and anything else with two decimals; the next operation starts from that text.
class DeskCalculator
{
public:
    // The keys in the order of the keypad's rows, four to a row.
    static const QStringList& keys();

    QString display() const { return m_display; }
    // Applies one key; a key that does not apply in the present state does nothing.
    void press(const QString& key);
    // Back to "0" with nothing pending.
    void reset();

    static bool isOperator(const QString& key);

private:
    void clearAll();
    void backspace();
    void evaluate();
    void applyOperator(const QString& key);
    void typeDigit(const QString& key);
    QString pendingText(const QString& tail) const;

    QString m_display = QStringLiteral("0");
    QString m_entry;
    QString m_operator;
    double m_firstOperand = 0;
    bool m_newEntry = false;
};
