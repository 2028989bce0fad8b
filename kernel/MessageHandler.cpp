/*
 * Loads the tab-separated message table and records every raise of a check against it: per-message
 * counts, per-group counts, severity totals, the raising lines and one log line each. A raise
 * through AddMsg is counted at once, or, when a capture is set (a worker's handler), stored in the
 * capture together with its log line. The run's handler later counts those raises with Replay and
 * takes their text with AppendLog. Log lines go to the capture, to the streamed OutputFile while
 * BeginLogFile's file is open, or else to the in-memory buffer that EndLogFile writes. Reset
 * clears all counts between checks but keeps the loaded messages and the pool's memory.
 */
#include "MessageHandler.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>

#include "FileUtil.h"
#include "Logger.h"
#include "OutputFile.h"

namespace kv {
namespace {

// Any other letter, and 0 for a line without a type, gives kSevNone, which Count leaves out of
// every severity total.
Severity SeverityOf(char type) {
    switch (type) {
        case 'E': return kSevError;
        case 'W': return kSevWarning;
        case 'H': return kSevHint;
        case 'C': return kSevControl;
        case 'S': return kSevStructure;
        default: return kSevNone;
    }
}

// Sixteen characters hold any int, sign included, so to_chars cannot run out of room here.
void AppendInt(std::string& out, int value) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// Returns the length copied.
std::size_t CopyBounded(char* dest, const char* src) {
    // A null source copies nothing; a longer text is cut to kCaseTextSize - 1 bytes, e.g. 200
    // characters keep 127 and the NUL goes to index 127.
    std::size_t n = src ? std::strlen(src) : 0;
    if (n >= kCaseTextSize) n = kCaseTextSize - 1;
    if (n) std::memcpy(dest, src, n);
    dest[n] = '\0';
    return n;
}

}  // namespace

MessageHandler::MessageHandler(const char* path) : log_(1024) {
    Load(path);
}

// The copied messages keep their name and text pointers, which point into master's fileText_, so
// master must stay alive as long as this handler.
MessageHandler::MessageHandler(const MessageHandler& master, RaiseCapture* capture)
    : messages_(master.messages_), log_(1), capture_(capture) {
    extended = master.extended;
    textFlag = master.textFlag;
}

MessageHandler::~MessageHandler() = default;

void MessageHandler::BeginLogFile(const std::string& path) {
    // Stops and discards a log file still in progress before the new one starts.
    AbandonLogFile();
    logPath_ = path;
    if (!logFile_) logFile_ = std::make_unique<OutputFile>();
    // When Open fails, stream_ stays null: the lines collect in log_ and EndLogFile writes them to
    // logPath_.
    if (logFile_->Open(path)) stream_ = logFile_.get();
}

bool MessageHandler::EndLogFile() {
    // stream_ is cleared before Commit, so no later line is written to a file that has already
    // been closed.
    const bool streamed = stream_ != nullptr;
    stream_ = nullptr;
    if (!streamed) return log_.WriteToFile(logPath_.c_str());
    if (logFile_->Commit()) return true;
    LogPanic("Could not open output file '%s'", logPath_.c_str());
    return false;
}

void MessageHandler::AbandonLogFile() {
    stream_ = nullptr;
    if (logFile_) logFile_->Abandon();
}

// Line 1 is a header. Every further line is one message: name TAB type TAB text [TAB ...].
// Each LF starts the next message, so a file that ends with LF has a last, empty message.
void MessageHandler::Load(const char* path) {
    FileContent file;
    if (!ReadWholeFile(path, 1, file)) {
        LogPanic("Could not open MsgTextFile '%s'! Check -kvpath", path);
        return;
    }
    char* text = file.data.get();
    char* end = text + file.size;
    // Parsing starts at the first LF: everything before it is the header line.
    char* p = static_cast<char*>(std::memchr(text, '\n', file.size));
    int lineNumber = 1;
    while (p && p < end) {
        *p++ = '\0';
        ++lineNumber;
        if (static_cast<int>(messages_.size()) == kMaxMessages) {
            // At the limit only the empty message after a final LF is tolerated, e.g. a header
            // plus 8192 lines ending in LF still loads.
            if (p == end) break;  // the empty message after the last LF
            LogPanic("Too many messages in MsgTextFile '%s' at line %i (at most %i)", path, lineNumber,
                     kMaxMessages);
            // A file with too many messages leaves no messages at all.
            messages_.clear();
            return;
        }
        Message msg;
        msg.name = p;
        int tabs = 0;
        // The scan stops at the next LF, which the outer loop then cuts; CR becomes NUL, so a CRLF
        // line ends its last field before the CR.
        for (; p < end && *p != '\n'; ++p) {
            if (*p == '\r') {
                *p = '\0';
            } else if (*p == '\t') {
                *p = '\0';
                ++tabs;
                if (tabs == 1) {
                    char c = p[1];
                    // The type is the first character of the second field, unless that field is
                    // empty; further characters of the field are ignored.
                    if (c != '\t' && c != '\r' && c != '\n' && c != '\0') msg.type = c;
                } else if (tabs == 2) {
                    // The text runs from after the second tab up to the third tab or the line's
                    // end, since every tab becomes a NUL.
                    msg.text = p + 1;
                }
            }
        }
        msg.severity = SeverityOf(msg.type);
        messages_.push_back(msg);
    }
    // A line's texts end where the next line begins, so they are measured once all are cut.
    for (Message& m : messages_) {
        m.nameLength = std::strlen(m.name);
        m.textLength = std::strlen(m.text);
    }
    // The messages point into this buffer, so it is kept for the handler's lifetime.
    fileText_ = std::move(file.data);
}

const Message* MessageHandler::Msg(int number) const {
    if (number < 0 || number >= MessageTotal()) return nullptr;
    return &messages_[static_cast<std::size_t>(number)];
}

int MessageHandler::NewBlock() {
    // Blocks are allocated in chunks of kPoolChunk and never move, so block indices stay valid;
    // e.g. poolUsed_ 4096 needs chunk 1, added when pool_ holds one chunk. After Reset the
    // allocated chunks are reused.
    const int chunk = poolUsed_ / kPoolChunk;
    if (chunk == static_cast<int>(pool_.size())) pool_.push_back(std::make_unique<OccurrenceBlock[]>(kPoolChunk));
    OccurrenceBlock& b = Block(poolUsed_);
    b.used = 0;
    b.next = -1;
    return poolUsed_++;
}

// A number outside the loaded table is a fault of the parameter files: it is logged under the
// name "#<number>" and counts only in MessageCount.
void MessageHandler::AddMsg(int number, int line) {
    // Every count and occurrence index of a check stays below this bound; past it the check stops.
    if (totals_.messageCount == INT_MAX) {
        // The panic is logged once; later raises return here silently.
        if (GetStatus() != kStatusPanic) LogPanic("Too many messages in one check (at most %i)", INT_MAX);
        return;
    }
    // An unknown number gives a null message, counted only in messageCount and logged as "#" plus
    // the number.
    Message* msg = (number >= 0 && number < MessageTotal()) ? &messages_[static_cast<std::size_t>(number)] : nullptr;
    if (capture_)
        capture_->raises.push_back(Raise{number, line, group});
    else
        Count(msg, line, group);
    // The log line is written whether the raise was counted or captured.
    AppendLogLine(msg, number, line);
}

void MessageHandler::Replay(const Raise& raise) {
    const int number = raise.number;
    Count((number >= 0 && number < MessageTotal()) ? &messages_[static_cast<std::size_t>(number)] : nullptr,
          raise.line, raise.group);
}

void MessageHandler::Count(Message* msg, int line, int raisedGroup) {
    if (msg) {
        // A new block is chained when the message has none yet or its last one holds all kLines
        // (62) lines.
        if (msg->lastBlock < 0 || Block(msg->lastBlock).used == OccurrenceBlock::kLines) {
            const int block = NewBlock();
            if (msg->lastBlock >= 0)
                Block(msg->lastBlock).next = block;
            else
                msg->firstBlock = block;
            msg->lastBlock = block;
        }
        OccurrenceBlock& last = Block(msg->lastBlock);
        last.lines[last.used++] = line;
        // Column 0 is the total over groups 1 to 15; a raise in group 3 adds one to groupCounts[0]
        // and one to groupCounts[3], and group 0 adds to neither.
        if (raisedGroup > 0 && raisedGroup < kGroupCount) {
            ++msg->groupCounts[0];
            ++msg->groupCounts[raisedGroup];
        }
        ++msg->count;
        switch (msg->severity) {
            case kSevError: ++totals_.errorCount; break;
            case kSevWarning: ++totals_.warningCount; break;
            case kSevHint: ++totals_.hintCount; break;
            case kSevControl: ++totals_.controlCount; break;
            case kSevStructure: ++totals_.structCount; break;
            case kSevNone: break;
        }
    }
    ++totals_.messageCount;
}

void MessageHandler::AddCaseCounts(const int counts[kCaseRows][kGroupCount]) {
    for (int r = 0; r < kCaseRows; ++r)
        for (int g = 0; g < kGroupCount; ++g) caseCounts_[r][g] += counts[r][g];
}

void MessageHandler::CopyCaseCounts(int counts[kCaseRows][kGroupCount]) const {
    std::memcpy(counts, caseCounts_, sizeof caseCounts_);
}

// Log lines made elsewhere (a worker's chunk); text is empty afterwards.
void MessageHandler::AppendLog(tBuffer& text) {
    if (stream_) {
        // The buffer's storage is handed over whole as one block of the output file, which may
        // wait while too much given text is still queued.
        text.GiveAway([this](std::unique_ptr<char[]> data, std::size_t n) { stream_->AppendBlock(std::move(data), n); });
        return;
    }
    log_.TakeFrom(text);
}

// The columns between the message's type and its text. They change with the record, the case
// and the header's and case's fields, not from one message to the next.
const std::string& MessageHandler::LineColumns() {
    LineColumnsCache& c = lineColumns_;
    // Records with ordinal 1 or 2 keep the three MB columns, but empty.
    const bool caseColumns = currentOrdinal > 2;
    const LineColumnsCache::Inputs in{currentOrdinal,
                                      extended,
                                      mxInstitution_ ? *mxInstitution_ : "",
                                      caseColumns && mbCategory_ ? *mbCategory_ : "",
                                      caseColumns && mbCostCentre_ ? *mbCostCentre_ : "",
                                      caseColumns && mbCanton_ ? *mbCanton_ : ""};
    // Inputs compare pointers, not texts: a field changed in place at the same address needs
    // ForgetLineColumns.
    if (c.valid && c.inputs == in) return c.text;
    c.valid = true;
    c.inputs = in;
    char ordinalText[16];
    c.text.assign("|1|");
    // Example: ordinal 1, institution "X", not extended gives "|1|1|X||||".
    c.text.append(ordinalText, std::to_chars(ordinalText, ordinalText + sizeof ordinalText, in.ordinal).ptr);
    // The case column belongs to the extended log only.
    const char* const columns[] = {in.institution, extended ? caseText_ : nullptr, in.category, in.costCentre,
                                   in.canton};
    for (const char* column : columns) {
        if (!column) continue;
        c.text += '|';
        c.text += column;
    }
    c.text += '|';
    return c.text;
}

// line|name|type|1|ordinal|MX1|[case|]MB5|MB23|MB3|text|[supplement|]LF
// The line's length is known before it is written, so it goes straight into the log buffer.
void MessageHandler::AppendLogLine(const Message* msg, int number, int line) {
    char lineText[16], numberText[16];
    auto digits = [](char* buffer, int value) {
        return static_cast<std::size_t>(std::to_chars(buffer, buffer + 16, value).ptr - buffer);
    };
    const std::size_t lineLength = digits(lineText, line);
    const std::size_t numberLength = msg ? 0 : digits(numberText, number);
    const char* const name = msg ? msg->name : "#";
    const std::size_t nameLength = msg ? msg->nameLength : 1;
    const char type = msg ? msg->type : '\0';
    const std::string& columns = LineColumns();
    const char* const text = textFlag == 1 && msg ? msg->text : "";
    const std::size_t textLength = textFlag == 1 && msg ? msg->textLength : 0;
    const std::size_t supplementLength = extended ? supplementLength_ : 0;
    // The sum matches the writes below byte for byte: line, bar, name, number, bar, type, columns,
    // text, bar, optional supplement and bar, LF.
    const std::size_t total = lineLength + 1 + nameLength + numberLength + 1 + (type ? 1 : 0) + columns.size() +
                              textLength + 1 + (extended ? supplementLength + 1 : 0) + 1;

    // A capture takes precedence over a streamed file, and a streamed file over the buffer.
    char* out = capture_ ? capture_->log.Allocate(total) : stream_ ? stream_->Reserve(total) : log_.Allocate(total);
    auto put = [&out](const char* from, std::size_t n) {
        std::memcpy(out, from, n);
        out += n;
    };
    put(lineText, lineLength);
    *out++ = '|';
    put(name, nameLength);
    put(numberText, numberLength);
    *out++ = '|';
    if (type) *out++ = type;
    put(columns.data(), columns.size());
    put(text, textLength);
    *out++ = '|';
    if (extended) {
        put(supplementaryText_, supplementLength);
        *out++ = '|';
        // A supplement belongs to a single log line; it is cleared only in the extended log, where
        // it is written.
        supplementaryText_[0] = '\0';
        supplementLength_ = 0;
    }
    *out = '\n';
}

void MessageHandler::Reset() {
    // The loaded messages stay; only the counts, occurrence chains and per-check texts go back to
    // their starting state.
    log_.Reset();
    totals_ = RunTotals{};
    for (Message& m : messages_) {
        m.count = 0;
        std::fill(std::begin(m.groupCounts), std::end(m.groupCounts), 0);
        m.firstBlock = m.lastBlock = -1;
    }
    poolUsed_ = 0;
    std::memset(caseCounts_, 0, sizeof caseCounts_);
    group = 0;
    categoryRow = 0;
    // A check begins without the case key of a file checked before.
    caseText_[0] = '\0';
    supplementaryText_[0] = '\0';
    supplementLength_ = 0;
    ForgetLineColumns();
}

int MessageHandler::FindMsg(const char* name) const {
    if (!name) return -1;
    for (std::size_t i = 0; i < messages_.size(); ++i)
        if (std::strcmp(messages_[i].name, name) == 0) return static_cast<int>(i);
    return -1;
}

int MessageHandler::Count(int number) const {
    const Message* m = Msg(number);
    return m ? m->count : 0;
}

int MessageHandler::GroupCount(int number, int g) const {
    const Message* m = Msg(number);
    return (m && g >= 0 && g < kGroupCount) ? m->groupCounts[g] : 0;
}

int MessageHandler::CopyOccurrences(int number, int* lines) const {
    const Message* m = Msg(number);
    if (!m) return 0;
    int n = 0;
    // Walks the block chain, stopping at count lines; a null lines pointer only counts them.
    for (int i = m->firstBlock; i >= 0 && n < m->count;) {
        const OccurrenceBlock& b = Block(i);
        for (int k = 0; k < b.used && n < m->count; ++k, ++n)
            if (lines) lines[n] = b.lines[k];
        i = b.next;
    }
    return n;
}

int MessageHandler::CaseCount(int row, int column) const {
    if (row < 0 || row >= kCaseRows || column < 0 || column >= kGroupCount) return 0;
    return caseCounts_[row][column];
}

void MessageHandler::CountCase(int row, int g) {
    if (row < 0 || row >= kCaseRows || g < 0 || g >= kGroupCount) return;
    // Row 0 and column 0 hold the totals: row 2, group 3 adds one to [0][0], [0][3], [2][0] and
    // [2][3].
    ++caseCounts_[0][0];
    ++caseCounts_[0][g];
    ++caseCounts_[row][0];
    ++caseCounts_[row][g];
}

bool MessageHandler::WriteMsgList(const char* path, const char* letters) const {
    std::vector<int> selected;
    std::size_t nLetters = letters ? std::strlen(letters) : 0;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        const Message& m = messages_[i];
        if (m.count > 0 && m.type && std::memchr(letters, m.type, nLetters)) selected.push_back(static_cast<int>(i));
    }
    // Highest count first; the stable sort keeps table order among equal counts.
    std::stable_sort(selected.begin(), selected.end(), [&](int a, int b) {
        return messages_[static_cast<std::size_t>(a)].count > messages_[static_cast<std::size_t>(b)].count;
    });
    if (!path || !*path) return true;
    tBuffer out(64);
    out.Append("type\tcount\tgmsg\tmsg\ttext\n");
    std::string line;
    for (int i : selected) {
        const Message& m = messages_[static_cast<std::size_t>(i)];
        line.clear();
        line += m.type;
        line += '\t';
        AppendInt(line, m.count);
        line += '\t';
        // The gmsg column is the name's first five characters.
        line.append(m.name, std::min<std::size_t>(std::strlen(m.name), 5));
        line += '\t';
        line += m.name;
        line += '\t';
        line += m.text;
        line += '\n';
        out.Append(line);
    }
    return out.WriteToFile(path);
}

void MessageHandler::SetLineContext(const char* const* mxInstitution, const char* const* mbCanton,
                                    const char* const* mbCategory, const char* const* mbCostCentre) {
    // Pointers to the field slots, read anew when each line's columns are built, so the lines show
    // the current values.
    mxInstitution_ = mxInstitution;
    mbCanton_ = mbCanton;
    mbCategory_ = mbCategory;
    mbCostCentre_ = mbCostCentre;
}

void MessageHandler::SetCaseText(const char* text) {
    CopyBounded(caseText_, text);
    ForgetLineColumns();
}

void MessageHandler::SetSupplementaryText(const char* text) {
    // The supplement is not part of the cached columns, so no ForgetLineColumns is needed here.
    supplementLength_ = CopyBounded(supplementaryText_, text);
}

}  // namespace kv
