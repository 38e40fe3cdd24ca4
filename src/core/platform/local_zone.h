#pragma once

// The machine's time zone, read once for the life of the process.
//
// Every stored date is local-time text, so a list of 100,000 records turns 100,000 texts into local
// times. With TZ unset, the C library checks the zone file on disk again for each of those
// conversions (a stat per row, most of the cost of reading a list). Pointing TZ at the same system
// zone file makes it read the file once: the rules, summer time included, are unchanged; a change
// of the machine's zone setting is seen at the next start.
namespace localZone {

// Call first thing in main(), before any thread starts. Leaves a TZ that is already set alone.
void pinForProcess();

} // namespace localZone
