// A stand-in for libkv5.so with the nine exports, for the tests of the desktop program: it
// checks a few fields with fixed rules, so that the lists and filters of the window can be
// tested on known results independently of the rule sets of the engine.
//
// Rules per case (an MB line that does not follow the MX line):
//   MB field 10 empty            -> MB037 (E) on the MB line
//   MB field 12 above 100        -> MB110 (W) on the MB line
//   MB field 21 empty            -> MB064 (H) on the MB line
//   MD field 676 empty           -> MD389 (E) on the MD line
//   per case: X0101 errors, X0102 warnings, X0103 hints, X0104 errors or warnings,
//   X0105 any (type C), on the MB line.
// Writes <name>.log and <name>.rep next to the data file like the library. A data file whose
// name contains "slow" takes 1.5 s, as a large delivery would.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// C linkage and default visibility, so each KV_ function is found by its plain name when the
// library is loaded.
#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Msg {
    const char* name;
    char type;
    const char* de;
    const char* fr;
};
// The index into this table is the message id used by raise and State: 0 to 3 are line rules, 4 to
// 8 the case summaries raised by finishCase.
const Msg kMsgs[] = {
    {"MB037", 'E', "MB Feld 10 (Geschlecht) fehlt.", "MB champ 10 (sexe) manquant."},
    {"MB110", 'W', "Alter \xFC" "ber 100 Jahre.", "Age sup\xE9rieur \xE0 100 ans."},
    {"MB064", 'H', "MB Feld 21 (Intensivstunden) fehlt.", "MB champ 21 manquant."},
    {"MD389", 'E', "MD Feld 676 (DRG-Status) fehlt.", "MD champ 676 manquant."},
    {"X0101", 'C', "Fall mit Fehlern.", "Cas avec erreurs."},
    {"X0102", 'C', "Fall mit Warnungen.", "Cas avec avertissements."},
    {"X0103", 'C', "Fall mit Hinweisen.", "Cas avec indications."},
    {"X0104", 'C', "Fall mit Fehlern oder Warnungen.", "Cas avec erreurs ou avertissements."},
    {"X0105", 'C', "Fall mit Meldungen.", "Cas avec messages."},
};
constexpr int kMsgCount = sizeof(kMsgs) / sizeof(kMsgs[0]);

// A case whose field 23 equals entry c counts in column c + 1, any other in column 15; column 0
// holds the total.
const char* const kCentres[14] = {"M000", "M050", "M100", "M200", "M300", "M400", "M500",
                                  "M600", "M700", "M800", "M850", "M900", "M950", "M990"};

// Results of the last KV_TestFile, read by the query exports: lines holds each message's line
// numbers, hkst counts each message per cost-centre column, and mb counts cases, row 0 for all and
// rows 2, 3 and 4 for category A, B and other. failure keeps the returned error text valid after
// the call.
struct State {
    bool french = false;
    std::vector<int> lines[kMsgCount];
    int hkst[kMsgCount][16] = {};
    int mb[5][16] = {};
    std::string failure;
    std::string lookup;
};
// The one context; it goes with the library when the library is unloaded.
State gContext;
// Null until the first KV_TestFile, so every query returns 0 before a test; the language is read
// only on that first call.
State* gState = nullptr;

// Keeps empty fields, and a trailing pipe yields an empty last field: "MB|a|" gives three fields.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> f;
    std::string cur;
    for (char c : line) {
        if (c == '|') {
            f.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    f.push_back(cur);
    return f;
}

// Null or unknown keys give -1.
int Find(const char* key) {
    for (int i = 0; i < kMsgCount; ++i)
        if (key && std::strcmp(kMsgs[i].name, key) == 0) return i;
    return -1;
}

// Drops a .dat ending in any letter case before adding ext: "x.DAT" gives "x.log", "x.txt" gives
// "x.txt.log".
std::string Derived(const std::string& path, const char* ext) {
    std::string p = path;
    if (p.size() >= 4) {
        std::string tail = p.substr(p.size() - 4);
        for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (tail == ".dat") p.resize(p.size() - 4);
    }
    return p + ext;
}

}  // namespace

