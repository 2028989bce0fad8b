#include "FileUtil.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

namespace kv {

bool ReadWholeFile(const char* path, std::size_t trailingZeros, FileContent& out) {
    out.data.reset();
    out.size = 0;
    if (!path) return false;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) size = 0;
    std::unique_ptr<char[]> data(new (std::nothrow) char[size + trailingZeros + 1]);
    if (!data) {
        std::fclose(f);
        return false;
    }
    std::size_t got = 0;
    while (got < size) {
        std::size_t n = std::fread(data.get() + got, 1, size - got, f);
        if (n == 0) break;
        got += n;
    }
    std::fclose(f);
    std::memset(data.get() + got, 0, trailingZeros + 1);
    out.data = std::move(data);
    out.size = got;
    return true;
}

}  // namespace kv
