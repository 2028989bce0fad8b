// The native side of the comparison with the WebAssembly module: checks a delivery through
// libkv5 as the browser page does (the parameter files of the current directory, a fresh
// context) and writes what the page reads, so the two builds can be compared byte for byte.
//
//   kv5-webref RELEASE_DIR DATA_FILE LANGUAGE(d|f) MK(1|2|3) CORRECTION(0|1) LETTERS
//
// Writes next to the data file: the log, the statistics file and the corrected file (the
// library's own), DATA.msg (the message list for LETTERS), DATA.queries (the query results in
// the page engine's format) or DATA.failure (the text of a failed check).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kv5.h"

namespace {

std::string Base(const std::string& path) {
    if (path.size() >= 4) {
        std::string tail = path.substr(path.size() - 4);
        for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (tail == ".dat") return path.substr(0, path.size() - 4);
    }
    return path;
}

std::string Join(const std::vector<int>& values) {
    std::string s;
    for (std::size_t i = 0; i < values.size(); ++i) s += (i ? " " : "") + std::to_string(values[i]);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: kv5-webref RELEASE_DIR DATA_FILE LANGUAGE MK CORRECTION LETTERS\n");
        return 2;
    }
    const std::string data = std::filesystem::absolute(argv[2]).string();
    std::filesystem::current_path(argv[1]);
    const std::string base = Base(data);
    const char* failure = KV_TestFile(data.c_str(), argv[3][0], std::stoi(argv[4]), std::stoi(argv[5]));
    if (failure) {
        std::ofstream(base + ".failure", std::ios::binary) << failure;
        return 0;
    }
    KV_GetFileMsgList((base + ".msg").c_str(), argv[6]);
    std::ofstream out(base + ".queries", std::ios::binary);
    for (int r = 0; r < 5; ++r) {
        std::vector<int> row;
        for (int c = 0; c < 16; ++c) row.push_back(KV_GetMBCount(r, c));
        out << "MB " << r << ": " << Join(row) << "\n";
    }
    for (const char* key : {"X0101", "X0102", "X0103", "X0104", "X0105"}) {
        std::vector<int> lines(static_cast<std::size_t>(KV_GetFileMsgData(nullptr, key)));
        if (!lines.empty()) KV_GetFileMsgData(lines.data(), key);
        std::vector<int> counts;
        for (int c = 0; c < 16; ++c) counts.push_back(KV_GetMsgHKSTCount(c, key));
        out << key << " lines: " << Join(lines) << "\n" << key << " by cost centre: " << Join(counts) << "\n";
    }
    for (int code : {1000, 1001, 1007}) out << "command " << code << ": " << KV_Command(code, 0) << "\n";
    return 0;
}
