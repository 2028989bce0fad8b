#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

namespace kv {

// A growable text buffer made of a chain of equal blocks. Appends never move what is stored:
// a full block is followed by the next one. A reset keeps every block and starts writing at
// the first one again. The data of the current block is always followed by a zero byte.
class tBuffer {
public:
    explicit tBuffer(int kilobytes);
    ~tBuffer();
    tBuffer(const tBuffer&) = delete;
    tBuffer& operator=(const tBuffer&) = delete;

    // Copies length bytes (length -1: up to the terminating zero byte). Returns the new total.
    std::size_t Append(const char* text, long length = -1);
    std::size_t Append(std::string_view text) { return Append(text.data(), static_cast<long>(text.size())); }

    // Storage for n bytes from the current block (first byte zero), counted in the total.
    // A request larger than a block gets a block of its own size.
    char* Allocate(std::size_t n);

    std::size_t Total() const { return total_; }
    // The blocks held, in use or spare.
    std::size_t Blocks() const {
        std::size_t n = 0;
        for (const Block* b = first_; b; b = b->next) ++n;
        return n;
    }

    // Copies the stored bytes into dest, which holds Total() + 1 bytes, and terminates them.
    void CopyOut(char* dest) const;

    // Writes the stored bytes to path. On failure raises the panic "Could not open output file"
    // and returns false; a file that could not be written completely is removed.
    bool WriteToFile(const char* path) const;

    // Calls sink(data, size) for each block in use, in order.
    template <class Sink>
    void ForEachBlock(Sink&& sink) const {
        for (const Block* b = first_; b; b = b->next) {
            if (b->used) sink(b->data, b->used);
            if (b == current_) break;
        }
    }

    void Reset();

    // Appends other's bytes by taking over its blocks in use (no copy); this buffer's spare
    // blocks are freed. other keeps its spare blocks and goes on empty.
    void TakeFrom(tBuffer& other);

    // Hands each block in use to sink(std::unique_ptr<char[]> data, std::size_t size), in
    // order, and goes on empty: the bytes change owner instead of being copied.
    template <class Sink>
    void GiveAway(Sink&& sink) {
        for (Block* b = DetachInUse().first; b;) {
            Block* next = b->next;
            if (b->used)
                sink(std::unique_ptr<char[]>(b->data), b->used);
            else
                delete[] b->data;
            delete b;
            b = next;
        }
    }

private:
    struct Block {
        std::size_t capacity;
        std::size_t used;
        Block* next;
        char* data;
    };

    struct Chain {
        Block* first;
        Block* last;
    };

    Block* NewBlock(std::size_t capacity);
    static void FreeBlocks(Block* first);
    // Unlinks the blocks in use (first to current) and goes on empty with the spare ones.
    Chain DetachInUse();
    void Advance(std::size_t atLeast);

    std::size_t capacity_;
    Block* first_ = nullptr;
    Block* current_ = nullptr;
    std::size_t total_ = 0;
};

}  // namespace kv
