#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace platform {

// The certificate authorities of a PEM file; empty when it cannot be read or holds none.
QList<QSslCertificate> readCertificateAuthorities(const QString &pemPath);

// Whether a server's certificate chain (its own certificate first, then what it sent along)
// leads to one of `authorities` and names `hostName` (a DNS name or an IP address) for a TLS
// server. Only the given authorities are trusted, never the system's; an authority that is
// itself issued by another still counts as the end of the chain.
bool chainLeadsToAuthorities(const QList<QSslCertificate> &chain, const QString &hostName,
                             const QList<QSslCertificate> &authorities);

} // namespace platform
