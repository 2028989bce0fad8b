// kv5-param: the release builder. A release maintainer keeps the parameter files as plain
// UTF-8 tables and a message catalogue; this tool turns them into the files the engine reads.
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include "Catalogue.h"
#include "Icd10gm.h"
#include "ParamBuild.h"

namespace {

constexpr const char* kUsage =
    "usage:\n"
    "  kv5-param build SRC_DIR OUT_DIR            every SRC_DIR/NAME.tsv to OUT_DIR/NAME.ix5\n"
    "  kv5-param messages CATALOGUE OUT_DIR       message_d.txt and message_f.txt from a catalogue\n"
    "  kv5-param dump [--raw] FILE.ix5            the unscrambled text (UTF-8; --raw: Windows-1252)\n"
    "  kv5-param import-icd10gm [--year=YYYY] KODES_FILE OUT.tsv\n"
    "                                             an ICD table from the ICD-10-GM code metadata\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Each command needs an exact argument count; any other form prints the usage and exits with 2.
  if (argc < 2) return Usage();
  const std::string_view cmd = argv[1];
  if (cmd == "build" && argc == 4) return kv5param::BuildRelease(argv[2], argv[3]);
  if (cmd == "messages" && argc == 4) return kv5param::BuildMessages(argv[2], argv[3]);
  if (cmd == "dump" && argc == 3) return kv5param::DumpIx5(argv[2], false);
  // "--raw" is accepted only directly after "dump", before the file.
  if (cmd == "dump" && argc == 4 && std::strcmp(argv[2], "--raw") == 0) return kv5param::DumpIx5(argv[3], true);
  if (cmd == "import-icd10gm" && (argc == 4 || argc == 5)) {
    int year = 0;
    if (argc == 5) {
      const std::string_view opt = argv[2];
      // The option needs exactly four digits after "--year=": "--year=2024" gives 2024. Without
      // the option the year stays 0.
      if (opt.substr(0, 7) != "--year=" || opt.size() != 11) return Usage();
      for (const char c : opt.substr(7)) {
        if (c < '0' || c > '9') return Usage();
        year = year * 10 + (c - '0');
      }
    }
    // The two file arguments are always the last two, with or without the option.
    return kv5param::ImportIcd10gm(argv[argc - 2], argv[argc - 1], year);
  }
  // Help goes to standard output with status 0, unlike usage errors.
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::cout << kUsage;
    return 0;
  }
  return Usage();
}
