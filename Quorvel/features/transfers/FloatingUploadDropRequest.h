#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <memory>

namespace quorvel {

// One drop of files on the floating upload ball, posted as `Quorvel.floatingUploadBallDidDropFiles`
// with the request under the user-info key "request" (a shared pointer, so every observer sees
// the same one). The first observer that claims it handles it. Main thread.
struct FloatingUploadDropRequest {
    QList<QUrl> urls;
    bool isClaimed = false;
};

inline const QString kFloatingUploadBallDidDropFiles = QStringLiteral("Quorvel.floatingUploadBallDidDropFiles");
inline const QString kFloatingUploadDropRequestKey = QStringLiteral("request");

} // namespace quorvel

Q_DECLARE_METATYPE(std::shared_ptr<quorvel::FloatingUploadDropRequest>)
