#include "recovery/LostSlices.h"

#include "recovery/RegionMultiply.h"

namespace {

using Galois16::Value;

// One equation of the system: the lost slices' weights, and the recovery slices used so far that
// sum to it. Gauss-Jordan elimination keeps each row with a 1 in its pivot column alone.
struct Row {
    std::vector<Value> lost;
    std::vector<Value> used;
    std::size_t pivot = 0;
};

// to += factor × from, element by element.
void AddScaled(std::vector<Value>& to, Value factor, const std::vector<Value>& from)
{
    for (std::size_t i = 0; i < from.size(); ++i) to[i] ^= Galois16::Multiply(factor, from[i]);
}

void Scale(std::vector<Value>& row, Value factor)
{
    for (Value& value : row) value = Galois16::Multiply(factor, value);
}

// Takes the equation of one more recovery slice into rows, unless it depends on those there:
// true when it was taken.
bool TakeEquation(std::vector<Row>& rows, Row row)
{
    for (Row& other : rows) other.used.push_back(0);
    for (const Row& other : rows)
        if (const Value factor = row.lost[other.pivot]) {
            AddScaled(row.lost, factor, other.lost);
            AddScaled(row.used, factor, other.used);
        }
    std::size_t pivot = 0;
    while (pivot < row.lost.size() && row.lost[pivot] == 0) ++pivot;
    if (pivot == row.lost.size()) {
        for (Row& other : rows) other.used.pop_back();
        return false;
    }
    const Value inverse = Galois16::Divide(1, row.lost[pivot]);
    Scale(row.lost, inverse);
    Scale(row.used, inverse);
    for (Row& other : rows)
        if (const Value factor = other.lost[pivot]) {
            AddScaled(other.lost, factor, row.lost);
            AddScaled(other.used, factor, row.used);
        }
    row.pivot = pivot;
    rows.push_back(std::move(row));
    return true;
}

}  // namespace

LostSlices::LostSlices(const std::vector<Value>& constants, const std::vector<std::uint32_t>& lost,
                       const std::vector<std::uint16_t>& exponents)
{
    std::vector<Row> rows;
    for (std::size_t j = 0; j < exponents.size() && rows.size() < lost.size(); ++j) {
        Row row;
        for (const std::uint32_t slice : lost) row.lost.push_back(Galois16::Power(constants[slice], exponents[j]));
        row.used.assign(recoveryUsed_.size() + 1, 0);
        row.used.back() = 1;
        if (TakeEquation(rows, std::move(row))) recoveryUsed_.push_back(static_cast<std::uint32_t>(j));
    }
    shortfall_ = lost.size() - rows.size();
    if (shortfall_ != 0) return;

    // Lost slice k is the sum of the used recovery slices its row names, each less the share of
    // every input slice at hand in it: in this field less is plus.
    columns_ = constants.size() + recoveryUsed_.size();
    weights_.assign(lost.size() * columns_, 0);
    std::vector<bool> isLost(constants.size());
    for (const std::uint32_t slice : lost) isLost[slice] = true;
    for (const Row& row : rows) {
        Value* weights = &weights_[row.pivot * columns_];
        for (std::size_t u = 0; u < recoveryUsed_.size(); ++u) {
            weights[constants.size() + u] = row.used[u];
            if (row.used[u] == 0) continue;
            const std::uint16_t exponent = exponents[recoveryUsed_[u]];
            for (std::size_t i = 0; i < constants.size(); ++i)
                if (!isLost[i]) weights[i] ^= Galois16::Multiply(row.used[u], Galois16::Power(constants[i], exponent));
        }
    }
}

std::uint64_t LostSlices::MemoryNeeded(std::uint64_t lost, std::uint64_t inputs, std::uint64_t recovery)
{
    // The weights, and the rows of the elimination (no more recovery slices are looked at than
    // lost slices plus those that turned out dependent, at most recovery).
    return sizeof(Value) * lost * (inputs + recovery) + sizeof(Value) * lost * (lost + recovery);
}

void LostSlices::AddInput(std::uint32_t input, const std::uint8_t* range, std::uint8_t* const* outputs,
                          std::size_t bytes) const
{
    AddWeighted(input, range, outputs, bytes);
}

void LostSlices::AddRecovery(std::size_t used, const std::uint8_t* range, std::uint8_t* const* outputs,
                             std::size_t bytes) const
{
    AddWeighted(columns_ - recoveryUsed_.size() + used, range, outputs, bytes);
}

void LostSlices::AddWeighted(std::size_t column, const std::uint8_t* range, std::uint8_t* const* outputs,
                             std::size_t bytes) const
{
    const std::size_t lost = columns_ == 0 ? 0 : weights_.size() / columns_;
    for (std::size_t k = 0; k < lost; ++k)
        MultiplyAccumulate(weights_[k * columns_ + column], range, outputs[k], bytes);
}