// Fixed results: create returns context 1, the others return 0 without doing anything.
KV_EXPORT int32_t KV_Create(const char*, int32_t) { return 1; }
KV_EXPORT int32_t KV_Destroy(int32_t) { return 0; }
KV_EXPORT int32_t KV_Command(int32_t, int32_t) { return 0; }

KV_EXPORT const char* KV_TestFile(const char* path, int32_t language, int32_t, int32_t) {
    if (!gState) {
        gState = &gContext;
        gState->french = (language & 0xFF) != 'd';
    }
    State& s = *gState;
    for (auto& l : s.lines) l.clear();
    std::memset(s.hkst, 0, sizeof s.hkst);
    std::memset(s.mb, 0, sizeof s.mb);
    if (std::strstr(path, "slow")) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        s.failure = std::string("#E: Could not open data file '") + path + "'";
        return s.failure.c_str();
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // Strips CR so CR LF files read like LF files.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty() || lines[0].compare(0, 2, "MX") != 0) {
        s.failure = "#E: Data file does not begin with an MX line";
        return s.failure.c_str();
    }
    std::ostringstream log, rep;
    int group = 0, caseLine = 0, errors = 0, warnings = 0, hints = 0, mbCount = 0;
    // Field 1 of the first header goes into every log line.
    const std::string bur = Split(lines[0]).size() > 1 ? Split(lines[0])[1] : "";
    // Records the line, counts it per cost centre only inside a case (group above 0), appends a
    // log line and counts the type for the case summary.
    auto raise = [&](int msg, int lineNo) {
        s.lines[msg].push_back(lineNo);
        if (group > 0) {
            s.hkst[msg][0]++;
            s.hkst[msg][group]++;
        }
        log << lineNo << '|' << kMsgs[msg].name << '|' << kMsgs[msg].type << "|1|0|" << bur << "||||||"
            << (s.french ? kMsgs[msg].fr : kMsgs[msg].de) << "||\n";
        if (kMsgs[msg].type == 'E') ++errors;
        if (kMsgs[msg].type == 'W') ++warnings;
        if (kMsgs[msg].type == 'H') ++hints;
    };
    // Raises the summaries on the open case's MB line; e.g. one error and one hint give X0101,
    // X0103, X0104 and X0105. Summaries have type C, so they change no counter.
    auto finishCase = [&]() {
        if (!caseLine) return;
        if (errors) raise(4, caseLine);
        if (warnings) raise(5, caseLine);
        if (hints) raise(6, caseLine);
        if (errors || warnings) raise(7, caseLine);
        if (errors || warnings || hints) raise(8, caseLine);
        caseLine = 0;
    };
    bool firstSection = true;
    int mxLine = 0;
    // One [MX] section per header, with the cases counted since it.
    auto writeSection = [&]() {
        if (!mxLine) return;
        rep << "[MX]\nLineNumber=" << mxLine << "\nMX_MBCOUNT=" << mbCount << "\n";
        mbCount = 0;
        firstSection = false;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const int n = int(i) + 1;
        const std::string& l = lines[i];
        const std::vector<std::string> f = Split(l);
        // A header closes the open case and the previous section; group 0 keeps later messages out
        // of the per-centre counts.
        if (l.compare(0, 2, "MX") == 0) {
            finishCase();
            writeSection();
            mxLine = n;
            group = 0;
        } else if (l.compare(0, 2, "MB") == 0) {
            finishCase();
            // The MB line right after a header is no case: it is neither counted nor checked.
            if (i > 0 && lines[i - 1].compare(0, 2, "MX") == 0) continue;
            errors = warnings = hints = 0;
            caseLine = n;
            ++mbCount;
            group = 15;
            const std::string kst = f.size() > 23 ? f[23] : "";
            for (int c = 0; c < 14; ++c)
                if (kst == kCentres[c]) group = c + 1;
            const std::string cat = f.size() > 5 ? f[5] : "";
            // Field 5 picks the row: A is 2, B is 3, anything else 4.
            const int row = cat == "A" ? 2 : cat == "B" ? 3 : 4;
            s.mb[0][0]++;
            s.mb[0][group]++;
            s.mb[row][0]++;
            s.mb[row][group]++;
            if (f.size() > 10 && f[10].empty()) raise(0, n);
            if (f.size() > 12 && std::atoi(f[12].c_str()) > 100) raise(1, n);
            if (f.size() > 21 && f[21].empty()) raise(2, n);
        } else if (l.compare(0, 2, "MD") == 0) {
            // MD lines start no case; an MD error counts towards the open case's summaries.
            if (f.size() > 676 && f[676].empty()) raise(3, n);
        }
    }
    finishCase();
    writeSection();
    (void)firstSection;
    std::ofstream(Derived(path, ".log"), std::ios::binary) << log.str();
    std::ofstream(Derived(path, ".rep"), std::ios::binary) << rep.str();
    return nullptr;
}

