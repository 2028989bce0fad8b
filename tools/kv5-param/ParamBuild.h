#pragma once
// `kv5-param build` and `kv5-param dump`: the .ix5 parameter files of a release.
#include <string>

namespace kv5param {

// The limits of the engine's lookup store; a file past them is refused.
inline constexpr int kMaxColumns = 26;     // columns after the key (or after the domain name)
inline constexpr int kMaxEntries = 64000;  // entries of all tables together, header lines included
inline constexpr int kMaxTables = 128;     // nine lookup tables plus one table per domain

// Builds OUT_DIR/NAME.ix5 from every SRC_DIR/NAME.tsv. Checks all sources first and writes
// nothing when any is refused. Returns the process exit status.
int BuildRelease(const std::string& srcDir, const std::string& outDir);

// Prints the unscrambled text of an .ix5 file as UTF-8 (raw Windows-1252 with `raw`).
int DumpIx5(const std::string& path, bool raw);

}  // namespace kv5param
