// The speed of the region multiply-accumulate on one core: each version of Tesselo's beside
// gf-complete's region multiply (its default 16-bit field is the recovery files' one), on the
// same data, after a check that all of them give the same bytes.
//   RegionBench [SECONDS]   SECONDS (default 1) of runs per row
#include "recovery/Galois16.h"
#include "recovery/RegionKernels.h"

#include "RegionManyOutputs.h"

extern "C" {
#include <gf_complete.h>
}

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using Multiply = std::function<void(Galois16::Value, const std::uint8_t*, std::uint8_t*, std::size_t)>;

// A buffer on a 64-byte boundary: gf-complete wants its source and destination equally aligned.
struct Region {
    explicit Region(std::size_t size)
        : bytes(size + 64), data(bytes.data() + (64 - reinterpret_cast<std::uintptr_t>(bytes.data()) % 64) % 64)
    {
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t* data;
};

// MB/s (10^6 bytes of the input a second) of one run of about seconds: the input region
// multiplied into each of the outputs in turn, a new factor each call.
double Speed(const Multiply& multiply, const Region& in, std::size_t regionBytes, std::vector<Region>& outputs,
             double seconds, std::mt19937& random)
{
    using Clock = std::chrono::steady_clock;
    std::size_t done = 0;
    const auto start = Clock::now();
    std::chrono::duration<double> took{};
    while (took.count() < seconds) {
        for (Region& out : outputs)
            multiply(static_cast<Galois16::Value>(random() | 1), in.data, out.data, regionBytes);
        done += regionBytes * outputs.size();
        took = Clock::now() - start;
    }
    return static_cast<double>(done) / took.count() / 1e6;
}

// The median speed of each contender over five rounds, the contenders taking turns in each
// round, so that a busy machine slows them alike.
std::vector<double> MedianSpeeds(const std::vector<std::pair<std::string, Multiply>>& contenders, const Region& in,
                                 std::size_t regionBytes, std::vector<Region>& outputs, double seconds)
{
    std::mt19937 random(5);
    std::vector<std::vector<double>> speeds(contenders.size());
    for (int round = 0; round < 5; ++round)
        for (std::size_t c = 0; c < contenders.size(); ++c)
            speeds[c].push_back(Speed(contenders[c].second, in, regionBytes, outputs, seconds / 5, random));
    std::vector<double> medians;
    for (auto& runs : speeds) {
        std::sort(runs.begin(), runs.end());
        medians.push_back(runs[2]);
    }
    return medians;
}

// One input of 64 KiB into count outputs: the candidate with several outputs against one AVX2
// call per output, with the same factors, in turns, five rounds of about seconds / 5 each;
// prints a table row, or stops when the two give other bytes.
bool CompareManyOutputs(const Region& in, std::size_t count, double seconds)
{
    using Clock = std::chrono::steady_clock;
    const std::size_t bytes = 64 * 1024 + 30;
    std::mt19937 random(9);
    std::vector<Region> many, single;
    std::vector<std::uint8_t*> manyOuts, singleOuts;
    for (std::size_t o = 0; o < count; ++o) {
        many.emplace_back(bytes);
        single.emplace_back(bytes);
    }
    for (std::size_t o = 0; o < count; ++o) {
        manyOuts.push_back(many[o].data);
        singleOuts.push_back(single[o].data);
    }
    std::vector<Galois16::Value> factors(count);
    for (auto& factor : factors) factor = static_cast<Galois16::Value>(random() | 1);
    const auto run = [&](bool together) {
        if (together) return MultiplyAccumulateManyAvx2(factors.data(), in.data, manyOuts.data(), count, bytes);
        for (std::size_t o = 0; o < count; ++o) MultiplyAccumulateAvx2(factors[o], in.data, singleOuts[o], bytes);
    };
    // Once each from zeros: the same bytes, or no figures.
    run(true);
    run(false);
    for (std::size_t o = 0; o < count; ++o) {
        if (!std::equal(many[o].data, many[o].data + bytes, single[o].data)) {
            std::fprintf(stderr, "several outputs at once give other bytes than one call each\n");
            return false;
        }
    }
    std::vector<double> speeds[2];
    for (int round = 0; round < 5; ++round) {
        for (const bool together : {true, false}) {
            std::size_t done = 0;
            const auto start = Clock::now();
            std::chrono::duration<double> took{};
            while (took.count() < seconds / 5) {
                run(together);
                done += bytes * count;
                took = Clock::now() - start;
            }
            speeds[together ? 0 : 1].push_back(static_cast<double>(done) / took.count() / 1e6);
        }
    }
    for (auto& runs : speeds) std::sort(runs.begin(), runs.end());
    std::printf("| %zu | %.0f | %.0f | %.2f |\n", count, speeds[0][2], speeds[1][2], speeds[0][2] / speeds[1][2]);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 1.0;
    const long l2 = sysconf(_SC_LEVEL2_CACHE_SIZE);
    const std::size_t outputBytes = l2 > 0 ? static_cast<std::size_t>(l2) : std::size_t{1} << 20;

    gf_t field;
    if (!gf_init_easy(&field, 16)) {
        std::fprintf(stderr, "gf-complete: no 16-bit field\n");
        return 1;
    }
    std::vector<std::pair<std::string, Multiply>> contenders;
    for (const RegionKernel kernel : AllRegionKernels) {
        if (!KernelRuns(kernel)) {
            std::printf("%s: does not run on this processor\n", NameOf(kernel));
            continue;
        }
        contenders.emplace_back(
            std::string("Tesselo, ") + NameOf(kernel) + (kernel == ChosenKernel() ? " (chosen)" : ""),
            [kernel](Galois16::Value factor, const std::uint8_t* in, std::uint8_t* out, std::size_t bytes) {
                MultiplyAccumulateWith(kernel, factor, in, out, bytes);
            });
    }
    contenders.emplace_back("gf-complete, gf_init_easy(16)", [&field](Galois16::Value factor, const std::uint8_t* in,
                                                                      std::uint8_t* out, std::size_t bytes) {
        field.multiply_region.w32(&field, const_cast<std::uint8_t*>(in), out, factor, static_cast<int>(bytes), 1);
    });

    // The same bytes from every contender, on a region of 1 MiB and a few words.
    const std::size_t checkBytes = (1 << 20) + 38;
    std::mt19937 random(3);
    Region in(1 << 20);
    for (std::size_t i = 0; i < (1 << 20); ++i) in.data[i] = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> expected;
    for (const auto& [name, multiply] : contenders) {
        Region input(checkBytes), out(checkBytes);
        for (std::size_t i = 0; i < checkBytes; ++i) input.data[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        for (const Galois16::Value factor : {1, 2, 0x1234, 0xFFFF}) multiply(factor, input.data, out.data, checkBytes);
        std::vector<std::uint8_t> got(out.data, out.data + checkBytes);
        if (expected.empty()) expected = got;
        if (got != expected) {
            std::fprintf(stderr, "%s: gives other bytes than %s\n", name.c_str(), contenders[0].first.c_str());
            return 1;
        }
    }

    // Outputs of 1 MiB, as many as fill the L2 cache (at least one); and a region that stays in it.
    const std::size_t mib = std::size_t{1} << 20;
    std::vector<Region> large;
    for (std::size_t filled = 0; filled == 0 || filled + mib <= outputBytes; filled += mib) large.emplace_back(mib);
    std::vector<Region> small;
    small.emplace_back(64 * 1024);
    const std::vector<double> largeSpeeds = MedianSpeeds(contenders, in, mib, large, seconds);
    const std::vector<double> smallSpeeds = MedianSpeeds(contenders, in, 64 * 1024, small, seconds);

    std::printf("one core; every contender gave the same bytes; L2 cache %zu KiB; median of 5 rounds\n\n",
                outputBytes / 1024);
    std::printf("| region multiply-accumulate | 1 MiB into %zu × 1 MiB (the L2), MB/s | 64 KiB into 64 KiB, MB/s |\n",
                large.size());
    std::printf("|---|---:|---:|\n");
    for (std::size_t c = 0; c < contenders.size(); ++c)
        std::printf("| %s | %.0f | %.0f |\n", contenders[c].first.c_str(), largeSpeeds[c], smallSpeeds[c]);
    gf_free(&field, 0);

    if (!KernelRuns(RegionKernel::Avx2)) return 0;
    std::printf("\n| outputs of 64 KiB | AVX2, one input into all, MB/s | AVX2, one call each, MB/s | ratio |\n");
    std::printf("|---:|---:|---:|---:|\n");
    for (const std::size_t count : {2, 4, 8})
        if (!CompareManyOutputs(in, count, seconds)) return 1;
    return 0;
}