// Writes a tab-separated list of messages raised at least once whose type letter is in letters,
// most lines first; a message goes before the first with fewer lines, so equal counts keep table
// order. Returns 0 in every case, writing nothing without a path or before a test.
KV_EXPORT int32_t KV_GetFileMsgList(const char* path, const char* letters) {
    if (!path || !*path || !gState) return 0;
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return 0;
    std::fputs("type\tcount\tgmsg\tmsg\ttext\n", out);
    std::vector<int> order;
    for (int i = 0; i < kMsgCount; ++i) {
        if (gState->lines[i].empty() || !std::strchr(letters, kMsgs[i].type)) continue;
        size_t at = order.size();
        for (size_t k = 0; k < order.size(); ++k)
            if (gState->lines[order[k]].size() < gState->lines[i].size()) {
                at = k;
                break;
            }
        order.insert(order.begin() + long(at), i);
    }
    for (int i : order)
        std::fprintf(out, "%c\t%i\t%.5s\t%s\t%s\n", kMsgs[i].type, int(gState->lines[i].size()), kMsgs[i].name,
                     kMsgs[i].name, gState->french ? kMsgs[i].fr : kMsgs[i].de);
    std::fclose(out);
    return 0;
}

// Copies the line numbers into lines when it is not null and returns their count, so a first call
// with null gives the buffer size needed.
KV_EXPORT int32_t KV_GetFileMsgData(int32_t* lines, const char* key) {
    const int m = Find(key);
    if (m < 0 || !gState) return 0;
    const auto& l = gState->lines[m];
    if (lines)
        for (size_t i = 0; i < l.size(); ++i) lines[i] = l[i];
    return int32_t(l.size());
}

// Column 0 counts all cases; columns outside 0 to 15 give 0.
KV_EXPORT int32_t KV_GetMsgHKSTCount(int32_t cc, const char* key) {
    const int m = Find(key);
    if (m < 0 || !gState || cc < 0 || cc > 15) return 0;
    return gState->hkst[m][cc];
}

KV_EXPORT int32_t KV_GetMBCount(int32_t row, int32_t col) {
    if (!gState || row < 0 || row > 4 || col < 0 || col > 15) return 0;
    return gState->mb[row][col];
}

// Knows only a few fixed keys: table 7 by column, and table 1 and table 4 for column -1; anything
// else returns a fixed text starting with "#". Language follows the last test, if any.
KV_EXPORT const char* KV_LookupField(int32_t table, const char* key, int32_t column) {
    static std::string result;
    const std::string k = key ? key : "";
    const bool french = gState && gState->french;
    if (table == 7 && k == "12345678") {
        switch (column) {
        case 3: return "Spital Seeland";
        case 4: return "Biel";
        case 5: return "Bahnhofstrasse 1";
        case 7: return "AG";
        case 10: return "371";
        case -1: return french ? "H\xF4pital du Seeland" : "Spital Seeland";
        default: return "";
        }
    }
    if (table == 1 && k == "K358" && column == -1)
        return french ? "Appendicite aigu\xEB" : "Akute Appendizitis, nicht n\xE4her bezeichnet";
    if (table == 4 && k == "3000" && column == -1) return "Bern";
    return "# ung\xFCltiger Wert";
}
