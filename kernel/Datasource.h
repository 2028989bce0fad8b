#pragma once
#include <memory>
#include <string>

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

    RecordMX* MX() const { return mx_.get(); }
    RecordMB* MB() const { return mb_.get(); }
    RecordMN* MN() const { return mn_.get(); }
    RecordMP* MP() const { return mp_.get(); }
    RecordMD* MD() const { return md_.get(); }
    RecordMK* MK() const { return mk_.get(); }

private:
    int ClassifyLine() const;
    int ParseRecord(Record& r);
    int RejectOrder(const char* type);
    void DescribeFields(char* text, std::size_t size, int languageIndex);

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
    std::unique_ptr<RecordMX> mx_;
    std::unique_ptr<RecordMB> mb_;
    std::unique_ptr<RecordMD> md_;
    std::unique_ptr<RecordMN> mn_;
    std::unique_ptr<RecordMP> mp_;
    std::unique_ptr<RecordMK> mk_;
    int mkVariant_;
    int correction_;
    FileContent data_;
    char* dataStart_ = nullptr;  // first byte to parse (after a skipped KX line)
    std::size_t dataSize_ = 0;   // bytes from dataStart_
    char* cursor_ = nullptr;
};

}  // namespace kv
