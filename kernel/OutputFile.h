#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kv {

// Whether this build can start threads: the browser build without thread support cannot, and
// there a check runs on one thread and keeps its log in memory until the end.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

// Whether the log is streamed to its file while the check runs.
inline constexpr bool kStreamedOutput = kThreadsAvailable;

// An output file written while the check runs: text goes into a few fixed blocks, a writer
// thread writes each full block to disk, and the producer waits only when every block is full.
// The file is written under a temporary name in the same folder and gets its own name only in
// Commit, so a run that stops half-way, or a disk that fills up, never leaves a file that looks
// complete; an earlier file of the same name stays as it was until then.
class OutputFile {
public:
    explicit OutputFile(std::size_t blockSize = std::size_t{1} << 20, int blocks = 8);
    ~OutputFile();  // abandons a file not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Creates the temporary file next to path and starts the writer. False when it cannot be
    // created; nothing is written then.
    bool Open(const std::string& path);
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }

    // Room for n bytes, counted as written; the caller fills all of them before the next call.
    char* Reserve(std::size_t n);
    void Append(const char* data, std::size_t n);
    // Takes size bytes of the caller's as the next bytes of the file, without copying them;
    // waits while the writer has much of such text still to write.
    void AppendBlock(std::unique_ptr<char[]> data, std::size_t size);

    // Writes what is left, closes the file and gives it its name (replacing an older file).
    // False when anything could not be written: the temporary file is removed, path untouched.
    bool Commit();
    // Stops writing and removes the temporary file.
    void Abandon();

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
        bool given = false;  // a block of the caller's: dropped once written
    };

    Block TakeFreeBlock(std::size_t atLeast);
    void HandOver();  // the current block to the writer
    void WriterLoop();
    bool Stop();  // ends the writer and closes the file; false after any write error

    const std::size_t blockSize_;
    const int blockCount_;
    std::FILE* file_ = nullptr;
    std::string path_;
    std::string temporary_;
    Block current_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> full_;   // written by the writer in this order
    std::vector<Block> free_;  // blocks back from the writer
    int blocksMade_ = 0;
    std::size_t givenQueued_ = 0;  // bytes of given blocks not yet written
    bool closing_ = false;
    bool failed_ = false;
    std::thread writer_;
};

}  // namespace kv
