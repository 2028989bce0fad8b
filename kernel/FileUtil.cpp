#include "FileUtil.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <thread>
#include <vector>

namespace kv {
namespace {

// The size of an open file, from the file itself: a name is never looked up a second time (on
// Windows a second lookup of a narrow name may convert it differently from the open). False
// when the handle is not a regular file.
bool RegularFileSize(std::FILE* f, std::uint64_t& size) {
#ifdef _WIN32
    struct _stat64 st;
    if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return false;
#else
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) return false;
#endif
    if (st.st_size < 0) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

// One read call takes at most this many bytes: the C runtimes of some systems fail on larger
// counts.
constexpr std::size_t kReadChunk = std::size_t{1} << 30;

// A file is read in pieces at once only where each piece has at least this many bytes.
constexpr std::uint64_t kReadPieceMinimum = std::uint64_t{32} << 20;

bool SeekTo(std::FILE* f, std::uint64_t offset) {
#ifdef _WIN32
    return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// Reads n bytes from offset on into data; true when all of them came.
bool ReadRange(std::FILE* f, std::uint64_t offset, char* data, std::size_t n) {
    if (!SeekTo(f, offset)) return false;
    std::size_t got = 0;
    while (got < n) {
        const std::size_t r = std::fread(data + got, 1, n - got < kReadChunk ? n - got : kReadChunk, f);
        if (r == 0) break;
        got += r;
    }
    return got == n;
}

// A piece of the file read by a thread of its own, through its own handle of the same file.
struct ReadPiece {
    std::uint64_t offset = 0;
    std::size_t size = 0;
    bool done = false;
};

void ReadPieceAlone(const char* path, std::uint64_t fileSize, char* data, ReadPiece& piece) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return;
    std::uint64_t size = 0;
    piece.done = RegularFileSize(f, size) && size == fileSize &&
                 ReadRange(f, piece.offset, data + piece.offset, piece.size);
    std::fclose(f);
}

// Reads want bytes of f (opened as path) into data: the first piece through f on this thread,
// every further piece on a thread of its own; a piece that fails there is read through f.
bool ReadPieces(std::FILE* f, const char* path, char* data, std::size_t want, int readers) {
    const std::uint64_t most = want / kReadPieceMinimum;
    const std::size_t count = static_cast<std::size_t>(std::max<std::uint64_t>(1, std::min<std::uint64_t>(
        static_cast<std::uint64_t>(readers > 1 ? readers : 1), most)));
    std::vector<ReadPiece> pieces(count);
    for (std::size_t k = 0; k < count; ++k) {
        pieces[k].offset = static_cast<std::uint64_t>(want) * k / count;
        pieces[k].size = static_cast<std::size_t>(static_cast<std::uint64_t>(want) * (k + 1) / count - pieces[k].offset);
    }
    std::vector<std::thread> threads;
    try {
        for (std::size_t k = 1; k < count; ++k)
            threads.emplace_back(ReadPieceAlone, path, static_cast<std::uint64_t>(want), data, std::ref(pieces[k]));
    } catch (...) {
        // No more threads: the pieces without one are read below.
    }
    pieces[0].done = ReadRange(f, 0, data, pieces[0].size);
    for (std::thread& t : threads) t.join();
    for (ReadPiece& piece : pieces)
        if (!piece.done) piece.done = ReadRange(f, piece.offset, data + piece.offset, piece.size);
    return std::all_of(pieces.begin(), pieces.end(), [](const ReadPiece& piece) { return piece.done; });
}

}  // namespace

bool ReadWholeFile(const char* path, std::size_t trailingZeros, FileContent& out, int readers) {
    out = FileContent{};
    out.failure = ReadFailure::NotOpened;
    if (!path) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::uint64_t size = 0;
    if (!RegularFileSize(f, size)) {
        std::fclose(f);
        return false;
    }
    out.fileSize = size;
    // The size in memory: the content, the zero bytes and one more.
    const std::size_t extra = trailingZeros + 1;
    std::unique_ptr<char[]> data;
    if (size <= std::numeric_limits<std::size_t>::max() - extra)
        data.reset(new (std::nothrow) char[static_cast<std::size_t>(size) + extra]);
    if (!data) {
        std::fclose(f);
        out.failure = ReadFailure::NoMemory;
        return false;
    }
    const auto want = static_cast<std::size_t>(size);
    const bool complete = ReadPieces(f, path, data.get(), want, readers);
    std::fclose(f);
    if (!complete) {
        out.failure = ReadFailure::NotReadable;
        return false;
    }
    std::memset(data.get() + want, 0, extra);
    out.data = std::move(data);
    out.size = want;
    out.failure = ReadFailure::None;
    return true;
}

}  // namespace kv
