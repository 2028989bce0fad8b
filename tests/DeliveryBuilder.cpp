/*
 * Builds test deliveries in memory as lines of fields, turns them into the pipe-separated text the
 * engine reads, writes parameter folders, and runs the engine in-process on a temporary copy.
 * DeliveryFile numbers its lines from 1 and remembers each MX line, so that Text can fill in the
 * automatic line count. RunCheck writes the text to a temporary folder, builds a kv::Datasource,
 * loads the parameters and runs TestAll. It then parses the message log into Raised entries and
 * reads back the corrected and statistics files. The engine status is reset before and after each
 * check, so a panic does not carry into the next check.
 */
#include "DeliveryBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "Datasource.h"
#include "Logger.h"

namespace kvtest {

DataLine& DataLine::Set(int pos, const std::string& value) {
    // A position past the end grows the line with empty fields: Set(10, ...) on a 5-field line
    // gives 11 fields, with fields 5 to 9 empty.
    if (pos < 0) throw std::out_of_range("negative field position");
    if (pos >= FieldCount()) fields.resize(static_cast<std::size_t>(pos) + 1);
    fields[static_cast<std::size_t>(pos)] = value;
    return *this;
}

DataLine& DataLine::Set(FieldChanges changes) {
    for (const auto& [pos, value] : changes) Set(pos, value);
    return *this;
}

// Unlike Set, Get never grows the line; a position out of range throws std::out_of_range.
const std::string& DataLine::Get(int pos) const { return fields.at(static_cast<std::size_t>(pos)); }

std::string DataLine::Text() const {
    std::string text;
    // Every field, the last one included, is followed by "|": {"MB", "1"} gives "MB|1|", and then
    // the tail.
    for (const std::string& f : fields) text += f + "|";
    return text + tail;
}

DataLine RecordLine(const std::string& type, int fieldCount) {
    DataLine line(std::vector<std::string>(static_cast<std::size_t>(fieldCount)));
    line.fields[0] = type;
    return line;
}

DataLine DefaultHeader() {
    return DataLine({"MX", "12345678", "KV", "20170115", "1", "20160101", "20161231", kAutoLineCount,
                     std::string(256, 'A')});
}

DataLine LeadingLine(int mbFields) { return RecordLine("MB", mbFields).Set(4, "0123456789ABCDEF"); }

int DiagnosisField(int n) { return 29 + n; }
// The main treatment is field 39 in the 50-field layout and 59 otherwise. Further treatments skip
// the main treatment start: with 90 fields, n = 1 gives 59 + 1 + 1 = 61.
int TreatmentField(int n, int mbFields) {
    int main = mbFields == 50 ? 39 : 59;
    return n == 0 ? main : main + 1 + n;
}
int MainTreatmentStartField(int mbFields) { return mbFields == 50 ? 40 : 60; }

DataLine DefaultCase(int mbFields) {
    DataLine line = RecordLine("MB", mbFields);
    line.Set({
        {1, "12345678"},           // institution, as in the MX line
        {2, "01"},                 // site
        {3, "BE"},                 // canton
        {4, "1A2B3C4D5E6F7081"},   // linkage code
        {5, "A"},                  // category
        {6, "0"}, {7, "0"}, {8, "0"}, {9, "0"},  // no supplementary lines
        {10, "1"},                 // sex
        {11, "19700315"},          // birth date
        {12, "45"},                // age at admission
        {13, kDefaultResidence},   // residence (PLZ)
        {14, kDefaultNationality}, // nationality
        {15, "2016030108"},        // admission
        {16, "1"},                 // place before admission
        {17, "2"},                 // admission type
        {18, "1"},                 // referring instance
        {19, "2"},                 // treatment type: semi-inpatient
        {20, "1"},                 // class
        {21, "0"},                 // intensive-care hours
        {22, "0"},                 // leave hours
        {23, "M500"},              // main cost centre
        {24, "1"},                 // main payer
        {25, "2016031010"},        // discharge
        {26, "1"},                 // discharge decision
        {27, "1"},                 // place after discharge
        {28, "1"},                 // treatment after discharge
    });
    // The main diagnosis is field 29 in both layouts.
    line.Set(DiagnosisField(0), kDefaultDiagnosis);
    line.Set(TreatmentField(0, mbFields), kDefaultTreatment);
    line.Set(MainTreatmentStartField(mbFields), "2016030110");
    return line;
}

DeliveryFile::DeliveryFile(int mbFields, bool empty) : mbFields_(mbFields) {
    if (!empty) StartDelivery();
}

DataLine& DeliveryFile::StartDelivery() {
    // The leading line always follows its MX line directly; Leading relies on this.
    DataLine& header = Add(DefaultHeader());
    headers_.push_back(header.number);
    Add(LeadingLine(mbFields_));
    return Line(headers_.back());
}

DataLine& DeliveryFile::Header(int k) {
    if (headers_.empty()) throw std::logic_error("no delivery started");
    // A negative k means the last delivery; a k past the end throws std::out_of_range.
    int index = k < 0 ? static_cast<int>(headers_.size()) - 1 : k;
    return Line(headers_.at(static_cast<std::size_t>(index)));
}

DataLine& DeliveryFile::Leading(int k) { return Line(Header(k).number + 1); }

DataLine& DeliveryFile::AddCase(FieldChanges changes) { return Add(DefaultCase(mbFields_).Set(changes)); }

DataLine& DeliveryFile::Add(DataLine line) {
    // Numbers start at 1, which matches Line's index of number - 1.
    line.number = LineCount() + 1;
    lines_.push_back(std::move(line));
    return lines_.back();
}

DataLine& DeliveryFile::Line(int number) { return lines_.at(static_cast<std::size_t>(number - 1)); }

std::string DeliveryFile::Text(bool crlf) const {
    std::string text;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The line is copied, so filling in the count leaves the stored marker in place and each
        // call to Text counts again.
        DataLine line = lines_[i];
        if (line.FieldCount() > 7 && line.fields[0] == "MX" && line.fields[7] == kAutoLineCount) {
            std::size_t end = i + 1;
            while (end < lines_.size() && lines_[end].fields.at(0) != "MX") ++end;
            line.fields[7] = std::to_string(end - i);
        }
        text += line.Text();
        // With crlf false, the lines are joined with no separator at all.
        if (crlf) text += "\r\n";
    }
    return text;
}

