/*
 * Creates a uniquely named directory through mkdtemp, which overwrites the pattern's trailing X's
 * in place, and removes it later, ignoring errors.
 */
#include "temp_dir.h"

#include <stdexcept>
#include <string>

#include <stdlib.h>

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vendor-stub-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}
