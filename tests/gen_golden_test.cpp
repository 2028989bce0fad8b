// Byte-identical results: seeded generated deliveries, checked by korvan5, must give exactly the
// stored checksums of the delivery, the log, the message list and the corrected file. Every
// optimisation of the engine is verified against them: it may change the speed, never a byte.
//
// When a change of the rules, the release or the generator changes the results on purpose,
// refresh the checksums and commit them with the change:
//
//     KV5_UPDATE_GOLDEN=1 build/asan/tests/kv5_tests --gtest_filter='GenGolden.*'
//     git add tests/fixtures/golden/gen_delivery.sha256
//
// The file holds "SHA256  NAME" lines (the format of sha256sum). A checksum of the delivery
// itself separates a change of the generator or the release from a change of the checks.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using kvtest::DistProgram;
using kvtest::ReadFile;
using kvtest::TempDir;

// SHA-256 of a byte string.
std::string Sha256(const std::string& data) {
    // The 64 round constants of SHA-256; round i of the compression loop below adds k[i].
    static const std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    // Running hash state of eight 32-bit words, starting from the standard initial values. Each
    // block's result is added into it, and the digest is these words written out in order.
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Right rotation by n bits. Every call passes an n between 2 and 25, so neither shift reaches
    // 32.
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    std::string msg = data;
    // Length of the unpadded input in bits, stored as the last 8 bytes of the padded message; for
    // "abc" it is 24.
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    // Padding starts with one 0x80 byte, then zero bytes until the size is 8 short of a multiple
    // of 64. For "" that is 0x80, 55 zeros and 8 length bytes, one block. For 56 input bytes the
    // 0x80 makes 57, so zeros run on to 120 and the message spans two blocks.
    msg += static_cast<char>(0x80);
    while (msg.size() % 64 != 56) msg += '\0';
    // The bit count goes in most significant byte first, the big-endian order SHA-256 uses.
    for (int i = 7; i >= 0; --i) msg += static_cast<char>((bits >> (8 * i)) & 0xFF);
    // msg.size() is now a multiple of 64, and each 64-byte block is compressed into h in turn, so
    // later blocks depend on earlier ones.
    for (std::size_t block = 0; block < msg.size(); block += 64) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) {
            // The bytes are read as unsigned char so that values above 0x7F do not sign-extend
            // when shifted into a word.
            const auto* p = reinterpret_cast<const unsigned char*>(msg.data() + block + 4 * static_cast<std::size_t>(i));
            // The first 16 schedule words are the block's bytes taken four at a time, big-endian.
            w[i] = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
        }
        // The other 48 schedule words are mixed from earlier ones. uint32_t sums wrap modulo 2^32,
        // which the algorithm relies on.
        for (int i = 16; i < 64; ++i) {
            std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        // Working copies, so the block's result can be added to the state afterwards.
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The assignments run left to right, and each one reads a variable before it is
            // overwritten: hh takes g before g takes f, and e uses d before d takes c.
            hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
        }
        // Adding the compressed block back into the state chains the blocks together.
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    }
    // The digest is written as 64 lowercase hex characters, the form that sha256sum prints and the
    // golden file stores.
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (std::uint32_t v : h)
        for (int i = 28; i >= 0; i -= 4) out += hex[(v >> i) & 15];
    return out;
}

