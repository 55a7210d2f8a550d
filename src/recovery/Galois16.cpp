/*
 * Works in logarithms to the base 2: a product adds them, a quotient subtracts them and a power
 * multiplies them, modulo Order, and the power table leads back to the element. Zero has no
 * logarithm, so it is dealt with before the lookup.
 */
#include "recovery/Galois16.h"

#include <array>

namespace Galois16 {

namespace {

constexpr std::uint32_t Polynomial = 0x1100B;

// Logarithms to the base 2 of every non-zero element, and their inverse, built once.
struct Tables {
    std::array<Value, Order + 1> logarithm{};
    std::array<Value, Order> power{};
    Tables()
    {
        std::uint32_t value = 1;
        for (std::uint32_t exponent = 0; exponent < Order; ++exponent) {
            power[exponent] = static_cast<Value>(value);
            logarithm[value] = static_cast<Value>(exponent);
            value <<= 1;
            // Doubling 0x8000 gives 0x10000, which the polynomial brings back to 0x100B.
            if (value & 0x10000) value ^= Polynomial;
        }
    }
};

const Tables& TheTables()
{
    static const Tables tables;
    return tables;
}

}  // namespace

Value Multiply(Value a, Value b)
{
    if (a == 0 || b == 0) return 0;
    const Tables& t = TheTables();
    return t.power[(std::uint32_t{t.logarithm[a]} + t.logarithm[b]) % Order];
}

Value Divide(Value a, Value b)
{
    if (a == 0) return 0;
    const Tables& t = TheTables();
    // Adding Order first keeps the difference from going below zero: 1 / 2 gives 0 + 65535 - 1 =
    // 65534.
    return t.power[(std::uint32_t{t.logarithm[a]} + Order - t.logarithm[b]) % Order];
}

Value Power(Value base, std::uint32_t exponent)
{
    if (exponent == 0) return 1;
    if (base == 0) return 0;
    const Tables& t = TheTables();
    // The product can exceed 32 bits, so it is taken in 64.
    return t.power[static_cast<std::uint32_t>(std::uint64_t{t.logarithm[base]} * exponent % Order)];
}

Value PowerOfTwo(std::uint32_t exponent)
{
    return TheTables().power[exponent % Order];
}

}  // namespace Galois16
