#pragma once

#include "CoreZarnKit/player/RequestHeaders.h"
#include "ffcore/FFCore.h"

#include <QByteArray>

#include <optional>

namespace czk {

// The User-Agent, Cookie and Referer of a seek-preview source as the playback core's open
// takes them: a header that is there goes as it stands (empty too), one that is not stays
// unset. The options point into this value, which must outlive the open.
class SeekOpenHeaders {
public:
    explicit SeekOpenHeaders(const RequestHeaders &headers);
    void applyTo(FFOpenOptions &options) const;

private:
    std::optional<QByteArray> m_userAgent;
    std::optional<QByteArray> m_cookie;
    std::optional<QByteArray> m_referer;
};

} // namespace czk
