// The message text loader, then raising messages and writing the list.
#include <cstdio>

#include "FuzzSupport.h"
#include "Logger.h"
#include "MessageHandler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kvfuzz::ScratchPath(".txt");
    kvfuzz::WriteBytes(path, data, size);
    kv::ResetStatus();
    kv::MessageHandler h(path.c_str());
    const char* field = "x";
    h.SetLineContext(&field, &field, &field, &field);
    // n runs from -1 up to two past the message total, capped below 64, so unknown numbers are
    // raised at both ends. The group takes the low four bits, so n = -1 gives 15.
    for (int n = -1; n < h.MessageTotal() + 2 && n < 64; ++n) {
        h.group = n & 15;
        h.currentOrdinal = n;
        h.AddMsg(n, n);
    }
    h.extended = 1;
    h.SetSupplementaryText(path.c_str());
    h.AddMsg(0, 1);
    // The last loaded message is found again by its own name. This only happens when the text file
    // yielded any message.
    if (h.MessageTotal() > 0) h.FindMsg(h.Msg(h.MessageTotal() - 1)->name);
    h.WriteMsgList("/dev/null", "EWHCS");
    std::remove(path.c_str());
    kv::ResetStatus();
    return 0;
}
