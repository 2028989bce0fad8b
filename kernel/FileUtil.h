#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// The engine's one platform module: whole-file reading and the path separators of the system.
namespace kv {

// Why a file could not be read whole.
enum class ReadFailure {
    None,
    NotOpened,    // missing, not a regular file, or no access
    NoMemory,     // the file does not fit into the memory of the process
    NotReadable,  // opened, but reading stopped before the end
};

// A whole file read into one buffer, followed by zero bytes.
struct FileContent {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;          // bytes read, without the trailing zero bytes
    ReadFailure failure = ReadFailure::None;
    std::uint64_t fileSize = 0;    // the size of the open file, also when it could not be read
};

// Reads path into out with trailingZeros zero bytes after the content. The size is taken from
// the open file (64-bit, also in a 32-bit process). Returns false when the file cannot be opened,
// is not a regular file, does not fit into memory or cannot be read to its end; out then holds
// no data, and out.failure says why. A large file is read in up to `readers` pieces at once,
// each through a handle of its own (a piece that cannot be read so is read through the first).
bool ReadWholeFile(const char* path, std::size_t trailingZeros, FileContent& out, int readers = 1);

// True for a character that ends a folder in a path: "/" everywhere; on Windows also "\" and
// the ":" of a drive ("C:" names the current folder of drive C).
constexpr bool IsPathSeparator(char c) {
#ifdef _WIN32
    return c == '/' || c == '\\' || c == ':';
#else
    return c == '/';
#endif
}

}  // namespace kv
