/*
 * Walks the text once with a single index, gathering characters into a field, fields into a record
 * and records into the result. Each pass of the outer loop reads one field: an optional quoted
 * part, then plain text up to a comma, a line end or the end of the text, which decides what
 * happens next.
 */
#include "core/csv/csv_reader.h"

#include <stdexcept>

namespace {

constexpr QChar kQuote = u'"';
constexpr QChar kComma = u',';
constexpr QChar kLineFeed = u'\n';
constexpr QChar kReturn = u'\r';
constexpr QChar kByteOrderMark = QChar(0xFEFF);

// Length of the line end at `i` (LF or CRLF), 0 when there is none.
qsizetype lineEndAt(QStringView text, qsizetype i)
{
    if (text[i] == kLineFeed)
        return 1;
    // A CR without an LF after it is ordinary text and stays in the field.
    if (text[i] == kReturn && i + 1 < text.size() && text[i + 1] == kLineFeed)
        return 2;
    return 0;
}

} // namespace

QList<QStringList> CsvReader::read(QStringView text)
{
    if (text.startsWith(kByteOrderMark))
        text = text.mid(1);
    QList<QStringList> records;
    if (text.isEmpty())
        return records;

    const qsizetype size = text.size();
    QStringList record;
    QString field;
    qsizetype i = 0;
    while (true) {
        if (i < size && text[i] == kQuote) {
            // Counts finished records, so line breaks inside quoted fields do not shift the
            // number.
            const qsizetype startRow = records.size() + 1;
            ++i;
            while (true) {
                if (i >= size)
                    throw std::runtime_error(
                        QStringLiteral("Unterminated quoted field in row %1").arg(startRow).toStdString());
                if (text[i] == kQuote) {
                    if (i + 1 < size && text[i + 1] == kQuote) {
                        field.append(kQuote);
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(text[i]);
                ++i;
            }
        }
        // Unquoted text, or anything after a closing quote, runs to the next comma or line end.
        const qsizetype start = i;
        while (i < size && text[i] != kComma && lineEndAt(text, i) == 0)
            ++i;
        field.append(text.mid(start, i - start));

        record.append(field);
        field.clear();
        // Tested after the field is added: "a," comes round once more at the end of the text and
        // yields a second, empty field.
        if (i >= size) {
            records.append(record);
            break;
        }
        if (text[i] == kComma) {
            ++i;
            continue;
        }
        i += lineEndAt(text, i);
        records.append(record);
        record.clear();
        // Without this stop, a final line end would add a record with one empty field.
        if (i >= size)
            break;
    }
    return records;
}
