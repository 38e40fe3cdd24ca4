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

void CsvWriter::endRecord()
{
    m_text.append(u'\n');
    m_recordStarted = false;
}

void CsvWriter::addCell(const QString& cell)
{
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
