#pragma once

#include <QString>

// Builds CSV text (RFC 4180) record by record; every record ends with a single LF. Text cells are
// quoted when they hold a comma, a double quote, CR or LF, and a text that a spreadsheet would take
// as a formula gets a leading apostrophe; number cells are written plainly, never quoted.
class CsvWriter
{
public:
    void addText(const QString& text);
    // The shortest decimal text that reads back as the same number, with ".0" for whole numbers.
    void addNumber(double value);
    void addInteger(qint64 value);
    // A number already written as text ("-1,234.50"): quoted when it needs it, never given the
    // apostrophe of a formula. A text that is not a number is written as a text cell.
    void addNumberText(const QString& text);
    void endRecord();

    const QString& text() const { return m_text; }

    // The field as written: enclosed in double quotes, with each quote doubled, when it holds a
    // comma, a double quote, CR or LF, or starts with a byte-order mark; otherwise unchanged.
    static QString quoted(const QString& text);
    // A text cell: an apostrophe before a text starting with = + - @, tab or CR (which a spreadsheet
    // would run as a formula), then quoted.
    static QString textCell(const QString& text);
    // True for an optional sign, digits with optional "," grouping, and an optional fraction.
    static bool isNumberText(const QString& text);

private:
    void addCell(const QString& cell);

    QString m_text;
    bool m_recordStarted = false;
};
