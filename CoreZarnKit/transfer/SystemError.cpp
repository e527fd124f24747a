/*
 * Gives failures a common form of domain and code: throwErrno() raises errno as an exception, and
 * SystemErrorForm::of() picks the form by the exception's dynamic type.
 */
#include "CoreZarnKit/transfer/SystemError.h"

#include "platform/net/UrlError.h"

#include <cerrno>
#include <string>
#include <system_error>

namespace czk {

void throwErrno(const char *operation, const QString &path)
{
    const int error = errno;
    // The generic category is one of the two that of() maps to the POSIX domain.
    throw std::system_error(error, std::generic_category(), std::string(operation) + " " + path.toStdString());
}

namespace {

// The codes are negative, so the first is the smaller number: -1203 lies inside the range, -1207
// and -1200 outside.
constexpr qint64 kFirstCertificateError = -1206;
constexpr qint64 kLastCertificateError = -1201;

} // namespace

SystemErrorForm SystemErrorForm::of(const std::exception &error)
{
    // The carried form is returned whole, with any stream codes and underlying error, which the
    // branches below leave empty.
    if (const auto *system = dynamic_cast<const SystemError *>(&error))
        return system->form();
    SystemErrorForm form;
    if (const auto *network = dynamic_cast<const platform::NetworkError *>(&error)) {
        form.domain = kURLDomain;
        form.code = network->code();
    } else if (const auto *posix = dynamic_cast<const std::system_error *>(&error);
               posix && (posix->code().category() == std::generic_category() || posix->code().category() == std::system_category())) {
        form.domain = kPOSIXDomain;
        form.code = posix->code().value();
    } else {
        form.domain = kProgramDomain;
    }
    return form;
}

bool SystemErrorForm::isCertificateFailure() const
{
    return domain == kURLDomain && code >= kFirstCertificateError && code <= kLastCertificateError;
}

} // namespace czk
