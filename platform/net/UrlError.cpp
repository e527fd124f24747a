/*
 * Sorts Qt's network errors into the program's URL error codes and builds the exception that
 * carries such a code with its detail text. The two halves do not call each other: a caller picks
 * the code first and then constructs the exception with it.
 */
#include "platform/net/UrlError.h"

namespace platform {

int urlErrorCode(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::NoError:
        return 0;
    case E::TimeoutError:
    case E::ProxyTimeoutError:
        return UrlErrorCode::timedOut;
    case E::HostNotFoundError:
    case E::ProxyNotFoundError:
        return UrlErrorCode::cannotFindHost;
    case E::ConnectionRefusedError:
    case E::ProxyConnectionRefusedError:
        return UrlErrorCode::cannotConnectToHost;
    case E::RemoteHostClosedError:
    case E::ProxyConnectionClosedError:
        return UrlErrorCode::networkConnectionLost;
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
        return UrlErrorCode::notConnectedToInternet;
    case E::SslHandshakeFailedError:
        return UrlErrorCode::secureConnectionFailed;
    case E::OperationCanceledError:
        return UrlErrorCode::cancelled;
    case E::TooManyRedirectsError:
        return UrlErrorCode::httpTooManyRedirects;
    case E::ProtocolUnknownError:
        return UrlErrorCode::unsupportedURL;
    case E::AuthenticationRequiredError:
    case E::ProxyAuthenticationRequiredError:
        return UrlErrorCode::userAuthenticationRequired;
    case E::InsecureRedirectError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
    case E::UnknownProxyError:
    case E::UnknownContentError:
    case E::UnknownServerError:
    default:
        // ContentNotFoundError, for instance, has no case of its own and ends here as
        // badServerResponse. Of the values that reach this branch, UnknownNetworkError alone
        // becomes unknown.
        if (error >= E::ContentAccessDenied && error <= E::UnknownServerError)
            return UrlErrorCode::badServerResponse;
        if (error == E::UnknownNetworkError)
            return UrlErrorCode::unknown;
        return UrlErrorCode::badServerResponse;
    }
}

// The base class is initialised before the members, so detail is still whole when the message is
// built and is moved from only afterwards. Detail is also filled in last, so a "%1" inside it
// stays as written.
NetworkError::NetworkError(int code, QString detail)
    : std::runtime_error(QStringLiteral("network error %1: %2").arg(code).arg(detail).toStdString()),
      m_code(code), m_detail(std::move(detail))
{
}

} // namespace platform
