// SHA-256 from Windows' own cryptography (CNG, bcrypt.dll), which every Windows since Vista has.
#include "proof/Sha256.h"

#include <windows.h>
#include <bcrypt.h>
#include <new>

struct Sha256::State {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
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

Sha256::Sha256() : state_(std::make_unique<State>())
{
    if (BCryptOpenAlgorithmProvider(&state_->algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0)
        throw std::bad_alloc();
    state_->Start();
}

Sha256::~Sha256() = default;

void Sha256::Add(const void* bytes, std::size_t count)
{
    // The bytes are only read; the call takes them through a pointer that is not const.
    if (count != 0)
        BCryptHashData(state_->hash, static_cast<PUCHAR>(const_cast<void*>(bytes)), static_cast<ULONG>(count), 0);
}

Sha256Digest Sha256::Finish()
{
    Sha256Digest digest{};
    BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    BCryptDestroyHash(state_->hash);
    state_->hash = nullptr;
    state_->Start();
    return digest;
}
