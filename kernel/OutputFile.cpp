#include "OutputFile.h"

#include <cstring>

namespace kv {

OutputFile::OutputFile(std::size_t blockSize, int blocks)
    : blockSize_(blockSize > 0 ? blockSize : 1), blockCount_(blocks > 1 ? blocks : 2) {}

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path) {
    Abandon();
    if (!kStreamedOutput) return false;
    path_ = path;
    temporary_ = path + ".kv5tmp";
    file_ = std::fopen(temporary_.c_str(), "wb");
    if (!file_) return false;
    std::setvbuf(file_, nullptr, _IONBF, 0);  // the blocks are the buffer
    closing_ = failed_ = false;
    current_ = TakeFreeBlock(blockSize_);
    writer_ = std::thread(&OutputFile::WriterLoop, this);
    return true;
}

// A block from the writer's returns, or a new one while fewer than blockCount_ exist; else
// waits until the writer gives one back.
OutputFile::Block OutputFile::TakeFreeBlock(std::size_t atLeast) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        for (std::size_t i = 0; i < free_.size(); ++i) {
            if (free_[i].capacity < atLeast) continue;
            Block b = std::move(free_[i]);
            free_.erase(free_.begin() + static_cast<std::ptrdiff_t>(i));
            b.used = 0;
            return b;
        }
        if (blocksMade_ < blockCount_ || atLeast > blockSize_) {
            if (!free_.empty()) free_.pop_back();  // a smaller block gives way to a larger one
            else ++blocksMade_;
            Block b;
            b.capacity = atLeast > blockSize_ ? atLeast : blockSize_;
            b.data = std::make_unique<char[]>(b.capacity);
            return b;
        }
        changed_.wait(lock, [this] { return !free_.empty(); });
    }
}

void OutputFile::HandOver() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        full_.push_back(std::move(current_));
    }
    changed_.notify_all();
}

char* OutputFile::Reserve(std::size_t n) {
    if (current_.capacity - current_.used < n) {
        if (current_.used > 0) HandOver();
        current_ = TakeFreeBlock(n);
    }
    char* p = current_.data.get() + current_.used;
    current_.used += n;
    return p;
}

void OutputFile::Append(const char* data, std::size_t n) {
    while (n > 0) {
        std::size_t room = current_.capacity - current_.used;
        if (room == 0) {
            HandOver();
            current_ = TakeFreeBlock(blockSize_);
            continue;
        }
        std::size_t k = n < room ? n : room;
        std::memcpy(current_.data.get() + current_.used, data, k);
        current_.used += k;
        data += k;
        n -= k;
    }
}

void OutputFile::AppendBlock(std::unique_ptr<char[]> data, std::size_t size) {
    if (size == 0) return;
    if (current_.used > 0) {
        HandOver();
        current_ = TakeFreeBlock(blockSize_);
    }
    Block b;
    b.data = std::move(data);
    b.capacity = b.used = size;
    b.given = true;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // As much given text as the writer's own blocks hold may wait for the disk.
        const std::size_t limit = blockSize_ * static_cast<std::size_t>(blockCount_);
        changed_.wait(lock, [&] { return givenQueued_ < limit; });
        givenQueued_ += size;
        full_.push_back(std::move(b));
    }
    changed_.notify_all();
}

void OutputFile::WriterLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return !full_.empty() || closing_; });
        if (full_.empty()) return;
        Block b = std::move(full_.front());
        full_.pop_front();
        const bool skip = failed_;
        lock.unlock();
        const bool ok = skip || std::fwrite(b.data.get(), 1, b.used, file_) == b.used;
        lock.lock();
        if (!ok) failed_ = true;
        if (b.given) {
            givenQueued_ -= b.used;
        } else {
            b.used = 0;
            free_.push_back(std::move(b));
        }
        changed_.notify_all();
    }
}

bool OutputFile::Stop() {
    if (!file_) return false;
    if (current_.used > 0) HandOver();
    current_ = Block{};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    writer_.join();
    bool ok = !failed_;
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    full_.clear();
    free_.clear();
    blocksMade_ = 0;
    givenQueued_ = 0;
    return ok;
}

bool OutputFile::Commit() {
    if (!Stop()) {
        std::remove(temporary_.c_str());
        return false;
    }
    // The names go to the C library as they are, as for every other file the engine opens
    // (on Windows in the ANSI code page, which std::filesystem would read as UTF-8).
    bool renamed = std::rename(temporary_.c_str(), path_.c_str()) == 0;
#if defined(_WIN32)
    // Windows does not rename onto an existing file: the older file gives way first (remove
    // deletes a file only, never a folder of that name).
    if (!renamed && std::remove(path_.c_str()) == 0) renamed = std::rename(temporary_.c_str(), path_.c_str()) == 0;
#endif
    if (!renamed) {
        std::remove(temporary_.c_str());
        return false;
    }
    return true;
}

void OutputFile::Abandon() {
    if (!file_) return;
    Stop();
    std::remove(temporary_.c_str());
}

}  // namespace kv
