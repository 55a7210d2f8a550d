#include "recovery/Galois16.h"
#include "recovery/LostSlices.h"
#include "recovery/RegionKernels.h"
#include "recovery/RegionMultiply.h"
#include "recovery/SliceConstants.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

namespace {

// The field's product worked out bit by bit: a carry-less product reduced by 0x1100B.
Galois16::Value SlowProduct(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t product = 0;
    for (int bit = 0; bit < 16; ++bit)
        if (b & (1u << bit)) product ^= a << bit;
    for (int bit = 31; bit >= 16; --bit)
        if (product & (1u << bit)) product ^= 0x1100Bu << (bit - 16);
    return static_cast<Galois16::Value>(product);
}

}  // namespace

// Products, quotients and powers agree with the product worked out bit by bit.
TEST(RecoveryArithmetic, FieldOperations)
{
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const auto a = static_cast<Galois16::Value>(random());
        const auto b = static_cast<Galois16::Value>(random());
        ASSERT_EQ(Galois16::Multiply(a, b), SlowProduct(a, b)) << a << " " << b;
        if (b != 0) {
            ASSERT_EQ(Galois16::Multiply(Galois16::Divide(a, b), b), a) << a << " " << b;
        }
    }
    Galois16::Value power = 1;
    for (std::uint32_t exponent = 0; exponent < 100; ++exponent) {
        ASSERT_EQ(Galois16::Power(3, exponent), power);
        power = SlowProduct(power, 3);
    }
    EXPECT_EQ(Galois16::Power(0, 0), 1);
    EXPECT_EQ(Galois16::Power(0, 5), 0);
    // 2 generates the field: its order is 65535 and no proper divisor of it.
    EXPECT_EQ(Galois16::PowerOfTwo(65535), 1);
    for (const std::uint32_t prime : {3u, 5u, 17u, 257u}) EXPECT_NE(Galois16::PowerOfTwo(65535 / prime), 1);
}

// The constants are the powers of 2 whose exponents 3, 5, 17 and 257 do not divide, 32,768 of
// them, all different.
TEST(RecoveryArithmetic, InputSliceConstants)
{
    const auto constants = InputSliceConstants(MostInputSlices);
    ASSERT_EQ(constants.size(), MostInputSlices);
    EXPECT_EQ(std::set<Galois16::Value>(constants.begin(), constants.end()).size(), constants.size());
    const std::uint32_t firstExponents[] = {1, 2, 4, 7, 8, 11, 13, 14, 16, 19, 22, 23, 26, 28, 29, 31, 32, 37};
    for (std::size_t i = 0; i < std::size(firstExponents); ++i) {
        Galois16::Value expected = 1;
        for (std::uint32_t n = 0; n < firstExponents[i]; ++n) expected = SlowProduct(expected, 2);
        EXPECT_EQ(constants[i], expected) << i;
    }
}

// A region multiplied and added word by word, at every length and misalignment the callers use.
TEST(RecoveryArithmetic, RegionMultiplyAccumulate)
{
    std::mt19937 random(11);
    for (const std::size_t bytes : {0u, 2u, 30u, 64u, 4098u, 65536u}) {
        for (const Galois16::Value factor : {0, 1, 2, 0x8000, 0xFFFF, 0x1234}) {
            std::vector<std::uint8_t> in(bytes + 1), out(bytes + 1);
            for (auto& byte : in) byte = static_cast<std::uint8_t>(random());
            for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
            const std::vector<std::uint8_t> before = out;
            // One byte in, so that neither region is aligned.
            MultiplyAccumulate(factor, in.data() + 1, out.data() + 1, bytes);
            EXPECT_EQ(out[0], before[0]);
            for (std::size_t i = 1; i + 1 < bytes + 1; i += 2) {
                const auto word = static_cast<Galois16::Value>(in[i] | in[i + 1] << 8);
                const auto was = static_cast<Galois16::Value>(before[i] | before[i + 1] << 8);
                const auto now = static_cast<Galois16::Value>(out[i] | out[i + 1] << 8);
                ASSERT_EQ(now, was ^ SlowProduct(factor, word)) << bytes << " " << factor << " " << i;
            }
        }
    }
}

// Each version of the region multiply, forced: against the product worked out bit by bit at
// every length around its vectors' steps (32 and 64 bytes) and every misalignment of either
// region, then against the portable version over a large region with many factors. A version
// this processor lacks is skipped, not passed.
// The version's name in the tests' names and messages.
void PrintTo(RegionKernel kernel, std::ostream* out)
{
    *out << NameOf(kernel);
}

class RegionKernelTest : public testing::TestWithParam<RegionKernel> {
protected:
    void SetUp() override
    {
        if (!KernelRuns(GetParam())) GTEST_SKIP() << NameOf(GetParam()) << " does not run on this processor";
    }
};

