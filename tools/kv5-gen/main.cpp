// kv5-gen: writes synthetic delivery files for tests, demonstrations and benchmarks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Generator.h"

namespace {

const char kUsage[] =
    "Usage: kv5-gen --cases N --seed S --out FILE [options]\n"
    "\n"
    "Writes a synthetic delivery file: Windows-1252 text, CR LF line ends, every field followed\n"
    "by \"|\". The same options and the same release give the same file, byte for byte.\n"
    "\n"
    "  --cases N         number of hospital cases (default 1000)\n"
    "  --seed S          seed of the random sequence (default 1)\n"
    "  --out FILE        output file (\"-\" for standard output)\n"
    "  --layout 90|50    fields of the MB line (default 90)\n"
    "  --mk auto|lu|gr   cantonal dataset variant (default auto): lu writes MK-LU lines of 6 fields,\n"
    "                    gr MK-GR lines of 30 fields for every category-A case\n"
    "  --deliveries K    split the cases into K deliveries, each with its MX line\n"
    "                    (default: one delivery per 25,000 cases)\n"
    "  --error-rate R    share of cases with a data manager's fault, 0 to 1 (default 0.03)\n"
    "  --year Y          delivery year (default 2016)\n"
    "  --kvpath DIR      folder of the release's .ix5 files (default: this program's folder, or\n"
    "                    the installed sample release ../share/korvan5/release/ beside it)\n"
    "  --quiet           no summary on standard error\n";

// The default release: the program folder's (a build's program folder holds one), else the
// sample release installed beside the program (bin/../share/korvan5/release/).
std::string DefaultRelease(const char* argv0) {
    // Uses the Linux /proc/self/exe link when it resolves. Otherwise argv[0] is made absolute,
    // which fails when the program was found through PATH and run from another folder.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) self = std::filesystem::absolute(argv0, ec);
    const std::filesystem::path folder = self.parent_path();
    // With no folder known, the current directory is used as the release folder.
    if (folder.empty()) return "./";
    const std::filesystem::path installed = folder.parent_path() / "share" / "korvan5" / "release";
    // The program folder wins whenever it holds icd.ix5. The installed folder is used only if it
    // has icd.ix5 and the program folder lacks it. Otherwise the program folder is returned even
    // without tables, and LoadRelease reports what is missing.
    if (!std::filesystem::exists(folder / "icd.ix5", ec) && std::filesystem::exists(installed / "icd.ix5", ec))
        return installed.string() + "/";
    return folder.string() + "/";
}

// Base 10. Refuses an empty text, trailing characters such as "12x", values out of range and
// strtoll overflow (reported through errno). value is left unchanged on failure.
bool ParseNumber(const char* text, long long min, long long max, long long& value) {
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text, &end, 10);
    if (errno || end == text || *end || v < min || v > max) return false;
    value = v;
    return true;
}

