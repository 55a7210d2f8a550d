// Digests from OpenSSL's libcrypto, which uses the processor's SHA instructions where it has them.
#include "proof/MessageDigest.h"

#include <new>
#include <openssl/evp.h>

struct MessageDigest::State {
    const EVP_MD* algorithm;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    explicit State(DigestAlgorithm kind) : algorithm(kind == DigestAlgorithm::Sha256 ? EVP_sha256() : EVP_md5()) {}
    ~State() { EVP_MD_CTX_free(context); }
    void Start()
    {
        // EVP_MD_CTX_new gives null when it cannot allocate, so that is caught here, before the
        // context is used. When this throws from the constructor, state_ already owns the context
        // and frees it.
        if (!context || EVP_DigestInit_ex(context, algorithm, nullptr) != 1) throw std::bad_alloc();
    }
};

MessageDigest::MessageDigest(DigestAlgorithm algorithm) : state_(std::make_unique<State>(algorithm))
{
    state_->Start();
}

MessageDigest::~MessageDigest() = default;

void MessageDigest::Add(const void* bytes, std::size_t count)
{
    if (count != 0) EVP_DigestUpdate(state_->context, bytes, count);
}

void MessageDigest::Finish(std::uint8_t* digest)
{
    EVP_DigestFinal_ex(state_->context, digest, nullptr);
    // A finished context takes no more bytes until it is initialised again, so the next digest is
    // started at once.
    state_->Start();
}
