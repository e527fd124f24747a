#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "platform/async/CancelToken.h"

#include <QPointer>

namespace quorvel {

class AppEnvironment;

// What the Listen lists do after playing an entry: the service hears that its file was
// listened (the outcome is not awaited and a failure changes nothing) ...
void sendListenedMark(QPointer<AppEnvironment> env, qint64 multimediaId, QString fileId, platform::CancelToken token);
// ... and the first entry of that file moves to the front; false when it was first or absent.
bool moveFileToFront(QList<czk::ListenItem> &items, const QString &fileId);

} // namespace quorvel
