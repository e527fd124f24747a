#pragma once

#include "CoreZarnKit/webbridge/WebDownloadScheme.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class ApplicationHost;

// What the web download sheet uses: the screens' services (the signed-in account, the hand-off
// that starts the download) and the folder downloads go to.
struct WebDownloadServices {
    ScreenServices screen;
    std::function<QString()> downloadDirectory;
};

// What one web download sheet shows: the files and folders to download, or the warning that the
// web page's account is not the client's (no entries then).
struct WebDownloadConfirmContext {
    QList<czk::WebDownloadScheme::FileEntry> files;
    QList<czk::WebDownloadScheme::FolderEntry> folders;
    bool uidMismatch = false;
    QUuid id;
    bool hasEntries() const { return !files.isEmpty() || !folders.isEmpty(); }
    bool operator==(const WebDownloadConfirmContext &) const = default;
};

// Takes the web download requests the application delegate queued, keeps those of the signed-in
// account (repeats merged into the list shown) and asks over the main window whether to download
// them; another account's requests give a warning. Delivery runs on every
// `AppEvents::webDownloadRequested` and once when the main window appears; without a session the queue
// waits. The sheet reads its texts and rows from here; a download it started that is refused
// before any byte is told through `tellRefusal`. Main thread.
class WebDownloadReceiver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool uidMismatch READ uidMismatch NOTIFY contextChanged FINAL)
    // "从网页下载" or "账号不一致" (keys).
    Q_PROPERTY(QString title READ title NOTIFY contextChanged FINAL)
    // The warning naming the client's account, in the interface language.
    Q_PROPERTY(QString warning READ warning NOTIFY contextChanged FINAL)
    // [{symbol, text}]: folders first, then files; texts as they came.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY contextChanged FINAL)
    // "共 %lld 项，保存到：%@" filled in.
    Q_PROPERTY(QString summary READ summary NOTIFY contextChanged FINAL)
public:
    struct Dependencies {
        // The application's host that queued the requests (the shell's delegate); none: no requests.
        std::function<ApplicationHost *()> delegate;
        std::function<void()> bringAppToFront;
        // Shows the sheet and answers whether "开始下载" was pressed (nothing: cancelled or
        // replaced); the default shows it through the view's window.
        std::function<QCoro::Task<std::optional<bool>>(QUrl, QVariantMap, platform::CancelToken)> present;
        // Tells why a download the sheet started was refused before any byte, once the sheet has
        // closed (the main window's toast); none: nothing is told.
        std::function<void(UiText reason)> tellRefusal;
    };

    WebDownloadReceiver(WebDownloadServices services, Dependencies dependencies, QObject *parent = nullptr);
    ~WebDownloadReceiver() override;

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    const std::optional<WebDownloadConfirmContext> &context() const { return m_context; }
    bool uidMismatch() const { return m_context && m_context->uidMismatch; }
    QString title() const;
    QString warning() const;
    QVariantList rows() const;
    QString summary() const;

    // Takes the queued requests and shows what they ask for.
    void deliverRequests();
    // The sheet's buttons.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void close();

signals:
    void viewChanged();
    void contextChanged();

private:
    void setContext(std::optional<WebDownloadConfirmContext> context);
    QCoro::Task<void> show(QUuid id);

    WebDownloadServices m_services;
    Dependencies m_deps;
    QPointer<QQuickItem> m_view;
    std::optional<WebDownloadConfirmContext> m_context;
    platform::CancelToken m_sheet;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
