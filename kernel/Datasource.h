#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileUtil.h"
#include "LookupFile.h"
#include "MessageHandler.h"
#include "Profile.h"

namespace kv {

class Record;
class RecordMX;
class RecordMB;
class RecordMN;
class RecordMP;
class RecordMD;
class RecordMK;

// Line classes of the loader beyond the record kinds 1 to 6.
inline constexpr int kEmptyLine = 98;
inline constexpr int kUnknownLine = 99;

// The six record objects of one walk over delivery lines, linked to each other as the case and
// delivery rules expect. The context owns one set; each worker of a parallel check its own.
struct RecordSet {
    RecordSet(int correction, const EngineProfile& profile, int mkVariant);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    std::unique_ptr<RecordMX> mx;
    std::unique_ptr<RecordMB> mb;
    std::unique_ptr<RecordMD> md;
    std::unique_ptr<RecordMN> mn;
    std::unique_ptr<RecordMP> mp;
    std::unique_ptr<RecordMK> mk;
};

// Walks delivery lines with one record set: classifies each line, enforces the record order,
// splits the line in place and hands it to its record. The context walks a whole file with it;
// a worker of a parallel check walks one chunk. A walker that keeps its panics reports a
// failure in panicText instead of the engine status (which only one thread may touch).
class LineWalker {
public:
    LineWalker(RecordSet& records, MessageHandler* handler, LookupFile* lookup, int mkVariant, bool keepPanics);

    // Walks the lines from cursor while the cursor lies before limit (the data's end is followed
    // by two zero bytes). Returns 1 when the last line was a header line, else the last record's
    // status: 0, or -1 after a panic.
    int Walk(char* limit);
    bool Failed() const;

    char* cursor = nullptr;
    int lineNumber = 0;
    int ordinal = 0;
    bool panicked = false;
    std::string panicText;
    // Called after each header line has been checked.
    std::function<void()> afterHeaderLine;

private:
    int ParseRecord(Record& r, char* readEnd);
    int RejectOrder(const char* type);
    void Panic(const char* format, ...) __attribute__((format(printf, 2, 3)));

    RecordSet& records_;
    MessageHandler* handler_;
    LookupFile* lookup_;
    int mkVariant_;
    bool keepPanics_;
};

// How a check uses the cores: the number of threads, and the least number of bytes of a chunk
// of cases that a thread checks at a time (a file of fewer than two chunks stays on one thread).
struct Threading {
    int threads = 1;
    std::size_t chunkMinimum = std::size_t{1} << 20;
};
// The machine's threads, or the number in the environment variable KV5_THREADS.
Threading DefaultThreading();

// The engine context: everything one check needs. Both front ends drive a check through it:
// construct, LoadParameters, (LoadFieldDefinitions), then LoadDataFile and TestAll per file.
// Every step leaves a failure as a panic in the engine status; callers test it after each step.
class Datasource {
public:
    // language: 'd' German, any other code French. mkVariant 1 automatic, 2 MK-LU, 3 MK-GR.
    Datasource(const EngineProfile& profile, const char* folder, const char* dataFile, char language,
               int mkVariant, int correction);
    ~Datasource();
    Datasource(const Datasource&) = delete;
    Datasource& operator=(const Datasource&) = delete;

    // Loads the nine lookup files and the domain keys. Returns 1, or 0 after a panic.
    int LoadParameters(int languageIndex);
    // Reads folder + fileName (no separator inserted) and describes the record fields.
    int LoadFieldDefinitions(int languageIndex, const char* fileName, const char* folder);
    int LoadDataFile(const char* path);
    // Checks the loaded file: 0 done, 1 when the last line was a header line, -1 after a panic.
    int TestAll();

    MessageHandler* Handler() const { return active_; }
    LookupFile* Lookup() const { return lookup_.get(); }
    int CurrentLine() const { return lineNumber_; }
    const std::string& ParameterFolder() const { return folder_; }
    const std::string& DataPath() const { return dataPath_; }
    std::size_t DataSize() const { return dataSize_; }
    // The size of the data file last opened, also when it could not be loaded.
    std::uint64_t DataFileSize() const { return data_.fileSize; }
    // Frees the loaded data file; TestAll then finds no delivery until the next LoadDataFile.
    void ReleaseData();
    const EngineProfile& Profile() const { return profile_; }
    // The statistics file written at the end of each delivery; empty for none.
    void SetStatisticsPath(const std::string& path);
    // Threads and chunk size of the coming checks; the outputs are the same for every setting.
    void SetThreading(const Threading& threading) { threading_ = threading; }
    const Threading& GetThreading() const { return threading_; }

    RecordMX* MX() const { return records_ ? records_->mx.get() : nullptr; }
    RecordMB* MB() const { return records_ ? records_->mb.get() : nullptr; }
    RecordMN* MN() const { return records_ ? records_->mn.get() : nullptr; }
    RecordMP* MP() const { return records_ ? records_->mp.get() : nullptr; }
    RecordMD* MD() const { return records_ ? records_->md.get() : nullptr; }
    RecordMK* MK() const { return records_ ? records_->mk.get() : nullptr; }

private:
    void DescribeFields(char* text, std::size_t size, int languageIndex);
    // Checks the file in chunks on several threads; returns -2 when it is too small for that.
    int TestAllInParallel();

    const EngineProfile& profile_;
    std::string dataPath_;
    int ordinal_ = 0;
    char language_;
    FileContent fieldDefinitions_;
    std::string folder_;
    std::string messagePath_;
    int lineNumber_ = 0;
    std::unique_ptr<LookupFile> lookup_;
    MessageHandler* active_ = nullptr;
    std::unique_ptr<MessageHandler> german_;
    std::unique_ptr<MessageHandler> french_;
    std::unique_ptr<RecordSet> records_;
    RecordMX* mx_ = nullptr;
    RecordMB* mb_ = nullptr;
    int mkVariant_;
    Threading threading_ = DefaultThreading();
    int correction_;
    FileContent data_;
    char* dataStart_ = nullptr;  // first byte to parse (after a skipped KX line)
    std::size_t dataSize_ = 0;   // bytes from dataStart_
    char* cursor_ = nullptr;
    // The header fields of a delivery that a worker of a parallel check read, as the context's
    // header record shows them until the next check.
    std::vector<std::string> heldHeader_;
};

// The line class of the line that starts at c: a record kind, kEmptyLine or kUnknownLine.
int ClassifyLine(const char* c);

}  // namespace kv
