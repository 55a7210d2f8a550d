// Digests from Windows' own cryptography (CNG, bcrypt.dll), which every Windows since Vista has.
#include "proof/MessageDigest.h"

#include <windows.h>
#include <bcrypt.h>
#include <new>

struct MessageDigest::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    ULONG length = 0;
    ~State()
    {
        if (hash) BCryptDestroyHash(hash);
        if (algorithm) BCryptCloseAlgorithmProvider(algorithm, 0);
    }
    void Start()
    {
        if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) < 0) throw std::bad_alloc();
    }
};

MessageDigest::MessageDigest(DigestAlgorithm algorithm) : state_(std::make_unique<State>())
{
    const bool sha256 = algorithm == DigestAlgorithm::Sha256;
    if (BCryptOpenAlgorithmProvider(&state_->algorithm, sha256 ? BCRYPT_SHA256_ALGORITHM : BCRYPT_MD5_ALGORITHM,
                                    nullptr, 0) < 0)
        throw std::bad_alloc();
    state_->length = sha256 ? 32 : 16;
    state_->Start();
}

MessageDigest::~MessageDigest() = default;

void MessageDigest::Add(const void* bytes, std::size_t count)
{
    // The bytes are only read; the call takes them through a pointer that is not const.
    if (count != 0)
        BCryptHashData(state_->hash, static_cast<PUCHAR>(const_cast<void*>(bytes)), static_cast<ULONG>(count), 0);
}

void MessageDigest::Finish(std::uint8_t* digest)
{
    BCryptFinishHash(state_->hash, digest, state_->length, 0);
    BCryptDestroyHash(state_->hash);
    state_->hash = nullptr;
    state_->Start();
}