// Checks the local SHA-256 against known digests before it is used to judge the golden checksums.
// The 1000-byte input spans several blocks, so chaining is exercised too.
TEST(GenGolden, Sha256OfKnownTexts) {
    EXPECT_EQ(Sha256(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Sha256(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

// One seeded delivery and how korvan5 checks it.
struct GoldenRun {
    // File stem of the run. Its checksums are stored under this name plus .dat, .log, .stat and,
    // where written, _corr.dat.
    const char* name;
    // kv5-gen arguments. The fixed --seed makes the generated delivery repeat byte for byte.
    std::vector<std::string> generator;
    std::vector<std::string> check;  // korvan5 options besides -kvpath, -log and -stat
};

// The runs and their order fix which names the golden file holds and in what order its lines are
// written.
const GoldenRun kRuns[] = {
    {"mix90", {"--cases", "3000", "--seed", "90", "--error-rate", "0.05"}, {"-e", "-corr"}},
    {"mix50gr", {"--cases", "1500", "--seed", "50", "--layout", "50", "--mk", "gr", "--deliveries", "2", "--error-rate", "0.05"},
     {"-MKGR", "-fr", "-corr"}},
    {"mixlu", {"--cases", "1000", "--seed", "6", "--mk", "lu", "--year", "2015", "--error-rate", "0.08"}, {"-MKLU", "-notext"}},
};

// Joined at compile time with KV5_SOURCE_DIR, so the path points into the source tree and a
// refresh rewrites the committed file.
const char kGoldenFile[] = KV5_SOURCE_DIR "/tests/fixtures/golden/gen_delivery.sha256";

// Reads the golden file into a map from name to checksum. Empty text gives an empty map, and a
// name listed twice keeps its last checksum.
std::map<std::string, std::string> ReadGolden() {
    std::map<std::string, std::string> sums;
    std::istringstream in(ReadFile(kGoldenFile));
    std::string sum, name;
    while (in >> sum >> name) sums[name] = sum;
    return sums;
}

// The files of every run and their checksums, in a fixed order.
std::vector<std::pair<std::string, std::string>> CheckAll() {
    std::vector<std::pair<std::string, std::string>> sums;
    const std::string kvpath = std::string(KV5_DIST_DIR) + "/";
    for (const GoldenRun& g : kRuns) {
        // A fresh temporary folder for each run, so no run can read another run's output.
        TempDir dir;
        std::string data = dir.file(std::string(g.name) + ".dat");
        std::vector<std::string> gen = g.generator;
        // --kvpath and -kvpath both get the program folder with its trailing slash.
        gen.insert(gen.end(), {"--out", data, "--quiet", "--kvpath", kvpath});
        kvtest::RunResult made = kvtest::Run(DistProgram("kv5-gen"), gen);
        EXPECT_EQ(made.status, 0) << g.name;
        std::string delivery = ReadFile(data);  // before a check can touch it
        std::vector<std::string> args = g.check;
        // -log and -stat are added for every run, so each run yields a .log and a .stat file.
        args.insert(args.end(), {"-kvpath=" + kvpath, "-log", "-stat", data});
        kvtest::RunResult checked = kvtest::Run(DistProgram("korvan5"), args);
        // The korvan5 output is cut to 2000 characters to keep a failure message readable.
        EXPECT_EQ(checked.status, 0) << g.name << ": " << checked.output.substr(0, 2000);
        // korvan5 names its outputs after the delivery without ".dat", so base plus a suffix finds
        // each one.
        std::string base = dir.file(g.name);
        sums.emplace_back(std::string(g.name) + ".dat", Sha256(delivery));
        sums.emplace_back(std::string(g.name) + ".log", Sha256(ReadFile(base + ".log")));
        sums.emplace_back(std::string(g.name) + ".stat", Sha256(ReadFile(base + ".stat")));
        // A corrected file is only taken when it exists. mixlu has no -corr, so it contributes
        // three checksums.
        if (fs::exists(base + "_corr.dat")) sums.emplace_back(std::string(g.name) + "_corr.dat", Sha256(ReadFile(base + "_corr.dat")));
    }
    return sums;
}

TEST(GenGolden, ResultsMatchStoredChecksums) {
    // Without the built release or the generator the runs cannot happen, so the test is skipped
    // rather than failed.
    if (!fs::exists(std::string(KV5_DIST_DIR) + "/icd.ix5") || !fs::exists(DistProgram("kv5-gen")))
        GTEST_SKIP() << "the sample release is not built in " << KV5_DIST_DIR;
    std::vector<std::pair<std::string, std::string>> sums = CheckAll();
    const char* update = std::getenv("KV5_UPDATE_GOLDEN");
    // Any non-empty value other than "0" turns on update mode.
    if (update && *update && std::string(update) != "0") {
        fs::create_directories(fs::path(kGoldenFile).parent_path());
        // trunc rewrites the whole file, and binary keeps "\n" line ends, the sha256sum format.
        std::ofstream out(kGoldenFile, std::ios::binary | std::ios::trunc);
        for (const auto& [name, sum] : sums) out << sum << "  " << name << "\n";
        std::printf("Checksums written to %s\n", kGoldenFile);
        // Returns before comparing, so an update run always passes.
        return;
    }
    std::map<std::string, std::string> golden = ReadGolden();
    // An empty map means the file is missing or holds no lines.
    ASSERT_FALSE(golden.empty()) << kGoldenFile << " is missing; create it with\n"
                                 << "  KV5_UPDATE_GOLDEN=1 build/asan/tests/kv5_tests --gtest_filter='GenGolden.*'";
    for (const auto& [name, sum] : sums)
        EXPECT_EQ(sum, golden[name]) << name << " differs from the stored checksum. If the change is intended "
                                     << "(rules, release or generator changed), refresh with\n"
                                     << "  KV5_UPDATE_GOLDEN=1 build/asan/tests/kv5_tests --gtest_filter='GenGolden.*'\n"
                                     << "and commit tests/fixtures/golden/gen_delivery.sha256.";
    // Catches names stored in the file that no run writes any more.
    EXPECT_EQ(golden.size(), sums.size()) << "the stored checksums name other files than the runs write";
}

}  // namespace
