#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "Profile.h"
#include "SameText.h"
#include "tBuffer.h"

namespace kv {

class MessageHandler;
class LookupFile;

// Record kinds, as the loader classifies lines.
enum RecordKind { kKindMX = 1, kKindMB = 2, kKindMN = 3, kKindMP = 4, kKindMD = 5, kKindMK = 6 };

// Description of a field from the field-definition file.
struct FieldInfo {
    const char* varId = "";
    const char* label = "";
    int domainKind = 0;  // 0 plain text, 1 COMBO, 2 DATE, 3 LOOKUP
    int domainIndex = -1;
};

// The counter a rule raises.
enum Counter { NoCounter, Error, Warning, Hint };

// One line of a delivery file, split into fields that point into the loaded data. One object per
// record type is reused for every line of that type.
class Record {
public:
    Record(int kind, int defaultFieldCount, int slotCount, int correction, const EngineProfile& profile);
    virtual ~Record();
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // The line as written to the corrected file: fields 0 to fieldCount-1, each followed by "|".
    const char* BuildLine();
    virtual void Check() {}
    virtual void onProcessData() { loaded = 0; }
    virtual void Reset() { errorCount = warningCount = hintCount = 0; }
    virtual void Prepare() {}
    void MarkComplete() { complete = 1; }

    void Emit(int number);
    // Raises counter (if any), then emits the message.
    void Raise(Counter counter, int number);
    // The prologue of every Check: log lines carry this record's ordinal.
    void BeginCheck();

    // Field access for the rules. Positions outside the record read as the empty text.
    int SlotCount() const { return static_cast<int>(values.size()); }
    const char* F(int i) const { return (i >= 0 && i < SlotCount()) ? values[static_cast<std::size_t>(i)] : ""; }
    bool Empty(int i) const { return F(i)[0] == '\0'; }
    bool Is(int i, const char* text) const { return SameText(F(i), text); }
    bool BeginsWith(int i, const char* prefix) const { return BeginsWithText(F(i), prefix); }
    int Len(int i) const { return static_cast<int>(std::strlen(F(i))); }
    // Integer value of the leading digits (0 when there are none; a leading "-" makes it negative).
    int Int(int i) const { return IntOf(F(i)); }
    static int IntOf(const char* text);
    // A correction: the field now shows text (a literal or storage the record owns).
    void SetField(int i, const char* text);
    // Cuts field i to its first n characters (a copy in the record's own text area).
    void CutField(int i, int n);
    // A copy of text (n bytes) in the record's own text area, valid until the next line.
    const char* OwnText(const char* text, std::size_t n);
    // Called by the loader before every new line.
    void BeginLine();
    const char* const* SlotRef(int i) const { return &values[static_cast<std::size_t>(i)]; }
    // How many values the loader stores for the current line.
    int StoreLimit() const { return fieldCount < SlotCount() ? fieldCount : SlotCount(); }

    std::string lineBuffer;
    LookupFile* lookup = nullptr;
    MessageHandler* handler = nullptr;
    int loaded = 0;
    int errorCount = 0;
    int warningCount = 0;
    int hintCount = 0;
    const int recordKind;
    int fieldCount;
    int sepCount = 0;
    int lineNumber = 0;
    int ordinal = 0;
    int correctionMode = 0;
    int complete = 0;
    std::vector<const char*> values;   // field slot values
    std::vector<FieldInfo> fieldInfo;  // field descriptions, when loaded
    const EngineProfile& profile;

private:
    tBuffer ownText_{12};
    bool fieldsChanged_ = false;  // a field was corrected since the line was split
};

}  // namespace kv
