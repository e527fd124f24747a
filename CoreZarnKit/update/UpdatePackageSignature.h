#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace czk::UpdatePackageSignature {

// Whether `signature` (DER, as "openssl dgst -sha256 -sign" writes it) is an ECDSA P-256
// signature over SHA-256 of the file's bytes by the key (PEM, a public key). False for any
// unreadable file, key or signature.
bool verify(const QString &packagePath, const QByteArray &signature, const QByteArray &publicKeyPem);

// The key update packages must be signed with: in builds other than release builds the
// environment's QUORVEL_TEST_UPDATE_KEY (PEM text, or the path of a PEM file) when set, else the
// one the build embeds. None: no package is ever trusted.
std::optional<QByteArray> trustedKey();

// The largest signature file read.
inline constexpr qint64 kMaxSignatureBytes = 4096;

} // namespace czk::UpdatePackageSignature
