/*
 * Works out on paper which recovery files a set gets and which packets go where in each; nothing
 * is written here. PlanVolumes hands out the exponents from 0 upwards, and PacketsOfVolume lays
 * out one of its volumes, where a count of 0 marks the index.
 */
#include "recovery/RecoveryVolumes.h"

#include "names/RecoveryNames.h"

#include <algorithm>

namespace {

// 5 is 101 in binary and gives 3; 0 gives 0.
int BinaryDigits(std::uint32_t number)
{
    int digits = 0;
    for (; number > 0; number >>= 1) ++digits;
    return digits;
}

int DecimalDigits(std::uint32_t number)
{
    return static_cast<int>(std::to_string(number).size());
}

}  // namespace

std::vector<RecoveryVolume> PlanVolumes(const std::string& basePath, std::uint32_t recoveryCount)
{
    std::vector<RecoveryVolume> volumes;
    std::uint32_t exponent = 0, size = 1;
    // For 10 slices there are 4 volumes, with first exponents 0, 1, 3 and 7 and counts 1, 2, 4 and
    // 3.
    for (int volume = 0; volume < BinaryDigits(recoveryCount); ++volume) {
        const std::uint32_t count = std::min(size, recoveryCount - exponent);
        volumes.push_back({std::string(), exponent, count});
        exponent += count;
        size <<= 1;
    }
    // Padded to the digits of the largest first exponent, the index's (the count) among them.
    std::uint32_t largestCount = 0;
    // The last volume may hold fewer slices than the one before it, as in 4 and 3.
    for (const RecoveryVolume& volume : volumes) largestCount = std::max(largestCount, volume.count);
    for (RecoveryVolume& volume : volumes)
        volume.name = RecoveryVolumeName(basePath, volume.firstExponent, volume.count, DecimalDigits(recoveryCount),
                                         DecimalDigits(largestCount));
    volumes.push_back({RecoveryIndexName(basePath), recoveryCount, 0});
    return volumes;
}

std::vector<PacketPlace> PacketsOfVolume(const RecoveryVolume& volume, std::uint32_t describingCount)
{
    std::vector<PacketPlace> packets;
    if (volume.count == 0) {
        for (std::uint32_t i = 0; i < describingCount; ++i) packets.push_back({PacketPlace::Describing, i});
    }
    // After each slice, copies / count of a round of the describing packets, whole packets only:
    // what is owed is carried to the next slice.
    const auto copies = static_cast<std::uint64_t>(BinaryDigits(volume.count));
    std::uint64_t owed = 0;
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < volume.count; ++i) {
        packets.push_back({PacketPlace::RecoverySlice, volume.firstExponent + i});
        // With 3 slices and 5 describing packets, 2 copies make 10 owed per slice: 3, 3 and 4
        // packets follow the slices, 10 in all. Without describing packets nothing is owed, so the
        // remainder below never divides by zero.
        for (owed += copies * describingCount; owed >= volume.count; owed -= volume.count) {
            packets.push_back({PacketPlace::Describing, next});
            next = (next + 1) % describingCount;
        }
    }
    packets.push_back({PacketPlace::Creator, 0});
    return packets;
}
