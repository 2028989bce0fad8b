#pragma once
// `kv5-param messages`: the two message text files from one catalogue source.
#include <string>

namespace kv5param {

// Message table of the engine: the header line and the empty message after the last line
// end take two of its 8192 places.
inline constexpr int kMaxMessages = 8190;

// Writes OUT_DIR/message_d.txt and OUT_DIR/message_f.txt. Returns the exit status.
int BuildMessages(const std::string& cataloguePath, const std::string& outDir);

}  // namespace kv5param
