// SHA-256, with which every piece proves itself.
#pragma once

#include "proof/MessageDigest.h"

using Sha256 = Digester<DigestAlgorithm::Sha256, 32>;
using Sha256Digest = Sha256::Digest;
