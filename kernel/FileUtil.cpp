#include "FileUtil.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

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

}  // namespace

bool ReadWholeFile(const char* path, std::size_t trailingZeros, FileContent& out) {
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
    std::size_t got = 0;
    while (got < want) {
        std::size_t n = std::fread(data.get() + got, 1, want - got < kReadChunk ? want - got : kReadChunk, f);
        if (n == 0) break;
        got += n;
    }
    std::fclose(f);
    if (got != want) {
        out.failure = ReadFailure::NotReadable;
        return false;
    }
    std::memset(data.get() + got, 0, extra);
    out.data = std::move(data);
    out.size = got;
    out.failure = ReadFailure::None;
    return true;
}

}  // namespace kv
