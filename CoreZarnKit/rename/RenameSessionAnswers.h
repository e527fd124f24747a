#pragma once

#include "CoreZarnKit/rename/BatchRenameRecords.h"

#include <QByteArray>
#include <QString>

namespace czk::renamewire {

// The answers of the rename session's calls and of the rename history. Each reader decodes a
// body and applies the one failure rule of these calls: a body of the wrong shape throws
// JsonDecodingError (not an APIError); a failed answer throws APIError::notLoggedIn for code
// 990009, else APIError::server with the answer's code (0 when none) and its own message, or
// the call's fallback text in the interface language when it sent none. Runs on any thread.

// The session id of a set-names answer; a successful answer without one is a failure.
QString sessionId(const QByteArray &body);
BatchRenameResetResult resetResult(const QByteArray &body);
RenameHistoryPage historyPage(const QByteArray &body);

} // namespace czk::renamewire
