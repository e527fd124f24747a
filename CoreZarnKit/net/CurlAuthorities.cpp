#include "CoreZarnKit/net/CurlAuthorities.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <mutex>
#include <utility>
#include <vector>

namespace czk {

namespace {

// The stores made so far, by bundle; a process uses one or two bundles, so they are kept for
// its life. The list is never destroyed either: a list destroyed at exit would drop the only
// references to stores still allocated (a leak at every exit), and freeing the stores then
// could come after OpenSSL's own clean-up at exit.
std::mutex g_storesLock;
auto &g_stores = *new std::vector<std::pair<QByteArray, X509_STORE *>>;

X509_STORE *parsedStore(const QByteArray &pem)
{
    X509_STORE *store = X509_STORE_new();
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    STACK_OF(X509_INFO) *items = bio ? PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr) : nullptr;
    int added = 0;
    for (int i = 0; store && items && i < sk_X509_INFO_num(items); ++i) {
        // A certificate listed twice is added once (and counts as added).
        X509 *certificate = sk_X509_INFO_value(items, i)->x509;
        if (certificate && X509_STORE_add_cert(store, certificate) == 1)
            ++added;
    }
    sk_X509_INFO_pop_free(items, X509_INFO_free);
    BIO_free(bio);
    if (store && added == 0) {
        X509_STORE_free(store);
        return nullptr;
    }
    // As curl sets up a store of its own: an intermediate among the authorities is trusted,
    // and trusted certificates are preferred while the chain is built.
    if (store)
        X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_TRUSTED_FIRST);
    return store;
}

X509_STORE *storeFor(const QByteArray &pem)
{
    std::lock_guard guard(g_storesLock);
    for (const auto &[bundle, store] : g_stores) {
        if (bundle == pem)
            return store;
    }
    X509_STORE *store = parsedStore(pem);
    g_stores.emplace_back(pem, store);
    return store;
}

CURLcode useStore(CURL *, void *context, void *store)
{
    SSL_CTX_set1_cert_store(static_cast<SSL_CTX *>(context), static_cast<X509_STORE *>(store));
    return CURLE_OK;
}

} // namespace

void trustAuthorities(CURL *easy, const QByteArray &pem)
{
    X509_STORE *store = pem.isEmpty() ? nullptr : storeFor(pem);
    if (!store)
        return;
    // Nothing else is loaded: the store holds every authority trusted.
    curl_easy_setopt(easy, CURLOPT_CAINFO, nullptr);
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &useStore);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, store);
}

QByteArray readAuthorities()
{
    QByteArray pem;
    if (CURL *probe = curl_easy_init()) {
        char *path = nullptr;
        curl_easy_getinfo(probe, CURLINFO_CAINFO, &path);
        if (path) {
            QFile bundle(QString::fromLocal8Bit(path));
            if (bundle.open(QIODevice::ReadOnly))
                pem = bundle.readAll() + '\n';
        }
        curl_easy_cleanup(probe);
    }
    for (const QSslCertificate &certificate : QSslConfiguration::defaultConfiguration().caCertificates())
        pem += certificate.toPem();
    return pem;
}

} // namespace czk
