// How the recovery files of a set are named: as par2 names those of a set it makes, after the
// base with ".split" added, so that they sort beside the check file and never take the name of
// a user's own "<base>.par2": the index "<base>.split.par2" and the volumes
// "<base>.split.vol<first exponent>+<count of slices>.par2".
#pragma once

#include <cstdint>
#include <string>

std::string RecoveryIndexName(const std::string& basePath);
// The numbers are written with at least the digits given, as par2 pads them: those of the
// largest of each in the set.
std::string RecoveryVolumeName(const std::string& basePath, std::uint32_t firstExponent, std::uint32_t count,
                               int exponentDigits, int countDigits);
// Whether name (without folder) is the index or a volume of the set of this base name.
bool IsRecoveryFileName(const std::string& name, const std::string& baseName);