// Prints the message with the program prefix and gives 2, which main returns as the exit status
// for every usage or write failure.
int Fail(const std::string& message) {
    std::fprintf(stderr, "kv5-gen: %s\n", message.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    kvgen::Options opt;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool hasValue = false;
        // --help and --quiet are compared before any "=" split, so "--quiet=1" ends up as an
        // unknown option.
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--quiet") {
            quiet = true;
            continue;
        }
        // "--name=value" takes its value from the same argument. Otherwise the next argument is
        // read as a candidate value before the option is known, and only take() consumes it.
        if (std::size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        } else if (i + 1 < argc) {
            value = argv[i + 1];
        }
        // Consumes the following argument only when the value did not come from "=". It fails when
        // none is left, for example with a trailing "--cases".
        auto take = [&]() -> bool {
            if (!hasValue) {
                if (i + 1 >= argc) return false;
                ++i;
            }
            return true;
        };
        long long n = 0;
        if (arg == "--cases") {
            if (!take() || !ParseNumber(value.c_str(), 0, 100000000, n)) return Fail("--cases needs a number from 0 to 100000000");
            opt.cases = n;
        } else if (arg == "--seed") {
            if (!take() || !ParseNumber(value.c_str(), 0, 0x7FFFFFFFFFFFFFFFLL, n)) return Fail("--seed needs a non-negative number");
            opt.seed = static_cast<std::uint64_t>(n);
        } else if (arg == "--out") {
            if (!take() || value.empty()) return Fail("--out needs a file name");
            opt.out = value;
        } else if (arg == "--layout") {
            if (!take() || (value != "90" && value != "50")) return Fail("--layout is 90 or 50");
            opt.layout = value == "50" ? 50 : 90;
        } else if (arg == "--mk") {
            if (!take()) return Fail("--mk is auto, lu or gr");
            if (value == "auto") opt.mkVariant = kvgen::kMkAutomatic;
            else if (value == "lu") opt.mkVariant = kvgen::kMkLU;
            else if (value == "gr") opt.mkVariant = kvgen::kMkGR;
            else return Fail("--mk is auto, lu or gr");
        } else if (arg == "--deliveries") {
            if (!take() || !ParseNumber(value.c_str(), 1, 99999, n)) return Fail("--deliveries needs a number from 1 to 99999");
            opt.deliveries = n;
        } else if (arg == "--error-rate") {
            char* end = nullptr;
            // A missing value leaves end null, and an unparsable one leaves end at the start. Both
            // are refused, as are values outside 0 to 1 and NaN.
            double r = take() ? std::strtod(value.c_str(), &end) : -1;
            if (!end || end == value.c_str() || *end || !(r >= 0 && r <= 1)) return Fail("--error-rate is a number from 0 to 1");
            // Rounded to parts per million, so 0.03 gives 30000 and 1 gives 1000000.
            opt.errorPerMillion = static_cast<int>(r * 1000000 + 0.5);
        } else if (arg == "--year") {
            if (!take() || !ParseNumber(value.c_str(), 1900, 2098, n)) return Fail("--year needs a year from 1900 to 2098");
            opt.year = static_cast<int>(n);
        } else if (arg == "--kvpath") {
            if (!take() || value.empty()) return Fail("--kvpath needs a folder");
            opt.kvpath = value;
        } else {
            std::fprintf(stderr, "kv5-gen: unknown option %s\n\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (opt.out.empty()) {
        std::fprintf(stderr, "kv5-gen: --out is required\n\n%s", kUsage);
        return 2;
    }
    if (opt.kvpath.empty()) opt.kvpath = DefaultRelease(argv[0]);
    // A trailing slash is forced because LoadRelease and ReadTable-style paths append file names
    // directly.
    if (opt.kvpath.back() != '/') opt.kvpath += '/';

    // The reported time includes loading the release, not only writing.
    auto start = std::chrono::steady_clock::now();
    kvgen::Release release;
    std::string error;
    if (!kvgen::LoadRelease(opt.kvpath, opt.year, release, error)) return Fail(error + " (see --kvpath)");

    // "-" writes to standard output. Any other name is opened in binary mode, so the CR LF line
    // ends reach the file unchanged.
    std::FILE* out = opt.out == "-" ? stdout : std::fopen(opt.out.c_str(), "wb");
    if (!out) return Fail("cannot write " + opt.out);
    kvgen::Summary summary;
    bool ok = kvgen::Generate(opt, release, out, summary, error);
    const bool toFile = out != stdout;
    // A failing close or flush counts as a write failure even when Generate succeeded, since
    // buffered data may be lost at that point.
    if ((toFile ? std::fclose(out) : std::fflush(out)) != 0) ok = false;
    if (!ok) {
        // A failed output file is deleted so no partial file is left behind. Standard output
        // cannot be taken back.
        if (toFile) std::remove(opt.out.c_str());
        return Fail("cannot write " + opt.out + (error.empty() ? "" : ": " + error));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!quiet)
        std::fprintf(stderr, "kv5-gen: %lld cases (%lld with faults) in %lld deliveries, %lld lines, %lld bytes, %.2f s -> %s\n",
                     summary.cases, summary.faultyCases, summary.deliveries, summary.lines, summary.bytes, seconds,
                     opt.out.c_str());
    return 0;
}
