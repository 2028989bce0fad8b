#include "Record.h"

#include <climits>
#include <cstdint>
#include <cstring>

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
namespace {

// Turns the zero bytes of a split line back into "|", eight bytes at a time.
void RestoreSeparators(char* p, std::size_t n) {
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        const std::uint64_t zeroBytes = ~(((w & kLow7) + kLow7) | w) & ~kLow7;  // high bit of each zero byte
        if (zeroBytes) {
            w |= (zeroBytes >> 7) * 0x7C;
            std::memcpy(p + i, &w, 8);
        }
    }
    for (; i < n; ++i)
        if (p[i] == '\0') p[i] = '|';
}

}  // namespace

const char* Record::BuildLine() {
    const int n = StoreLimit();
    if (!fieldsChanged_ && n > 0 && sepCount >= n) {
        // Nothing corrected: the line is its own split text up to the end of field n - 1.
        const char* first = values[0];
        const char* last = values[static_cast<std::size_t>(n - 1)];
        const std::size_t size = static_cast<std::size_t>(last - first) + std::strlen(last) + 1;
        lineBuffer.assign(first, size);
        RestoreSeparators(lineBuffer.data(), size);
        return lineBuffer.c_str();
    }
    // Sized first, then written: a patient-group line has 696 fields, most of them empty.
    std::size_t size = static_cast<std::size_t>(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) {
        const char* v = values[static_cast<std::size_t>(i)];
        if (*v) size += std::strlen(v);
    }
    lineBuffer.resize(size);
    char* out = lineBuffer.data();
    for (int i = 0; i < n; ++i) {
        const char* v = values[static_cast<std::size_t>(i)];
        if (*v) {
            const std::size_t length = std::strlen(v);
            std::memcpy(out, v, length);
            out += length;
        }
        *out++ = '|';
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

void Record::SetField(int i, const char* text) {
    if (i >= 0 && i < SlotCount()) {
        values[static_cast<std::size_t>(i)] = text;
        fieldsChanged_ = true;
        if (handler) handler->ForgetLineColumns();
    }
}

// The texts of the line before, and what was made from them, are gone.
void Record::BeginLine() {
    ownText_.Reset();
    fieldsChanged_ = false;
    if (handler) handler->ForgetLineColumns();
}

void Record::CutField(int i, int n) {
    if (i < 0 || i >= SlotCount() || n < 0) return;
    const char* v = values[static_cast<std::size_t>(i)];
    if (static_cast<int>(std::strlen(v)) > n) SetField(i, OwnText(v, static_cast<std::size_t>(n)));
}

const char* Record::OwnText(const char* text, std::size_t n) {
    char* p = ownText_.Allocate(n + 1);
    std::memcpy(p, text, n);
    p[n] = '\0';
    return p;
}

}  // namespace kv
