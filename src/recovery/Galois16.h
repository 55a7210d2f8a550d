// The field of the recovery files: GF(2^16) built on the polynomial x^16 + x^12 + x^3 + x + 1
// (0x1100B), whose element 2 generates every non-zero element. Addition is exclusive or.
#pragma once

#include <cstdint>

namespace Galois16 {

using Value = std::uint16_t;

// The number of non-zero elements, and the order of the generator 2.
constexpr std::uint32_t Order = 65535;

Value Multiply(Value a, Value b);
// a / b; b is never 0.
Value Divide(Value a, Value b);
// base raised to exponent; 0 to the 0 is 1.
Value Power(Value base, std::uint32_t exponent);
// 2 raised to exponent.
Value PowerOfTwo(std::uint32_t exponent);

}  // namespace Galois16
