#pragma once

#include <QByteArray>

#include <memory>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

struct X509Deleter
{
    void operator()(X509 *certificate) const;
};
struct KeyDeleter
{
    void operator()(EVP_PKEY *key) const;
};
using X509Pointer = std::unique_ptr<X509, X509Deleter>;
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// A server certificate made at run time, so that no private key is ever
// committed: the CA that the client is told to trust, and a leaf for
// 127.0.0.1 that either verifies against it or fails in a chosen way.
class TestCertificates final
{
public:
    enum class Leaf {
        Trusted, // signed by the CA, names 127.0.0.1 and localhost
        WrongHost, // signed by the CA, names another host only
        UnknownAuthority, // names 127.0.0.1, signed by a CA nobody trusts
    };

    explicit TestCertificates(Leaf leaf);

    QByteArray caPem() const;
    X509 *leafCertificate() const { return m_leaf.get(); }
    EVP_PKEY *leafKey() const { return m_leafKey.get(); }

private:
    KeyPointer m_caKey;
    X509Pointer m_ca;
    KeyPointer m_leafKey;
    X509Pointer m_leaf;
};
