// The larger seeded fuzz of the product CSV import, outside the regular suite. The seed and the
// number of cases come from VARNEK_FUZZ_SEED and VARNEK_FUZZ_CASES.
#include "fuzz/csv_import_fuzzing.h"

#include <QtGlobal>

#include <gtest/gtest.h>

TEST(CsvImportFuzz, EveryCaseKeepsTheImportsPromises)
{
    bool ok = false;
    const int cases = qEnvironmentVariableIntValue("VARNEK_FUZZ_CASES", &ok);
    const int seed = qEnvironmentVariableIntValue("VARNEK_FUZZ_SEED");
    const QString broken = csvfuzz::run(std::uint32_t(seed), ok ? cases : 20000);
    EXPECT_TRUE(broken.isEmpty()) << broken.toStdString();
}