namespace {

std::string TableText(const std::vector<std::string>& rows) {
    std::vector<std::string> sorted = rows;
    // The sort key is the text before the first tab, or the whole row if there is none. std::sort
    // is not stable, so rows with equal keys can come out in any order.
    auto key = [](const std::string& row) { return row.substr(0, row.find('\t')); };
    std::sort(sorted.begin(), sorted.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
    std::string text = "key\tcolumn\n";
    for (const std::string& row : sorted) text += row + "\n";
    return text;
}

}  // namespace

// The rows as the sample release has them: ICD and CHOP with their validity years and types.
ReleaseTables DefaultTables() {
    return {
        {"icd.ix5", {std::string(kDefaultDiagnosis) +
                     "\tF32.2\t1\t\t\t\t0\t1\t2008\t9999\t2008\t9999\t05\t\t0\t0\tSchwere depressive Episode\t"
                     "Episode depressif severe"}},
        {"chop.ix5", {std::string(kDefaultTreatment) +
                      "\t94.38\t1\t\t\t\t2008\t9999\t2008\t9999\t94\t16\t0\t0\tSupportive verbale Psychotherapie\t"
                      "Psychotherapie verbale de soutien"}},
        {"plz.ix5", {std::string(kDefaultResidence) + "\tBE\tBern\tBerne\tBE01\t351"}},
        {"natio.ix5", {std::string(kDefaultNationality) + "\tSchweiz\tSuisse\tCH\tEUR"}},
    };
}

char TestMessageType(int n) {
    // Gives the type letter by number range: 130 gives 'C', 454 gives 'S' and 457 gives 'E'.
    if ((n >= 128 && n <= 153) || (n >= 448 && n <= 452) || (n >= 462 && n <= 466) || (n >= 3225 && n <= 3530) ||
        (n >= 3582 && n <= 3782))
        return 'C';
    if (n >= 453 && n <= 456) return 'S';
    return 'E';
}

void WriteTestRelease(const std::string& folder, const ReleaseTables& tables) {
    // Both message files cover the same 4736 numbers with the same type letters.
    WriteFile(folder + "message_d.txt", MessageFileText(4736, TestMessageType));
    WriteFile(folder + "message_f.txt", MessageFileText(4736, TestMessageType, "fr "));
    // All nine lookup files are written; a file with no rows gets only the header line, and table
    // names outside this list are not written.
    for (const char* name : {"chop", "icd", "lregio", "natio", "plz", "regio", "wregio", "bur", "vsnr"}) {
        std::string file = std::string(name) + ".ix5";
        auto it = tables.find(file);
        WriteIx5(folder + file, TableText(it == tables.end() ? std::vector<std::string>{} : it->second));
    }
    // The domain-key file has a header and no domains.
    WriteIx5(folder + "domainkey.ix5", "domain\tkey_de\tkey_fr\n");
}

const std::string& TestRelease() {
    // dir is declared first, so it exists before the lambda writes into it. Both statics are set
    // up once, on the first call.
    static TempDir dir;
    static const std::string folder = [] {
        WriteTestRelease(dir.folder());
        return dir.folder();
    }();
    return folder;
}

std::string SampleRelease() {
    // KV5_DIST_DIR is fixed at build time. If any of the twelve files is missing, the result is
    // "".
    std::string folder = std::string(KV5_DIST_DIR) + "/";
    for (const char* name : {"message_d.txt", "message_f.txt", "chop.ix5", "icd.ix5", "lregio.ix5", "natio.ix5",
                             "plz.ix5", "regio.ix5", "wregio.ix5", "bur.ix5", "vsnr.ix5", "domainkey.ix5"})
        if (!fs::exists(folder + name)) return "";
    return folder;
}

std::vector<int> CheckResult::Numbers(int line) const {
    std::vector<int> out;
    for (const Raised& r : raised)
        if (r.line == line) out.push_back(r.number);
    return out;
}

std::vector<int> CheckResult::Findings(int line) const {
    std::vector<int> out;
    for (const Raised& r : raised)
        if (r.line == line && r.type != 'C') out.push_back(r.number);
    return out;
}

std::vector<std::string> CheckResult::Names(int line) const {
    std::vector<std::string> out;
    for (const Raised& r : raised)
        if (r.line == line) out.push_back(r.name);
    return out;
}

int CheckResult::Count(int number) const {
    return static_cast<int>(std::count_if(raised.begin(), raised.end(), [&](const Raised& r) { return r.number == number; }));
}

std::vector<std::string> CheckResult::CorrectedLines() const {
    std::vector<std::string> lines;
    // Splits on "\n" and drops one trailing "\r" from each line.
    for (const std::string& l : SplitLines(corrected, '\n')) lines.push_back(!l.empty() && l.back() == '\r' ? l.substr(0, l.size() - 1) : l);
    return lines;
}

CheckResult RunCheck(const std::string& data, const CheckOptions& options,
                     const std::function<void(kv::Datasource&)>& inspect) {
    TempDir dir;
    const std::string path = dir.file(options.fileName);
    WriteFile(path, data);
    // Dropping the last four characters (".dat" by default) gives the base name for ".rep" and
    // "_corr.dat".
    const std::string base = path.size() >= 4 ? path.substr(0, path.size() - 4) : path;
    const std::string folder = options.folder.empty() ? TestRelease() : options.folder;

    // The log is silenced and the status reset, so an earlier panic cannot make this check look
    // failed.
    kv::SetLogSink(kv::SilentSink);
    kv::ResetStatus();
    CheckResult result;
    // Only a panic status counts as failure; it sets status to -1 and keeps the status text.
    auto failed = [&] {
        if (kv::GetStatus() != kv::kStatusPanic) return false;
        result.status = -1;
        result.panic = kv::GetStatusText();
        return true;
    };
    {
        kv::Datasource context(*options.profile, folder.c_str(), path.c_str(), options.language, options.mkVariant,
                               options.correction ? 1 : 0);
        if (failed()) return result;
        // 'd' selects German (0); any other language letter selects French (1).
        context.LoadParameters(options.language == 'd' ? 0 : 1);
        if (failed()) return result;
        kv::MessageHandler& handler = *context.Handler();
        // Extended log columns only come with the library profile; rows with fewer than five
        // columns are skipped below, since column 4 is read as the ordinal.
        handler.extended = options.profile == &kv::kLibraryProfile ? 1 : 0;
        if (options.statistics) context.SetStatisticsPath(base + ".rep");
        result.status = context.TestAll();
        // A panic during TestAll is recorded, but the log and the totals are still collected.
        failed();

        // The buffer leaves room for the NUL that CopyOut may write, then is cut back to Total().
        std::string log(handler.Log().Total() + 1, '\0');
        handler.Log().CopyOut(log.data());
        log.resize(handler.Log().Total());
        result.log = log;
        for (const auto& row : LogRows(log)) {
            if (row.size() < 5) continue;
            Raised r;
            r.line = std::stoi(row[0]);
            r.name = row[1];
            // A name such as "#43" gives the number 43; any other name is looked up in the
            // handler's message list.
            r.number = r.name.rfind('#', 0) == 0 ? std::stoi(r.name.substr(1)) : handler.FindMsg(r.name.c_str());
            r.type = row[2].empty() ? 0 : row[2][0];
            r.ordinal = std::stoi(row[4]);
            result.raised.push_back(r);
        }
        result.totals = handler.Totals();
        if (inspect) inspect(context);
    }
    // The files are read after the context's block has closed; the corrected file counts as
    // written only if it exists.
    if (fs::exists(base + "_corr.dat")) {
        result.correctedWritten = true;
        result.corrected = ReadFile(base + "_corr.dat");
    }
    if (fs::exists(base + ".rep")) result.statistics = ReadFile(base + ".rep");
    kv::ResetStatus();
    return result;
}

CheckResult RunCheck(const DeliveryFile& file, const CheckOptions& options,
                     const std::function<void(kv::Datasource&)>& inspect) {
    // Serializes with CR LF line ends before checking.
    return RunCheck(file.Text(), options, inspect);
}

}  // namespace kvtest
