#pragma once

#include <QList>
#include <QStringList>
#include <QStringView>

// Splits CSV text (RFC 4180) into records of fields, each field exactly as written: a leading
// byte-order mark is dropped; records end at LF or CRLF, and a line end at the very end of the
// text adds no record; a field enclosed in double quotes may hold commas, CR and LF, and a doubled
// quote inside it stands for one. Nothing is trimmed or converted: that is the caller's choice.
class CsvReader
{
public:
    // Throws std::runtime_error "Unterminated quoted field in row N" when a quoted field runs to the
    // end of the text; N counts records from 1, so it is the row a spreadsheet shows.
    static QList<QStringList> read(QStringView text);
};
