#pragma once

#include <QByteArray>

#include <curl/curl.h>

namespace czk {

// Makes the handle's TLS connections trust the certificates of a PEM bundle. The bundle is
// parsed once into a certificate store that every connection shares: handed to curl as it is
// (CURLOPT_CAINFO_BLOB), it would be parsed again for each new connection, some 40 ms of
// processor time per hundred and fifty authorities, on every handshake. curl's own defaults
// stay when the bundle holds no certificate. curl_easy_reset undoes it. A TLS session that a
// handle (or its share) resumes was verified by the store of the handshake that made it, which
// curl does not tell apart from another store: keep to one bundle per handle and share. Any
// thread.
void trustAuthorities(CURL *easy, const QByteArray &pem);

// The authorities the transfers trust, as one PEM bundle: curl's system bundle and those the
// program was told to trust besides (Qt's default configuration). Read anew at each call; the
// main thread (Qt's configuration).
QByteArray readAuthorities();

} // namespace czk
