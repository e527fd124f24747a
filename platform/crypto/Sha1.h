#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace platform {

// An incremental SHA-1 (OpenSSL 3). One object per digest; not shared between threads.
class Sha1 {
public:
    static constexpr int kDigestSize = 20;

    Sha1();
    ~Sha1();
    Sha1(const Sha1 &) = delete;
    Sha1 &operator=(const Sha1 &) = delete;

    void update(const void *data, qsizetype length);
    void update(QByteArrayView data) { update(data.data(), data.size()); }
    // The 20-byte digest; the object is then spent.
    QByteArray finish();

    // The digest of one piece of data.
    static QByteArray of(QByteArrayView data);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// The 20-byte HMAC-SHA1 of the data under the key.
QByteArray hmacSha1(QByteArrayView key, QByteArrayView data);

} // namespace platform
