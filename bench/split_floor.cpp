// kv5-split: the splitting floor of the benchmark. Reads a delivery file with one read into one
// buffer and splits it in place at "|" and CR LF, line by line, keeping a pointer to each field,
// exactly as the engine's loader walks a file, and does nothing else. A check cannot be faster.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv5-split FILE\n");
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
    char* const start = data.get();
    char* p = start;
    while (static_cast<long long>(p - start) < static_cast<long long>(got) - 1) {
        if (*p == '\0') break;  // a zero byte ends the walk, as it ends the engine's run
        fields[0] = p;
        int i = 0;
        for (;;) {
            char c = *p;
            if (c == '\0') break;
            if (c == '\r') {
                p[0] = '\0';
                p[1] = '\0';
                p += 2;
                break;
            }
            if (c == '|') {
                *p++ = '\0';
                ++i;
                if (i < limit) fields[i] = p;
                continue;
            }
            ++p;
        }
        ++lines;
        separators += i;
        checksum += static_cast<unsigned char>(fields[i < limit ? i / 2 : 0][0]);
    }
    std::printf("%lld lines, %lld separators, %u\n", lines, separators, checksum);
    return 0;
}
