/*
 * Builds a throwaway certificate authority and a server leaf in memory with OpenSSL. The
 * constructor makes the CA key and its self-signed certificate, then a leaf key, and the requested
 * case decides which names the leaf carries and which CA signs it. Both kinds of certificate go
 * through one builder, where a null issuer selects the CA form. Checked OpenSSL failures surface
 * as std::runtime_error.
 */
#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <utility>

// Defined here so that the header needs only forward declarations of the OpenSSL types.
void X509Deleter::operator()(X509 *certificate) const
{
    X509_free(certificate);
}

void KeyDeleter::operator()(EVP_PKEY *key) const
{
    EVP_PKEY_free(key);
}

namespace {

void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string("Test certificate: ") + what + " failed");
}

KeyPointer makeKey()
{
    KeyPointer key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "extension");
    // X509_add_ext stores a copy, so the local extension must still be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// issuer and issuerKey null make a self-signed certificate.
X509Pointer makeCertificate(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey,
                            const char *subjectAltName)
{
    X509Pointer certificate(X509_new());
    X509 *c = certificate.get();
    check(c != nullptr, "certificate allocation");
    // Version numbers count from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(c, 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Clearing the top bit keeps the DER integer within eight bytes without a leading zero; a
    // first byte of 0x9C becomes 0x1C.
    serial[0] &= 0x7F;
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(c));
    BN_free(number);
    // Starting an hour in the past tolerates small clock differences.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 7 * 24 * 3600);
    X509_set_pubkey(c, key);
    X509_NAME *name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Wavecrate tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
    const bool selfSigned = issuer == nullptr;
    // The name is copied here, so a self-signed certificate needs its subject entries added first.
    X509_set_issuer_name(c, selfSigned ? name : X509_get_subject_name(issuer));
    X509 *signer = selfSigned ? c : issuer;
    // "hash" digests the public key set above. The authority identifier copies the signer's
    // subject identifier, so when self-signed this one must come first.
    addExtension(c, signer, NID_subject_key_identifier, "hash");
    addExtension(c, signer, NID_authority_key_identifier, "keyid:always");
    if (selfSigned) {
        addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(c, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(c, signer, NID_ext_key_usage, "serverAuth");
        addExtension(c, signer, NID_subject_alt_name, subjectAltName);
    }
    // Signing comes last because the signature covers every field and extension.
    check(X509_sign(c, selfSigned ? key : issuerKey, EVP_sha256()) > 0, "signing");
    return certificate;
}

} // namespace

// The CA key must exist before the CA certificate; initialization follows the header's declaration
// order.
TestCertificates::TestCertificates(Leaf leaf)
    : m_caKey(makeKey())
    , m_ca(makeCertificate(m_caKey.get(), "Wavecrate test CA", nullptr, nullptr, nullptr))
    , m_leafKey(makeKey())
{
    switch (leaf) {
    case Leaf::Trusted:
        m_leaf = makeCertificate(m_leafKey.get(), "127.0.0.1", m_ca.get(), m_caKey.get(), "IP:127.0.0.1,DNS:localhost");
        break;
    case Leaf::WrongHost:
        m_leaf =
            makeCertificate(m_leafKey.get(), "wrong-host.invalid", m_ca.get(), m_caKey.get(), "DNS:wrong-host.invalid");
        break;
    case Leaf::UnknownAuthority: {
        // This second CA can go at the end of the case: the leaf holds its own copy of the issuer
        // name, while caPem() still returns the unrelated m_ca.
        const KeyPointer strangerKey = makeKey();
        const X509Pointer stranger = makeCertificate(strangerKey.get(), "Unknown test CA", nullptr, nullptr, nullptr);
        m_leaf = makeCertificate(m_leafKey.get(), "127.0.0.1", stranger.get(), strangerKey.get(),
                                 "IP:127.0.0.1,DNS:localhost");
        break;
    }
    }
}

QByteArray TestCertificates::caPem() const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, m_ca.get());
    char *data = nullptr;
    // The pointer refers to the BIO's own buffer, so QByteArray copies the bytes before the BIO is
    // freed.
    const long length = BIO_get_mem_data(bio, &data);
    QByteArray pem(data, static_cast<qsizetype>(length));
    BIO_free(bio);
    return pem;
}
