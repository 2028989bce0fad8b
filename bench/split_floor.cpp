// kv5-split: the splitting floor of the benchmark. Reads a delivery file with one read into one
// buffer and splits it in place at "|" and CR LF, line by line, keeping a pointer to each field,
// the way the engine's loader walks a file (the same scan), and does nothing else. A check
// cannot be faster. With BYTES and OUT it then writes BYTES bytes to OUT in blocks of a megabyte
// (the I/O floor of a check whose log has that size).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: kv5-split FILE [BYTES OUT]\n");
        return 2;
    }
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(argv[1], ec);
    std::FILE* f = ec ? nullptr : std::fopen(argv[1], "rb");
    if (!f) {
        std::fprintf(stderr, "kv5-split: cannot read %s\n", argv[1]);
        return 2;
    }
    std::unique_ptr<char[]> data(new char[size + 2]);
    std::size_t got = 0;
    while (got < size) {
        std::size_t n = std::fread(data.get() + got, 1, size - got, f);
        if (n == 0) break;
        got += n;
    }
    std::fclose(f);
    data[got] = data[got + 1] = '\0';

    // The widest record (MD) has 696 fields.
    static const char* fields[1024];
    const int limit = 1024;
    long long lines = 0, separators = 0;
    unsigned checksum = 0;
    bool fieldEnd[256] = {};
    fieldEnd[static_cast<unsigned char>('|')] = fieldEnd[static_cast<unsigned char>('\r')] = fieldEnd[0] = true;
    char* const start = data.get();
    char* const end = start + got;
    char* p = start;
    while (static_cast<long long>(p - start) < static_cast<long long>(got) - 1) {
        if (*p == '\0') break;  // a zero byte ends the walk, as it ends the engine's run
        fields[0] = p;
        int i = 0;
        for (;;) {
            // Runs of empty fields eight at a time, then byte by byte to the next field end.
            while (i + 8 < limit && end - p >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p, 8);
                if (word != 0x7C7C7C7C7C7C7C7Cull) break;
                std::memset(p, 0, 8);
                for (int k = 1; k <= 8; ++k) fields[i + k] = p + k;
                i += 8;
                p += 8;
            }
            while (!fieldEnd[static_cast<unsigned char>(*p)]) ++p;
            if (*p == '|') {
                *p++ = '\0';
                ++i;
                if (i < limit) fields[i] = p;
                continue;
            }
            if (*p == '\r') {
                p[0] = '\0';
                p[1] = '\0';
                p += 2;
            }
            break;
        }
        ++lines;
        separators += i;
        checksum += static_cast<unsigned char>(fields[i < limit ? i / 2 : 0][0]);
    }
    std::printf("%lld lines, %lld separators, %u\n", lines, separators, checksum);
    if (argc == 4) {
        unsigned long long remaining = std::strtoull(argv[2], nullptr, 10);
        std::FILE* out = std::fopen(argv[3], "wb");
        if (!out) {
            std::fprintf(stderr, "kv5-split: cannot write %s\n", argv[3]);
            return 2;
        }
        const std::size_t block = std::size_t{1} << 20;
        std::unique_ptr<char[]> bytes(new char[block]);
        std::memcpy(bytes.get(), start, got < block ? got : block);
        while (remaining > 0) {
            const std::size_t n = remaining < block ? static_cast<std::size_t>(remaining) : block;
            if (std::fwrite(bytes.get(), 1, n, out) != n) return 2;
            remaining -= n;
        }
        if (std::fclose(out) != 0) return 2;
    }
    return 0;
}
