#pragma once

#include <QString>

#include <cstdint>

// Seeded fuzzing of the product CSV import: each case writes a file of random bytes or a mutated
// valid file, imports it into the real store and checks what the import promises, whatever the
// input: either one whole-file failure with a known cause and nothing stored, or counts that add
// up, one line per failed record and exactly `success` new rows.
namespace csvfuzz {

// Runs `cases` cases from `seed`; the first broken promise as text (with the case's seed), or an
// empty text when every case held. Needs the database of the current test environment.
QString run(std::uint32_t seed, int cases);

} // namespace csvfuzz
