#pragma once
// A small, fast generator with the same sequence on every platform and compiler: the generated
// deliveries depend on the seed alone (xoshiro256** seeded through splitmix64).
#include <cstdint>

namespace kvgen {

class Random {
public:
    explicit Random(std::uint64_t seed) {
        for (std::uint64_t& s : s_) {
            seed += 0x9E3779B97F4A7C15ull;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }

    std::uint64_t Next() {
        const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

    // 0 <= result < n (n > 0).
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>((Next() >> 16) % static_cast<std::uint64_t>(n)); }
    // lo <= result <= hi.
    int Between(int lo, int hi) { return hi <= lo ? lo : lo + Below(hi - lo + 1); }
    // True with the given chance in parts per million.
    bool PerMillion(int ppm) { return Below(1000000) < ppm; }
    bool Percent(int p) { return Below(100) < p; }
    bool Permille(int p) { return Below(1000) < p; }

    // Index drawn with the given integer weights.
    template <int N>
    int Weighted(const int (&weights)[N]) {
        int total = 0;
        for (int w : weights) total += w;
        int r = Below(total);
        for (int i = 0; i < N; ++i) {
            if (r < weights[i]) return i;
            r -= weights[i];
        }
        return N - 1;
    }

private:
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

}  // namespace kvgen
