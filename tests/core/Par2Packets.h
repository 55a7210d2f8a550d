// The packets of recovery files as the tests compare them.
#pragma once

#include "recovery/Par2Format.h"

#include <string>
#include <vector>

// The packets of a recovery file, whole, in their order; a file that does not split into
// packets fails the test.
std::vector<Par2::Bytes> PacketsOf(const std::string& path);
Par2::PacketType TypeOf(const Par2::Bytes& packet);
// As PacketsOf, with a creator packet as its type alone: every creator says its own name.
std::vector<Par2::Bytes> PacketsBesideCreator(const std::string& path);
