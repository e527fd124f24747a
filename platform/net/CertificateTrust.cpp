/*
 * Checks with OpenSSL whether a server's certificate chain ends at one of the given authorities
 * and is valid for the host. The authorities alone form the trust store; certificates after the
 * first in the chain only help to build a path. A failure at any step gives false, and since an
 * unreadable authority file yields an empty list, that gives false too.
 */
#include "platform/net/CertificateTrust.h"

#include <QFile>
#include <QHostAddress>

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace platform {

namespace {

struct X509Free {
    void operator()(X509 *certificate) const { X509_free(certificate); }
};
struct StoreFree {
    void operator()(X509_STORE *store) const { X509_STORE_free(store); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX *context) const { X509_STORE_CTX_free(context); }
};
struct StackFree {
    void operator()(STACK_OF(X509) *stack) const { sk_X509_pop_free(stack, X509_free); }
};

std::unique_ptr<X509, X509Free> toX509(const QSslCertificate &certificate)
{
    const QByteArray der = certificate.toDer();
    // d2i_X509 advances the pointer it is given, hence a separate variable. It returns null for
    // bytes it cannot parse, which callers must check.
    const auto *data = reinterpret_cast<const unsigned char *>(der.constData());
    return std::unique_ptr<X509, X509Free>(d2i_X509(nullptr, &data, der.size()));
}

} // namespace

QList<QSslCertificate> readCertificateAuthorities(const QString &pemPath)
{
    QFile file(pemPath);
    if (pemPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QSslCertificate::fromData(file.readAll(), QSsl::Pem);
}

bool chainLeadsToAuthorities(const QList<QSslCertificate> &chain, const QString &hostName,
                             const QList<QSslCertificate> &authorities)
{
    if (chain.isEmpty() || authorities.isEmpty() || hostName.isEmpty())
        return false;
    std::unique_ptr<X509_STORE, StoreFree> store(X509_STORE_new());
    for (const QSslCertificate &authority : authorities) {
        auto x509 = toX509(authority);
        // The store takes its own reference, so x509 may be freed at the end of each pass.
        if (!x509 || X509_STORE_add_cert(store.get(), x509.get()) != 1)
            return false;
    }
    auto leaf = toX509(chain.first());
    std::unique_ptr<STACK_OF(X509), StackFree> untrusted(sk_X509_new_null());
    if (!leaf || !untrusted)
        return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        auto x509 = toX509(chain.at(i));
        if (!x509 || sk_X509_push(untrusted.get(), x509.get()) <= 0)
            return false;
        // The push does not add a reference: the stack now owns the certificate and frees it
        // through StackFree. Releasing before a successful push would leak it.
        x509.release();
    }
    // The context borrows the store, leaf and stack, so it is declared after them and destroyed
    // first.
    std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    if (!context || X509_STORE_CTX_init(context.get(), store.get(), leaf.get(), untrusted.get()) != 1)
        return false;
    X509_VERIFY_PARAM *parameters = X509_STORE_CTX_get0_param(context.get());
    // Lets a path end at any certificate in the store, so an intermediate listed as an authority
    // is enough without its self-signed root.
    X509_VERIFY_PARAM_set_flags(parameters, X509_V_FLAG_PARTIAL_CHAIN);
    X509_VERIFY_PARAM_set_purpose(parameters, X509_PURPOSE_SSL_SERVER);
    const QByteArray name = hostName.toLower().toUtf8();
    const bool isAddress = !QHostAddress(hostName).isNull();
    const int named = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(parameters, name.constData())
                                : X509_VERIFY_PARAM_set1_host(parameters, name.constData(), size_t(name.size()));
    if (named != 1)
        return false;
    return X509_verify_cert(context.get()) == 1;
}

} // namespace platform
