// How a set's recovery slices are shared out among its recovery files, and where the packets
// that describe the set go in each, as par2 create does by default, so that the files are the
// very ones it would write: volumes of 1, 2, 4, ... slices (as many volumes as the count of
// slices has binary digits; the last takes what is left), then the index, which holds no
// slice. A volume of n slices carries as many copies of the describing packets as n has binary
// digits, spread between its slices; every file ends with the creator packet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RecoveryVolume {
    std::string name;
    std::uint32_t firstExponent = 0;
    std::uint32_t count = 0;
};

// The volumes of the set under basePath, then its index (count 0).
std::vector<RecoveryVolume> PlanVolumes(const std::string& basePath, std::uint32_t recoveryCount);

struct PacketPlace {
    enum Kind { RecoverySlice, Describing, Creator } kind;
    // The exponent of a recovery slice; the place in the describing packets' order of another.
    std::uint32_t index = 0;
};

// The packets of a recovery file in their order; describingCount is the number of describing
// packets (main, file descriptions, slice checksums).
std::vector<PacketPlace> PacketsOfVolume(const RecoveryVolume& volume, std::uint32_t describingCount);
