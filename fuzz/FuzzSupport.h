#pragma once
// Each fuzz input goes to a file of its own in /dev/shm (or /tmp), named after the process.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace kvfuzz {

inline std::string ScratchPath(const char* suffix) {
    static const std::string dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return dir + "/kv5fuzz-" + std::to_string(getpid()) + suffix;
}

inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

}  // namespace kvfuzz
