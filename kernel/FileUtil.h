#pragma once
#include <cstddef>
#include <memory>

namespace kv {

// A whole file read with one read into one buffer, followed by zero bytes.
struct FileContent {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;  // bytes read, without the trailing zero bytes
};

// Reads path into out with trailingZeros zero bytes after the content. Returns false when the
// file cannot be opened or is not a regular readable file; out is then left empty.
bool ReadWholeFile(const char* path, std::size_t trailingZeros, FileContent& out);

}  // namespace kv
