#pragma once

namespace platform {

// Keeps OpenSSL's state until the process ends: by default OpenSSL frees it in a handler at
// exit, which must not run while another thread still uses OpenSSL. The program's pool threads
// are detached (a wait for Qt's pool returns before a thread's own exit handlers run), so a
// thread that had made a TLS connection could still be ending when that handler ran, and its
// OpenSSL state was then never given back, or freed under it. Call first in main, before
// anything loads OpenSSL (curl's global set-up does).
void keepCryptoStateUntilExit();

} // namespace platform
