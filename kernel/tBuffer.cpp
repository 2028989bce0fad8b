/*
 * Stores appended text in a singly linked chain of blocks, each with one extra byte for a trailing
 * zero, so stored bytes never move. Append and Allocate write into current_, and Advance steps to
 * the next block, reusing a spare one or inserting a larger one. total_ counts the bytes written
 * since the last Reset or detach. ForEachBlock, CopyOut and WriteToFile read the chain from first_
 * up to current_. DetachInUse cuts off that in-use part, which TakeFrom links behind this buffer's
 * current block and GiveAway hands out, leaving the source empty on its spare blocks.
 */
#include "tBuffer.h"

#include <cstdio>
#include <cstring>

#include "Logger.h"

namespace kv {

// A non-positive size falls back to 1 KB; 4 gives blocks of 4096 bytes.
tBuffer::tBuffer(int kilobytes) : capacity_(static_cast<std::size_t>(kilobytes > 0 ? kilobytes : 1) * 1024) {
    first_ = current_ = NewBlock(capacity_);
}

tBuffer::~tBuffer() { FreeBlocks(first_); }

void tBuffer::FreeBlocks(Block* first) {
    while (first) {
        Block* next = first->next;
        delete[] first->data;
        delete first;
        first = next;
    }
}

tBuffer::Block* tBuffer::NewBlock(std::size_t capacity) {
    // The byte beyond capacity keeps room for the terminating zero even in a full block.
    Block* b = new Block{capacity, 0, nullptr, new char[capacity + 1]};
    b->data[0] = '\0';
    return b;
}

// Moves to the next block, reusing an allocated one when it is large enough.
void tBuffer::Advance(std::size_t atLeast) {
    // A request larger than the block size, such as 10000 bytes with 4096-byte blocks, gets a
    // block of exactly 10000 bytes.
    std::size_t wanted = atLeast > capacity_ ? atLeast : capacity_;
    Block* next = current_->next;
    if (next && next->capacity < wanted) {
        // An oversized request: put a block of its size in the chain right here.
        Block* big = NewBlock(wanted);
        big->next = next;
        current_->next = big;
        next = big;
    } else if (!next) {
        next = NewBlock(wanted);
        current_->next = next;
    }
    // Spare blocks left behind by Reset still hold their old used counts; clearing them here makes
    // a reused block start empty.
    next->used = 0;
    next->data[0] = '\0';
    current_ = next;
}

std::size_t tBuffer::Append(const char* text, long length) {
    std::size_t remaining = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    while (remaining > 0) {
        std::size_t free = current_->capacity - current_->used;
        if (free == 0) {
            Advance(capacity_);
            continue;
        }
        // Text is split across blocks: 10 bytes with 3 free copy 3, advance, then copy the other
        // 7.
        std::size_t n = remaining < free ? remaining : free;
        std::memcpy(current_->data + current_->used, text, n);
        current_->used += n;
        current_->data[current_->used] = '\0';
        total_ += n;
        text += n;
        remaining -= n;
    }
    return total_;
}

char* tBuffer::Allocate(std::size_t n) {
    // When n does not fit, the rest of the current block stays unused and uncounted, so the
    // returned storage is contiguous.
    if (current_->capacity - current_->used < n) Advance(n);
    char* p = current_->data + current_->used;
    p[0] = '\0';
    current_->used += n;
    current_->data[current_->used] = '\0';
    total_ += n;
    return p;
}

void tBuffer::CopyOut(char* dest) const {
    ForEachBlock([&](const char* data, std::size_t size) {
        std::memcpy(dest, data, size);
        dest += size;
    });
    *dest = '\0';
}

bool tBuffer::WriteToFile(const char* path) const {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) {
        LogPanic("Could not open output file '%s'", path);
        return false;
    }
    bool ok = true;
    ForEachBlock([&](const char* data, std::size_t size) {
        // After the first short write, later blocks are skipped, but the file is still closed.
        if (ok && std::fwrite(data, 1, size, f) != size) ok = false;
    });
    if (std::fclose(f) != 0) ok = false;
    if (!ok) {
        std::remove(path);
        LogPanic("Could not open output file '%s'", path);
    }
    return ok;
}

tBuffer::Chain tBuffer::DetachInUse() {
    const Chain inUse{first_, current_};
    Block* const spare = current_->next;
    current_->next = nullptr;
    // The spare blocks behind current_ become the new chain, so the detaching buffer keeps those
    // allocations.
    first_ = current_ = spare ? spare : NewBlock(capacity_);
    current_->used = 0;
    current_->data[0] = '\0';
    total_ = 0;
    return inUse;
}

void tBuffer::TakeFrom(tBuffer& other) {
    if (&other == this || other.total_ == 0) return;
    // Added before DetachInUse, which sets other.total_ to zero.
    total_ += other.total_;
    const Chain taken = other.DetachInUse();
    // The taken blocks follow the current one. This buffer's spare blocks are freed: kept, they
    // would lie behind the taken ones, where writing seldom reaches them, and add up.
    FreeBlocks(current_->next);
    current_->next = taken.first;
    current_ = taken.last;
}

void tBuffer::Reset() {
    current_ = first_;
    current_->used = 0;
    current_->data[0] = '\0';
    total_ = 0;
}

}  // namespace kv

