#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

namespace quorvel {

// The application delegate: takes in what the desktop hands to the program and brings the
// process down in order. Here the fields the root view uses; launch, hand-offs, the tray and
// the quit sequence come with the delegate's own work. Main thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    // Posted with the list of file URLs as user info "urls" when files are handed over.
    static inline const QString kUploadFilesNotification = QStringLiteral("uploadFilesToQuorvel");
    static inline const QString kURLsUserInfoKey = QStringLiteral("urls");

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The process's delegate, or none.
    static AppDelegate *shared();

    // Whether this is a signed release build (CMake option QUORVEL_RELEASE_BUILD), which pins
    // the service environment to production. Computed once.
    static bool isDeveloperIDSigned();

    // Files handed over before a window could take them.
    QList<QUrl> pendingUploadURLs;
    // What the quit sequence awaits before the process ends (installed by the root view).
    std::function<QCoro::Task<void>()> transferTerminationFlush;
};

} // namespace quorvel
