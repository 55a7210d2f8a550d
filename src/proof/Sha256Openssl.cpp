// SHA-256 from OpenSSL's libcrypto, which uses the processor's SHA instructions where it has them.
#include "proof/Sha256.h"

#include <new>
#include <openssl/evp.h>

struct Sha256::State {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    ~State() { EVP_MD_CTX_free(context); }
};

namespace {

void Start(EVP_MD_CTX* context)
{
    // A context that could not be allocated is null and shows up here. Thrown from the
    // constructor, this still frees what state_ holds.
    if (!context || EVP_DigestInit_ex(context, EVP_sha256(), nullptr) != 1) throw std::bad_alloc();
}

}  // namespace

Sha256::Sha256() : state_(std::make_unique<State>())
{
    Start(state_->context);
}

Sha256::~Sha256() = default;

void Sha256::Add(const void* bytes, std::size_t count)
{
    if (count != 0) EVP_DigestUpdate(state_->context, bytes, count);
}

Sha256Digest Sha256::Finish()
{
    Sha256Digest digest{};
    EVP_DigestFinal_ex(state_->context, digest.data(), nullptr);
    // The context is finished and must be initialised again before the next Add; a failure here
    // raises, and the digest just made is not returned.
    Start(state_->context);
    return digest;
}
