#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace czk {

// An error in the system's own terms, as the transfer failure log records it: a domain, a
// code, for a failed secure connection the stream error beneath it, and the error that caused
// it. The domains keep the names the log and its readers know.
struct SystemErrorForm {
    static inline const QString kURLDomain = QStringLiteral("NSURLErrorDomain");
    static inline const QString kPOSIXDomain = QStringLiteral("NSPOSIXErrorDomain");
    static inline const QString kCocoaDomain = QStringLiteral("NSCocoaErrorDomain");
    static inline const QString kOSStatusDomain = QStringLiteral("NSOSStatusErrorDomain");
    // The domain of exceptions that carry no system error.
    static inline const QString kProgramDomain = QStringLiteral("Quorvel.Error");
    // The stream errors of a secure connection closed during its handshake (an abort, or a
    // close without notice), and their stream error domain.
    static constexpr qint64 kSSLClosedAbort = -9806;
    static constexpr qint64 kSSLClosedNoNotify = -9816;
    static constexpr qint64 kSSLStreamDomain = 3;

    QString domain;
    qint64 code = 0;
    // The stream error code and domain of a secure-transport failure, when known.
    std::optional<qint64> streamErrorCode;
    std::optional<qint64> streamErrorDomain;
    std::shared_ptr<const SystemErrorForm> underlying;

    // The form of any exception: a SystemError's own; a transport failure of an HTTP
    // exchange in the URL domain; a std::system_error of the generic or system category in
    // the POSIX domain; anything else in the program's domain with code 0.
    static SystemErrorForm of(const std::exception &error);

    // A URL error of a certificate check (-1206 to -1201: the server's certificate, or the
    // client certificate the server asked for).
    bool isCertificateFailure() const;
};

// Throws a std::system_error of the errno a call of the file system just set, named by the
// operation and the path; errno is read before anything else can change it.
[[noreturn]] void throwErrno(const char *operation, const QString &path);

// An exception that carries a system error form, for failures that lower layers describe in
// those terms (the download engine's transfers among them).
class SystemError : public std::runtime_error {
public:
    SystemError(SystemErrorForm form, const std::string &what) : std::runtime_error(what), m_form(std::move(form)) {}
    const SystemErrorForm &form() const { return m_form; }

private:
    SystemErrorForm m_form;
};

} // namespace czk
