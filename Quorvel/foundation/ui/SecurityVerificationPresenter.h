#pragma once

#include "platform/async/CancelToken.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quorvel {

// The application's security verification panel, as the API client's verification flow
// needs it: shows the captcha page and finishes with the page's result text, or nothing when
// the user closes it or the token is cancelled (the page is then taken down). Runs on the
// main thread.
class SecurityVerificationPresenter {
public:
    virtual ~SecurityVerificationPresenter() = default;
    virtual bool isPresented() const = 0;
    virtual QCoro::Task<std::optional<QString>> present(QUrl url, platform::CancelToken token) = 0;
};

} // namespace quorvel
