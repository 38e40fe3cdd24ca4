/*
 * Turns single key presses into the display text of a four-function calculator. press() sends each
 * key to one handler, and the handlers share four pieces of state: the text being typed, the
 * waiting operator, its first number and a flag saying that the next digit starts a new number. An
 * empty operator means nothing is pending, and an empty entry beside a set operator means the
 * second number has not begun. evaluate() leaves its result in the entry, which is how a following
 * operator picks it up.
 */
#include "core/services/desk_calculator.h"

#include <QLocale>

#include <cmath>

namespace {

const QString kClear = QStringLiteral("C");
const QString kBackspace = QStringLiteral("⌫");
const QString kEquals = QStringLiteral("=");
const QString kPoint = QStringLiteral(".");

// The finite test has to be there because floor() of infinity equals infinity, which would
// otherwise count as whole.
bool isWhole(double value)
{
    return std::isfinite(value) && std::floor(value) == value;
}

// -0 reads as 0 everywhere on the display.
double withoutNegativeZero(double value)
{
    // -0.0 == 0 holds in floating point, so the comparison catches both zeros. A product such as
    // -3 x 0 yields -0, which would print with its minus sign.
    return value == 0 ? 0.0 : value;
}

// A result: whole numbers as their digits, anything else with two decimals.
QString resultText(double value)
{
    value = withoutNegativeZero(value);
    // 5 prints as "5" and 2.5 as "2.50". evaluate() stores this text as the entry, so the rounding
    // carries into the next operation.
    return QString::number(value, 'f', isWhole(value) ? 0 : 2);
}

// The number before a waiting operator: whole numbers as their digits, anything else as the
// shortest decimal text that reads back as the same number.
QString operandText(double value)
{
    value = withoutNegativeZero(value);
    return isWhole(value) ? QString::number(value, 'f', 0)
                          : QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// An entry that does not read as a number (such as ".") counts as 0.
double parsed(const QString& entry)
{
    bool ok = false;
    const double value = entry.toDouble(&ok);
    return ok ? value : 0.0;
}

// Expects one of the five operators: whatever is not "+", "-", "x" or "÷" is computed as a
// remainder.
double apply(const QString& op, double first, double second)
{
    if (op == QStringLiteral("+"))
        return first + second;
    if (op == QStringLiteral("-"))
        return first - second;
    if (op == QStringLiteral("x"))
        return first * second;
    // Placed after the three operators for which 0 is an ordinary second number, so that one test
    // covers both "÷" and "%".
    if (second == 0)
        return 0;
    if (op == QStringLiteral("÷"))
        return first / second;
    // fmod() takes the sign of the first number, so a negative remainder is moved up by the
    // divisor's size: -7 % 3 gives -1, then -1 + 3 = 2.
    const double remainder = std::fmod(first, second);
    return remainder < 0 ? remainder + std::abs(second) : remainder;
}

} // namespace

const QStringList& DeskCalculator::keys()
{
    static const QStringList all = {
        kClear,
        QStringLiteral("÷"),
        QStringLiteral("%"),
        kBackspace, //
        QStringLiteral("7"),
        QStringLiteral("8"),
        QStringLiteral("9"),
        QStringLiteral("x"), //
        QStringLiteral("4"),
        QStringLiteral("5"),
        QStringLiteral("6"),
        QStringLiteral("-"), //
        QStringLiteral("1"),
        QStringLiteral("2"),
        QStringLiteral("3"),
        QStringLiteral("+"), //
        QStringLiteral("0"),
        QStringLiteral("00"),
        kPoint,
        kEquals,
    };
    return all;
}

bool DeskCalculator::isOperator(const QString& key)
{
    return key == QStringLiteral("+") || key == QStringLiteral("-") || key == QStringLiteral("x") ||
           key == QStringLiteral("÷") || key == QStringLiteral("%");
}

void DeskCalculator::reset()
{
    clearAll();
}

void DeskCalculator::press(const QString& key)
{
    // The point and "00" are named because the one-character digit test does not cover them. A
    // text that matches no branch leaves the state untouched.
    if (key == kClear)
        clearAll();
    else if (key == kBackspace)
        backspace();
    else if (key == kEquals)
        evaluate();
    else if (isOperator(key))
        applyOperator(key);
    else if (key == kPoint || key == QStringLiteral("00") || (key.size() == 1 && key.front().isDigit()))
        typeDigit(key);
}

void DeskCalculator::clearAll()
{
    m_display = QStringLiteral("0");
    m_entry.clear();
    m_operator.clear();
    m_firstOperand = 0;
    m_newEntry = false;
}

QString DeskCalculator::pendingText(const QString& tail) const
{
    return operandText(m_firstOperand) + QLatin1Char(' ') + m_operator + QLatin1Char(' ') + tail;
}

void DeskCalculator::backspace()
{
    // An operator without a second number: the operator is taken back and the first number becomes
    // the entry again, open for more digits. From "12 + " this gives "12", and a 5 then makes
    // "125".
    if (!m_operator.isEmpty() && m_entry.isEmpty()) {
        m_operator.clear();
        m_entry = operandText(m_firstOperand);
        m_display = m_entry;
        m_newEntry = false;
    } else if (!m_entry.isEmpty()) {
        // With an operator waiting, an emptied entry still shows the pending text: "2 + 3" becomes
        // "2 + ", and the next backspace removes the operator.
        m_entry.chop(1);
        if (!m_operator.isEmpty())
            m_display = pendingText(m_entry);
        else
            m_display = m_entry.isEmpty() ? QStringLiteral("0") : m_entry;
    } else {
        m_display = QStringLiteral("0");
        m_entry.clear();
    }
}

void DeskCalculator::evaluate()
{
    if (m_operator.isEmpty() || m_entry.isEmpty())
        return;
    // The operator and the first number must be read here, before the lines below overwrite them.
    const double result = apply(m_operator, m_firstOperand, parsed(m_entry));
    m_display = resultText(result);
    m_entry = m_display;
    m_operator.clear();
    m_firstOperand = result;
    // The next digit replaces the result, while an operator continues from it.
    m_newEntry = true;
}

void DeskCalculator::applyOperator(const QString& key)
{
    if (m_entry.isEmpty())
        return;
    // A waiting operation is finished first, so 2 + 3 + 4 = adds all three.
    evaluate();
    // Taken from the entry and not from the exact result: 1 ÷ 3 shows 0.33, and a following x 3
    // computes 0.33 x 3 and shows 0.99.
    m_firstOperand = parsed(m_entry);
    m_operator = key;
    m_display = m_entry + QLatin1Char(' ') + key + QLatin1Char(' ');
    m_entry.clear();
    m_newEntry = true;
}

void DeskCalculator::typeDigit(const QString& key)
{
    if (key == kPoint && m_entry.contains(kPoint))
        return;
    if (m_newEntry) {
        m_entry = key;
        m_newEntry = false;
        m_display = m_operator.isEmpty() ? key : pendingText(key);
    } else if (!m_operator.isEmpty()) {
        m_entry += key;
        m_display = pendingText(m_entry);
    } else {
        // A lone "0" is replaced, so 0 then 7 reads "7". Without an operator the display and the
        // entry hold the same text, hence the copy below.
        m_display = m_display == QStringLiteral("0") ? key : m_display + key;
        m_entry = m_display;
    }
}
