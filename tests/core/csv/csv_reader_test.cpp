/*
 * Checks CSV reading and writing, first apart and then against each other. Reading is driven by
 * named cases that compare the complete list of records, and by broken inputs that must throw.
 * Writing is checked cell by cell and then through a writer that collects records. The last test
 * generates random tables, writes them in two ways and reads both back, which ties the quoting
 * rules of the two classes together.
 */
#include "core/csv/csv_reader.h"
#include "core/csv/csv_writer.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct ReadCase
{
    const char* name;
    QString text;
    QList<QStringList> records;
};

// GoogleTest finds this overload by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class CsvReaderCases : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(CsvReaderCases, SplitsRecordsAndFieldsAsWritten)
{
    EXPECT_EQ(CsvReader::read(GetParam().text), GetParam().records);
}

// The last argument turns each case name into part of the test name, so names must be unique and
// hold only letters, digits or underscores. Empty input gives no record, while a blank line gives
// a record with one empty field.
INSTANTIATE_TEST_SUITE_P(
    Texts, CsvReaderCases,
    ::testing::Values(ReadCase{"Empty", "", {}}, ReadCase{"OnlyBom", QString(QChar(0xFEFF)), {}},
                      ReadCase{"FinalLineFeedAddsNoRecord", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
                      ReadCase{"NoFinalLineFeed", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
                      ReadCase{"CrLf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
                      ReadCase{"BomDropped", QChar(0xFEFF) + QString("name\nx\n"), {{"name"}, {"x"}}},
                      ReadCase{"BlankLinesAreEmptyRecords", "a\n\n\nb\n", {{"a"}, {""}, {""}, {"b"}}},
                      ReadCase{"EmptyFields", ",,\n", {{"", "", ""}}},
                      ReadCase{"SpacesKept", " a , b \n", {{" a ", " b "}}},
                      ReadCase{"QuotedCommaNewlineAndQuote",
                               "\"a,b\",\"line\nbreak\",\"say \"\"hi\"\"\"\r\n\"\"\n",
                               {{"a,b", "line\nbreak", "say \"hi\""}, {""}}},
                      ReadCase{"QuotedCrLfKept", "\"x\r\ny\",z\n", {{"x\r\ny", "z"}}},
                      ReadCase{"LoneCrIsText", "a\rb,c\n", {{"a\rb", "c"}}},
                      ReadCase{"QuoteInsideUnquotedIsText", "ab\"c,d\n", {{"ab\"c", "d"}}},
                      ReadCase{"TextAfterClosingQuoteKept", "\"ab\"cd,e\n", {{"abcd", "e"}}},
                      ReadCase{"LeadingZerosAndNumbersStayText", "00123,1.50,12.0\n", {{"00123", "1.50", "12.0"}}},
                      ReadCase{"NonAscii", "Čaj,お茶,☕\n", {{"Čaj", "お茶", "☕"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvReader, AnUnterminatedQuotedFieldNamesTheRowItStartsIn)
{
    // Rows count records, not lines of text. In the third case the second record spans two lines,
    // so the open quote on line four belongs to row 3. In the last case the doubled quote stands
    // for a literal one, so the field never closes.
    const struct
    {
        QString text;
        std::string message;
    } cases[] = {
        {"\"open", "Unterminated quoted field in row 1"},
        {"name\nok\n\"a\nb\nc", "Unterminated quoted field in row 3"},
        {"name\n\"two\nlines\",x\n\"", "Unterminated quoted field in row 3"},
        {"a,\"b\"\"", "Unterminated quoted field in row 1"},
    };
    for (const auto& c : cases) {
        try {
            CsvReader::read(c.text);
            ADD_FAILURE() << "no failure for " << c.text.toStdString();
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), c.message) << c.text.toStdString();
        }
    }
}

TEST(CsvWriter, QuotesAndGuardsTextAndWritesNumbersPlainly)
{
    // A leading =, +, -, @, tab or carriage return gets an apostrophe, and quoting comes after
    // that, so the apostrophe lands inside the quotes. A byte order mark forces quotes too, since
    // a bare one at the start of a text is dropped on reading.
    const struct
    {
        QString text;
        QString cell;
    } cases[] = {
        {"Tea", "Tea"},
        {"Tea, green", "\"Tea, green\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"carriage\rreturn", "\"carriage\rreturn\""},
        {" spaced ; semi ", " spaced ; semi "},
        {"", ""},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "'+1"},
        {"-5", "'-5"},
        {"@cmd", "'@cmd"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"=a,b", "\"'=a,b\""},
        {"a=b", "a=b"},
        {QChar(0xFEFF) + QString("x"), '"' + QChar(0xFEFF) + "x\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvWriter::textCell(c.text), c.cell) << c.text.toStdString();

    CsvWriter writer;
    writer.addText("x");
    writer.addNumber(20);
    // A negative number stays bare, whereas the text -5 would get an apostrophe.
    writer.addNumber(-99.5);
    writer.addInteger(3);
    writer.endRecord();
    // A record with one empty text is written as a blank line, which the reader turns back into
    // one empty field.
    writer.addText("");
    writer.endRecord();
    EXPECT_EQ(writer.text(), "x,20.0,-99.5,3\n\n");
}

// Texts drawn from an alphabet rich in everything that needs quoting or guarding.
QString randomText(std::mt19937& random)
{
    // Each of these characters fits in one UTF-16 unit, so picking by index can't leave half of a
    // surrogate pair.
    static const QString alphabet = QStringLiteral("ab Z09,\"\r\n\t;=+-@'.čお☕") + QChar(0xFEFF);
    const int length = int(random() % 12);
    QString text;
    for (int i = 0; i < length; ++i)
        text.append(alphabet.at(qsizetype(random() % alphabet.size())));
    return text;
}

TEST(CsvReader, ReadsBackEveryRandomTableItsWriterWrote)
{
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        // The standard fixes the output of this generator for a given seed, so the seed in a
        // failure message is enough to rebuild the table.
        std::mt19937 random(seed);
        const int columns = 1 + int(random() % 5);
        const int rows = 1 + int(random() % 8);
        QList<QStringList> table;
        QList<QStringList> guarded;
        QString quotedText;
        CsvWriter writer;
        for (int r = 0; r < rows; ++r) {
            QStringList record;
            QStringList expected;
            QStringList cells;
            for (int c = 0; c < columns; ++c) {
                const QString text = randomText(random);
                record << text;
                cells << CsvWriter::quoted(text);
                writer.addText(text);
                // The emptiness test must come first, because front() needs at least one
                // character.
                const bool formula = !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front());
                expected << (formula ? u'\'' + text : text);
            }
            table << record;
            guarded << expected;
            quotedText += cells.join(u',') + u'\n';
            writer.endRecord();
        }
        // Cells that were only quoted must come back unchanged, while those from addText come back
        // with their apostrophe, which the reader doesn't remove.
        EXPECT_EQ(CsvReader::read(quotedText), table) << "seed " << seed;
        EXPECT_EQ(CsvReader::read(writer.text()), guarded) << "seed " << seed;
    }
}

} // namespace
