/*
 * Builds the release folder and the delivery texts that the library host tests load.
 * WriteLibraryRelease adds, on top of the minimal release, message files in two languages and five
 * lookup tables; ReleaseMessageType is passed to MessageFileText as the function that gives each
 * message number its type. TwoDeliveries and OneDelivery join MX, MB and supplementary lines with
 * CR LF into data files.
 */
#include "LibraryHost.h"

#include <vector>

namespace kvtest {
namespace {

// A lookup file: the header, then one entry per key with the given number of columns.
std::string CodeTable(const std::vector<std::string>& keys, int columns) {
    // The header has two columns whatever the count. Keys {"001"} with 2 columns give
    // "001\t001:0\t001:1\n", so with 17 columns the last value of B99 is "B99:16".
    std::string text = "key\tcolumns\n";
    for (const std::string& key : keys) {
        text += key;
        for (int k = 0; k < columns; ++k) text += "\t" + key + ":" + std::to_string(k);
        text += "\n";
    }
    return text;
}

// Passes count fields to Line, all empty except the first, which holds the record type; count must
// be at least 1 because fields[0] is written.
std::string Fields(const char* type, int count) {
    std::vector<std::string> fields(static_cast<std::size_t>(count));
    fields[0] = type;
    return Line(fields);
}

const std::string kCrLf = "\r\n";

}  // namespace

// Only the messages the deliveries below raise on purpose carry a type that the message list
// selects; every other message has the unknown type "X".
char ReleaseMessageType(int number) {
    switch (number) {
        case 1: return 'E';
        case 2: return 'W';
        case 453: return 'S';
        case 456: return 'H';
        default: return 'X';
    }
}

void WriteLibraryRelease(const std::string& folder) {
    WriteMinimalRelease(folder);
    // Both files cover the same 4736 numbers; the French one differs only by the extra "fr "
    // argument.
    WriteFile(folder + "message_d.txt", MessageFileText(4736, ReleaseMessageType));
    WriteFile(folder + "message_f.txt", MessageFileText(4736, ReleaseMessageType, "fr "));
    WriteIx5(folder + "chop.ix5", CodeTable({"001", "002"}, 15));
    WriteIx5(folder + "icd.ix5", CodeTable({"A01", "A02", "B99"}, 17));
    WriteIx5(folder + "bur.ix5", CodeTable({"12345678", "87654321"}, 5));
    WriteIx5(folder + "domainkey.ix5",
             "domain\tkey_de\tkey_fr\ttext_de\ttext_fr\n"
             "TESTDOMAIN\t1\t1\tm\xE4nnlich\tmasculin\n"
             "TESTDOMAIN\t2\t2\tweiblich\tf\xE9minin\n");
    // V00 is plain text and V01 looks its value up in the BUR table written above.
    WriteIx5(folder + "fields.ix5",
             "R\tMX\t\n"
             "F\tV00\tTEXT\t\tSatzart\tType\t\n"
             "F\tV01\tLOOKUP\tBUR\tBetrieb\t\xC9tablissement\t\n");
}

std::string TwoDeliveries() {
    // Follows each MX line, so both deliveries reuse it.
    const std::string layoutLine = MBLine({{4, "FFFFFFFFFFFFFFFF"}});
    // The first delivery holds three cases, with MN and MK lines after the second and an MK line
    // after the third. The second delivery opens with an MX whose field 2 is "TOOLONGTEXT" and
    // holds one case whose field 23 is "XYZ".
    return MXLine({{2, ""}}) + kCrLf + layoutLine + kCrLf +
           MBLine({{1, "12345678"}, {2, "01"}, {3, "BE"}, {4, "1A2B3C4D5E6F7081"}, {5, "A"}, {12, "45"},
                   {19, "3"}, {23, "M100"}, {29, "A01"}, {59, "001"}}) + kCrLf +
           MBLine({{1, "12345678"}, {2, "02"}, {3, "ZH"}, {5, "B"}, {19, "1"}, {23, "M200"}}) + kCrLf +
           Fields("MN", 18) + kCrLf + Fields("MK", 20) + kCrLf +
           MBLine({{1, "12345678"}, {3, "GE"}, {5, "C"}, {19, "2"}, {23, "M990"}}) + kCrLf +
           Fields("MK", 20) + kCrLf +
           MXLine({{2, "TOOLONGTEXT"}}) + kCrLf + layoutLine + kCrLf +
           MBLine({{1, "12345678"}, {2, "03"}, {3, "BE"}, {4, "0000111122223333"}, {5, "A"}, {12, "30"},
                   {19, "3"}, {23, "XYZ"}, {29, "A02"}}) + kCrLf;
}

std::string OneDelivery() {
    // One delivery with the default MX, a single case whose field 29 holds the ICD key "B99", and
    // an MK line after it.
    return MXLine() + kCrLf + MBLine({{4, "FFFFFFFFFFFFFFFF"}}) + kCrLf +
           MBLine({{1, "12345678"}, {3, "VD"}, {5, "B"}, {19, "1"}, {23, "M050"}, {29, "B99"}}) + kCrLf +
           Fields("MK", 20) + kCrLf;
}

}  // namespace kvtest
