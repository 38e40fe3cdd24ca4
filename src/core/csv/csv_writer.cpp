/*
 * Appends cells to one growing string, with a flag that tells whether a comma is due. The add
 * methods only choose how a value is written; addCell places the separator, and endRecord ends the
 * line and clears the flag, so it must follow the last cell of each record.
 */
#include "core/csv/csv_writer.h"

#include "core/models/number_text.h"

void CsvWriter::addText(const QString& text)
{
    addCell(textCell(text));
}

void CsvWriter::addNumber(double value)
{
    addCell(numbers::toText(value));
}

void CsvWriter::addInteger(qint64 value)
{
    addCell(QString::number(value));
}

void CsvWriter::addNumberText(const QString& text)
{
    // The number test comes first because "-5" starts with a formula character.
    addCell(isNumberText(text) ? quoted(text) : textCell(text));
}

void CsvWriter::endRecord()
{
    m_text.append(u'\n');
    m_recordStarted = false;
}

void CsvWriter::addCell(const QString& cell)
{
    // The flag, not the text, decides: an empty first cell still needs a comma after it.
    if (m_recordStarted)
        m_text.append(u',');
    m_text.append(cell);
    m_recordStarted = true;
}

QString CsvWriter::quoted(const QString& text)
{
    // A leading byte-order mark is quoted too: unquoted at the start of a file, a reader drops it.
    const bool needsQuotes = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') ||
                             text.contains(u'\r') || text.startsWith(QChar(0xFEFF));
    if (!needsQuotes)
        return text;
    QString escaped = text;
    // Inner quotes are doubled before the outer pair is added, or that pair would be doubled too.
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + escaped + u'"';
}

QString CsvWriter::textCell(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return quoted(u'\'' + text);
    return quoted(text);
}

// The place of the commas is not checked: "1,2,3" passes, as do ".5" and "5.", while "-", ",5" and
// "1," fail.
bool CsvWriter::isNumberText(const QString& text)
{
    const auto isDigit = [&](qsizetype at) { return text.at(at) >= u'0' && text.at(at) <= u'9'; };
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    bool digits = false;
    for (; i < text.size() && (isDigit(i) || (digits && text.at(i) == u',')); ++i)
        digits = digits || isDigit(i);
    if (i < text.size() && text.at(i) == u'.') {
        ++i;
        for (; i < text.size() && isDigit(i); ++i)
            digits = true;
    }
    return digits && i == text.size() && !text.endsWith(u',');
}
