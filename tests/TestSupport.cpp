/*
 * Carries out the shared test helpers. These are temporary folders, whole-file reads and writes,
 * line and field splitting, and a text comparison that reports the first differing line. They also
 * write scrambled .ix5 files and a minimal parameter release, run a program through fork and execv
 * with its standard output read from a pipe, and build bar-joined MX and MB delivery lines.
 * WriteMinimalRelease builds on MessageFileText and WriteIx5, and LogRows on SplitLines and
 * SplitFields.
 */
#include "TestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "Scramble.h"

namespace kvtest {

TempDir::TempDir() {
    // The loop draws a new random number until create_directory returns true. It returns false
    // when the folder already exists, so two TempDirs never share a folder.
    std::random_device rd;
    for (;;) {
        path_ = fs::temp_directory_path() / ("kv5test-" + std::to_string(rd()));
        if (fs::create_directory(path_)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ec;
    // Owner permissions are given back first, so a test that removed them does not make remove_all
    // fail. The error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Binary mode writes CR LF bytes unchanged.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // If the file cannot be opened, no characters are inserted and the result is an empty string.
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> SplitLines(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // A trailing separator gives no empty piece, but inner ones do: "a\n\nb\n" gives {"a", "",
    // "b"}, and empty text gives no lines.
    while (start < text.size()) {
        std::size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

::testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // at ends at the first differing index, or at the end of the shorter text.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    // The line start is taken in expected and used for both texts. For expected "ab\ncd" and
    // actual "ab\nce", at is 4, the newline is at 2, lineStart is 3 and line is 2.
    const std::size_t lineStart = at == 0 ? 0 : expected.rfind('\n', at - 1) + 1;  // npos + 1 is 0
    const std::size_t line = static_cast<std::size_t>(std::count(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n')) + 1;
    auto lineAt = [lineStart](const std::string& text) {
        if (lineStart >= text.size()) return std::string("(end)");
        // find returning npos makes the length huge, so the cut is bounded by the end of the text
        // and by 300 characters.
        return text.substr(lineStart, std::min<std::size_t>(text.find('\n', lineStart) - lineStart, 300));
    };
    return ::testing::AssertionFailure() << "texts of " << actual.size() << " and " << expected.size()
                                         << " bytes differ first in line " << line << ":\n  actual:   " << lineAt(actual)
                                         << "\n  expected: " << lineAt(expected);
}

// Unlike SplitLines, this always returns at least one field and keeps a trailing empty one.
// "MB|x|" gives {"MB", "x", ""}, and "" gives {""}.
std::vector<std::string> SplitFields(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(sep, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void WriteIx5(const std::string& path, const std::string& text) {
    std::string bytes = text;
    // Each byte is passed through kv::Scramble on its own.
    for (char& c : bytes) c = static_cast<char>(kv::Scramble(static_cast<unsigned char>(c)));
    WriteFile(path, bytes);
}

std::string MessageFileText(int count, char (*typeOf)(int), const char* prefix) {
    std::string text = "name\ttype\ttext\n";
    for (int n = 0; n < count; ++n) {
        // Without typeOf every message gets the type 'E'. A typeOf that returns 0 leaves the type
        // column empty.
        char type = typeOf ? typeOf(n) : 'E';
        text += "M" + std::to_string(n) + "\t";
        if (type) text += type;
        text += "\t" + std::string(prefix) + "text " + std::to_string(n) + "\n";
    }
    return text;
}

void WriteMinimalRelease(const std::string& folder, int messageCount) {
    // Names are appended directly, so folder must end in "/", as TempDir::folder does.
    WriteFile(folder + "message_d.txt", MessageFileText(messageCount));
    WriteFile(folder + "message_f.txt", MessageFileText(messageCount, nullptr, "fr "));
    for (const char* name : {"chop", "icd", "lregio", "natio", "plz", "regio", "wregio", "bur", "vsnr"})
        WriteIx5(folder + name + ".ix5", "key\tcolumn\n");
    WriteIx5(folder + "domainkey.ix5", "domain\tkey_de\tkey_fr\n");
}

RunResult Run(const std::string& program, const std::vector<std::string>& args, const std::string& workDir) {
    RunResult result;
    int fds[2];
    // If the pipe cannot be made, the result stays at status -1 with empty output.
    if (pipe(fds) != 0) return result;
    pid_t pid = fork();
    if (pid == 0) {
        // In the child, standard output goes to the pipe and both pipe ends are closed. A failed
        // chdir or execv ends the child with 127. _exit skips the atexit handlers and stdio
        // flushing the child inherited.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent closes its write end so read sees end of file once the child closes its copy;
    // otherwise read would block.
    close(fds[1]);
    std::array<char, 65536> buf;
    ssize_t n;
    while ((n = read(fds[0], buf.data(), buf.size())) > 0) result.output.append(buf.data(), static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives the exit code; a child ended by a signal gives -1.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string DistProgram(const std::string& name) { return std::string(KV5_DIST_DIR) + "/" + name; }

std::string Line(const std::vector<std::string>& fields) {
    std::string line;
    // Every field, the last one included, is followed by "|": {"MB", "x"} gives "MB|x|".
    for (const std::string& f : fields) line += f + "|";
    return line;
}

std::string MBLine(const std::vector<std::pair<int, std::string>>& set, int fieldCount) {
    std::vector<std::string> fields(static_cast<std::size_t>(fieldCount));
    fields[0] = "MB";
    for (const auto& [i, v] : set) fields.at(static_cast<std::size_t>(i)) = v;
    return Line(fields);
}

std::string MXLine(const std::vector<std::pair<int, std::string>>& set) {
    // A default header of nine fields; field 7 is the line count, "3" here. A position of 9 or
    // more throws through at.
    std::vector<std::string> fields = {"MX", "12345678", "KV", "20170115", "1", "20160101", "20161231", "3",
                                       std::string(256, 'A')};
    for (const auto& [i, v] : set) fields.at(static_cast<std::size_t>(i)) = v;
    return Line(fields);
}

std::vector<std::vector<std::string>> LogRows(const std::string& logText) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : SplitLines(logText)) rows.push_back(SplitFields(line));
    return rows;
}

std::vector<std::string> NamesOnLine(const std::string& logText, int line) {
    std::vector<std::string> names;
    for (const auto& row : LogRows(logText))
        if (row.size() > 1 && row[0] == std::to_string(line)) names.push_back(row[1]);
    return names;
}

}  // namespace kvtest
