// kv5_scramble IN OUT: writes IN with every byte raised by the offset of the parameter files.
#include <cstdio>
#include <vector>

#include "Scramble.h"

// Exit status 2 means wrong usage, 1 means a read or write failure, and 0 means success. Nothing
// is written when IN cannot be opened.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kv5_scramble IN OUT\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "kv5_scramble: cannot read %s\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> bytes;
    int c;
    while ((c = std::fgetc(in)) != EOF) bytes.push_back(kv::Scramble(static_cast<unsigned char>(c)));
    std::fclose(in);
    std::FILE* out = std::fopen(argv[2], "wb");
    // A short fwrite counts as a failure, so a partly written OUT still ends with status 1.
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
        std::fprintf(stderr, "kv5_scramble: cannot write %s\n", argv[2]);
        if (out) std::fclose(out);
        return 1;
    }
    // An error reported by fclose, such as a failed final flush, also gives status 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
