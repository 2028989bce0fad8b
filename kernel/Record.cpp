#include "Record.h"

#include <climits>

#include "MessageHandler.h"

namespace kv {

Record::Record(int kind, int defaultFieldCount, int slotCount, int correction, const EngineProfile& engineProfile)
    : recordKind(kind),
      fieldCount(defaultFieldCount),
      correctionMode(correction),
      values(static_cast<std::size_t>(slotCount), ""),
      fieldInfo(static_cast<std::size_t>(slotCount)),
      profile(engineProfile) {
    lineBuffer.reserve(16384);
}

Record::~Record() = default;

// The buffer starts with room for 16384 bytes and grows for longer lines.
const char* Record::BuildLine() {
    lineBuffer.clear();
    int n = StoreLimit();
    for (int i = 0; i < n; ++i) {
        lineBuffer += values[static_cast<std::size_t>(i)];
        lineBuffer += '|';
    }
    return lineBuffer.c_str();
}

void Record::Emit(int number) {
    if (handler) handler->AddMsg(number, lineNumber);
}

void Record::Raise(Counter counter, int number) {
    switch (counter) {
        case Error: ++errorCount; break;
        case Warning: ++warningCount; break;
        case Hint: ++hintCount; break;
        case NoCounter: break;
    }
    Emit(number);
}

void Record::BeginCheck() {
    if (handler) handler->currentOrdinal = ordinal;
}

int Record::IntOf(const char* text) {
    if (!text) return 0;
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    long long v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        if (v > INT_MAX) v = INT_MAX;  // saturate instead of overflowing
    }
    return static_cast<int>(negative ? -v : v);
}

void Record::CutField(int i, int n) {
    if (i < 0 || i >= SlotCount() || n < 0) return;
    const char* v = values[static_cast<std::size_t>(i)];
    if (static_cast<int>(std::strlen(v)) > n) values[static_cast<std::size_t>(i)] = OwnText(v, static_cast<std::size_t>(n));
}

const char* Record::OwnText(const char* text, std::size_t n) {
    char* p = ownText_.Allocate(n + 1);
    std::memcpy(p, text, n);
    p[n] = '\0';
    return p;
}

}  // namespace kv