TEST_P(RegionKernelTest, AgreesWithTheProductBitByBit)
{
    std::mt19937 random(13);
    std::vector<std::uint8_t> in(400), out(400);
    for (std::size_t bytes = 0; bytes <= 196; bytes += 2) {
        for (std::size_t inOffset = 0; inOffset < 4; ++inOffset) {
            for (std::size_t outOffset = 0; outOffset < 4; ++outOffset) {
                const auto factor = static_cast<Galois16::Value>(bytes == 66 ? 1 : random());
                for (auto& byte : in) byte = static_cast<std::uint8_t>(random());
                for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
                const std::vector<std::uint8_t> before = out;
                MultiplyAccumulateWith(GetParam(), factor, in.data() + inOffset, out.data() + outOffset, bytes);
                for (std::size_t i = 0; i < out.size(); ++i) {
                    const std::size_t at = i - outOffset;
                    if (i < outOffset || at >= bytes) {
                        ASSERT_EQ(out[i], before[i]) << "outside the region: " << i << " of " << bytes;
                        continue;
                    }
                    const std::size_t word = at & ~std::size_t{1};
                    const Galois16::Value product = SlowProduct(factor,
                                                                in[inOffset + word] | in[inOffset + word + 1] << 8);
                    const auto expected = static_cast<std::uint8_t>(at % 2 ? product >> 8 : product);
                    ASSERT_EQ(out[i], before[i] ^ expected)
                        << "factor " << factor << ", " << bytes << " bytes, offsets " << inOffset << " " << outOffset;
                }
            }
        }
    }
}

TEST_P(RegionKernelTest, AgreesWithThePortableVersion)
{
    std::mt19937 random(17);
    const std::size_t bytes = (1 << 20) + 62;
    std::vector<std::uint8_t> in(bytes + 3), out(bytes + 5);
    for (auto& byte : in) byte = static_cast<std::uint8_t>(random());
    for (auto& byte : out) byte = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> expected = out;
    for (const Galois16::Value factor : {0, 1, 2, 0x8000, 0xFFFF, 0x100B, 0x1234, 0xFEDC}) {
        MultiplyAccumulatePortable(factor, in.data() + 3, expected.data() + 5, bytes);
        MultiplyAccumulateWith(GetParam(), factor, in.data() + 3, out.data() + 5, bytes);
        ASSERT_TRUE(out == expected) << "factor " << factor;
    }
}

INSTANTIATE_TEST_SUITE_P(RecoveryArithmetic, RegionKernelTest, testing::ValuesIn(AllRegionKernels),
                         [](const testing::TestParamInfo<RegionKernel>& info) { return NameOf(info.param); });
namespace {

// The recovery slice of each exponent as the format defines it: the sum of every input slice
// weighted by its constant to that power.
std::vector<std::vector<std::uint8_t>> RecoverySlices(const std::vector<std::vector<std::uint8_t>>& inputs,
                                                      const std::vector<std::uint16_t>& exponents)
{
    const auto constants = InputSliceConstants(static_cast<std::uint32_t>(inputs.size()));
    std::vector<std::vector<std::uint8_t>> recovery;
    for (const std::uint16_t exponent : exponents) {
        recovery.emplace_back(inputs[0].size());
        for (std::size_t i = 0; i < inputs.size(); ++i)
            MultiplyAccumulate(Galois16::Power(constants[i], exponent), inputs[i].data(), recovery.back().data(),
                               inputs[i].size());
    }
    return recovery;
}

}  // namespace

// Lost slices rebuilt a few bytes at a time from the rest and any recovery slices at hand, in any
// order, with a dependent (repeated) one passed over; one recovery slice too few is a shortfall
// of one.
TEST(RecoveryArithmetic, LostSlicesSolved)
{
    std::mt19937 random(5);
    constexpr std::size_t SliceBytes = 40, RangeBytes = 6;
    std::vector<std::vector<std::uint8_t>> inputs(9, std::vector<std::uint8_t>(SliceBytes));
    for (auto& slice : inputs)
        for (auto& byte : slice) byte = static_cast<std::uint8_t>(random());
    const std::vector<std::uint16_t> exponents{9, 0, 9, 200, 3, 65534};
    const auto recovery = RecoverySlices(inputs, exponents);
    const auto constants = InputSliceConstants(static_cast<std::uint32_t>(inputs.size()));

    for (const std::vector<std::uint32_t>& lost :
         std::vector<std::vector<std::uint32_t>>{{}, {4}, {8, 0, 3}, {0, 1, 2, 3, 8}}) {
        const LostSlices solution(constants, lost, exponents);
        ASSERT_EQ(solution.Shortfall(), 0u);
        for (const std::uint32_t used : solution.RecoveryUsed()) EXPECT_NE(used, 2u) << "a repeated exponent";
        std::vector<std::vector<std::uint8_t>> rebuilt(lost.size(), std::vector<std::uint8_t>(SliceBytes));
        for (std::size_t offset = 0; offset < SliceBytes; offset += RangeBytes) {
            const std::size_t bytes = std::min(RangeBytes, SliceBytes - offset);
            std::vector<std::uint8_t*> outputs;
            for (auto& slice : rebuilt) outputs.push_back(slice.data() + offset);
            for (std::uint32_t i = 0; i < inputs.size(); ++i)
                if (std::find(lost.begin(), lost.end(), i) == lost.end())
                    solution.AddInput(i, inputs[i].data() + offset, outputs.data(), bytes);
            for (std::size_t u = 0; u < solution.RecoveryUsed().size(); ++u)
                solution.AddRecovery(u, recovery[solution.RecoveryUsed()[u]].data() + offset, outputs.data(), bytes);
        }
        for (std::size_t k = 0; k < lost.size(); ++k) EXPECT_EQ(rebuilt[k], inputs[lost[k]]) << lost[k];
    }
    EXPECT_EQ(LostSlices(constants, {0, 1, 2, 3, 4, 5}, exponents).Shortfall(), 1u);
    EXPECT_EQ(LostSlices(constants, {0, 1}, {7, 7}).Shortfall(), 1u);
}
