#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tBuffer.h"

namespace kv {

class OutputFile;

inline constexpr int kMaxMessages = 8192;
inline constexpr int kGroupCount = 16;    // main-cost-centre groups 0..15
inline constexpr int kCaseRows = 5;       // case count table rows: all, (unused), A, B, C
inline constexpr int kCaseTextSize = 128;  // case text and supplementary text, with their NUL

// The five counters a message type letter can raise.
enum Severity { kSevError, kSevWarning, kSevHint, kSevControl, kSevStructure, kSevNone };

struct Message {
    const char* name = "";
    char type = 0;  // type letter, 0 when the line has none
    const char* text = "";
    std::size_t nameLength = 0, textLength = 0;  // of the texts as the log writes them
    Severity severity = kSevNone;
    int count = 0;
    int groupCounts[kGroupCount] = {};
    int firstBlock = -1;  // the message's lines: a chain of blocks of the occurrence pool
    int lastBlock = -1;
};

struct RunTotals {
    int messageCount = 0;
    int errorCount = 0;
    int warningCount = 0;
    int hintCount = 0;
    int structCount = 0;
    int controlCount = 0;
};

// One raise as a worker of a parallel check records it: the run's handler counts it later, in
// file order, as if it had been raised there.
struct Raise {
    int number;
    int line;
    int group;
};

// What a worker's handler produces instead of counting: the raises and their log lines.
struct RaiseCapture {
    std::vector<Raise> raises;
    tBuffer log{256};
};

// Collects every finding of a check: counts by type, by message and by main-cost-centre
// group, the lines each message was raised on, and one log line per raise.
class MessageHandler {
public:
    // Loads the message text file; a missing file raises a panic and leaves no messages.
    explicit MessageHandler(const char* path);
    // A handler for a worker of a parallel check: the messages and log settings of master
    // (whose texts it refers to), its raises going to a capture instead of being counted.
    MessageHandler(const MessageHandler& master, RaiseCapture* capture);
    ~MessageHandler();
    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    void AddMsg(int number, int line);
    // Counts a raise that a worker captured, exactly as AddMsg counts, without its log line.
    void Replay(const Raise& raise);
    // Adds a case count table (a worker's) to this one.
    void AddCaseCounts(const int counts[kCaseRows][kGroupCount]);
    void CopyCaseCounts(int counts[kCaseRows][kGroupCount]) const;
    // Log text that a worker captured, written where this handler's log lines go (taken from
    // text, which is empty afterwards).
    void AppendLog(tBuffer& text);
    void CaptureTo(RaiseCapture* capture) { capture_ = capture; }
    // The log file the run's lines go to while they are streamed (null: none).
    OutputFile* LogStream() const { return stream_; }
    void Reset();
    int FindMsg(const char* name) const;

    int MessageTotal() const { return static_cast<int>(messages_.size()); }
    const Message* Msg(int number) const;
    int Count(int number) const;
    int GroupCount(int number, int group) const;
    // Copies the first Count(number) occurrence lines in the order raised; returns how many.
    int CopyOccurrences(int number, int* lines) const;
    int CaseCount(int row, int column) const;
    const RunTotals& Totals() const { return totals_; }

    // Counts one case of category row r (2, 3, 4) in group g.
    void CountCase(int row, int group);

    // Writes the message list of the raised messages whose type letter is in letters.
    // An absent or empty path writes nothing. Returns false after a panic.
    bool WriteMsgList(const char* path, const char* letters) const;

    // The log lines of the run; empty while they are streamed to a file.
    const tBuffer& Log() const { return log_; }
    // The log file of the coming run: its lines are written while the run goes on (into the
    // log buffer when no file can be made next to path, and written from there at the end).
    void BeginLogFile(const std::string& path);
    // Gives the log file its name. Panics "Could not open output file" and returns false when
    // it cannot be written; no file of that name is made then.
    bool EndLogFile();
    // A run that failed leaves no log file.
    void AbandonLogFile();

    // Log-line context: the current texts of MX field 1 and MB fields 3, 5 and 23.
    void SetLineContext(const char* const* mxInstitution, const char* const* mbCanton,
                        const char* const* mbCategory, const char* const* mbCostCentre);

    void SetCaseText(const char* text);
    void SetSupplementaryText(const char* text);
    // A field of the log-line context may show another text at the same place (a new line, a
    // correction): the columns made from it are made again for the next log line.
    void ForgetLineColumns() { lineColumns_.valid = false; }

    int currentOrdinal = 0;
    int extended = 0;
    int textFlag = 1;
    int group = 0;        // main-cost-centre group of the current case, 0 none
    int categoryRow = 0;  // case count table row of the current case

private:
    // The lines of a message fill blocks of the pool one after the other: four bytes a line.
    struct OccurrenceBlock {
        static constexpr int kLines = 62;
        int lines[kLines];
        int used;
        int next;  // the message's next block, -1 for none
    };
    static constexpr int kPoolChunk = 1 << 12;  // blocks per allocation

    void Load(const char* path);
    int NewBlock();
    OccurrenceBlock& Block(int index) const {
        return pool_[static_cast<std::size_t>(index / kPoolChunk)][index % kPoolChunk];
    }
    void Count(Message* msg, int line, int group);
    void AppendLogLine(const Message* msg, int number, int line);
    const std::string& LineColumns();

    // "|1|ordinal|institution|[case|]category|cost centre|canton|", the part every log line of
    // a record repeats, with what it was made from.
    struct LineColumnsCache {
        struct Inputs {
            int ordinal = 0;
            int extended = 0;
            const char* institution = nullptr;
            const char* category = nullptr;
            const char* costCentre = nullptr;
            const char* canton = nullptr;
            bool operator==(const Inputs&) const = default;
        };
        bool valid = false;
        Inputs inputs;
        std::string text;
    };

    std::unique_ptr<char[]> fileText_;
    std::vector<Message> messages_;
    std::vector<std::unique_ptr<OccurrenceBlock[]>> pool_;
    int poolUsed_ = 0;
    RunTotals totals_;
    int caseCounts_[kCaseRows][kGroupCount] = {};
    tBuffer log_;
    std::unique_ptr<OutputFile> logFile_;
    std::string logPath_;
    OutputFile* stream_ = nullptr;  // logFile_ while it takes the log lines
    RaiseCapture* capture_ = nullptr;
    char caseText_[kCaseTextSize] = "";
    char supplementaryText_[kCaseTextSize] = "";
    std::size_t supplementLength_ = 0;
    LineColumnsCache lineColumns_;
    const char* const* mxInstitution_ = nullptr;
    const char* const* mbCanton_ = nullptr;
    const char* const* mbCategory_ = nullptr;
    const char* const* mbCostCentre_ = nullptr;
};

}  // namespace kv
