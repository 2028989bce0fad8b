/*
 * Turns the korvan5 arguments into a CommandLine in one left-to-right pass. The first argument not
 * starting with "-" becomes the data file, and later ones only draw a warning. Several options are
 * accepted and have no effect. Log and message-list names are settled after the loop, so a named
 * form wins whatever the order, and a bare form can come before the data file it is derived from.
 * "-version" returns at once, leaving later arguments unread and unwarned.
 */
#include "CommandLine.h"

#include <cstring>

namespace kv {
namespace {

// The value of "-name=value", or nullptr when arg is not of that form with a non-empty value.
const char* ValueOf(const char* arg, const char* prefix) {
    // A prefix with nothing after it counts as no match, so "-log=" alone falls through the later
    // tests and ends as an illegal option.
    std::size_t n = std::strlen(prefix);
    if (std::strncmp(arg, prefix, n) != 0 || arg[n] == '\0') return nullptr;
    return arg + n;
}

}  // namespace

std::string DerivedFileName(const std::string& dataFile, const char* extension) {
    std::string base = dataFile;
    // Only a lower-case ".dat" is cut: "case.dat" gives "case.log", while "case.DAT" gives
    // "case.DAT.log" and "case" gives "case.log".
    if (base.size() >= 4 && base.compare(base.size() - 4, 4, ".dat") == 0) base.resize(base.size() - 4);
    return base + extension;
}

CommandLine ParseCommandLine(int argc, const char* const* argv, std::FILE* out) {
    CommandLine cl;
    std::string logNamed, statNamed;  // "-log=" / "-stat=": always win over the bare forms
    bool logBare = false, statBare = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const char* v = nullptr;
        if (a[0] != '-') {
            if (cl.dataFile.empty())
                cl.dataFile = a;
            else
                std::fprintf(out, "Warning: ignored unexpected trailing parameter %s\n", a);
        } else if (!std::strcmp(a, "-a") || !std::strcmp(a, "-append") || !std::strcmp(a, "-report") ||
                   ValueOf(a, "-report=") || !std::strcmp(a, "-pos") || ValueOf(a, "-pos=") ||
                   ValueOf(a, "-progress=")) {
            // accepted, no effect
        } else if (!std::strcmp(a, "-de")) {
            // Each language option sets both the text language and the lookup language; the last
            // one given wins.
            cl.language = 'd';
            cl.lookupLanguage = 0;
        } else if (!std::strcmp(a, "-fr")) {
            cl.language = 'f';
            cl.lookupLanguage = 1;
        } else if (!std::strcmp(a, "-it")) {
            cl.language = 'i';
            cl.lookupLanguage = 1;
        } else if (!std::strcmp(a, "-notext")) {
            // A later "-de", "-fr" or "-it" sets the language again but leaves messageText off.
            cl.language = 0;
            cl.lookupLanguage = 0;
            cl.messageText = false;
        } else if (!std::strcmp(a, "-e")) {
            cl.extended = true;
        } else if ((v = ValueOf(a, "-log="))) {
            logNamed = v;
        } else if (!std::strcmp(a, "-log")) {
            logBare = true;
        } else if ((v = ValueOf(a, "-stat="))) {
            statNamed = v;
        } else if (!std::strcmp(a, "-stat")) {
            statBare = true;
        } else if (!std::strcmp(a, "-corr")) {
            cl.correction = 1;
        } else if ((v = ValueOf(a, "-kvpath="))) {
            cl.parameterFolder = v;
        } else if (!std::strcmp(a, "-MKLU")) {
            cl.mkVariant = 2;
        } else if (!std::strcmp(a, "-MKGR")) {
            cl.mkVariant = 3;
        } else if (!std::strcmp(a, "-version")) {
            cl.version = true;
            return cl;
        } else {
            std::fprintf(out, "Warning: illegal option %s\n", a);
        }
    }
    if (!logNamed.empty())
        cl.logFile = logNamed;
    else if (logBare && !cl.dataFile.empty())
        cl.logFile = DerivedFileName(cl.dataFile, ".log");
    if (!statNamed.empty())
        cl.statFile = statNamed;
    else if (statBare && !cl.dataFile.empty())
        cl.statFile = DerivedFileName(cl.dataFile, ".stat");
    return cl;
}

}  // namespace kv
