// The pane's operations on cloud files: text of a file, blank documents, shared folders,
// refresh, the label's listing, family share, and rows changed in place.
#include "Quorvel/files/model/FilesViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/URLRequest.h"
#include "CoreZarnKit/download/DownloadAddressSource.h"
#include "CoreZarnKit/download/DownloadService.h"
#include "CoreZarnKit/files/FileListCache.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/sharedfolder/FamilyShareService.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/Blanks.h"
#include "Quorvel/app/AppEnvironment.h"
#include "Quorvel/membership/MembershipGuideConfig.h"
#include "Quorvel/ui/AppNotifications.h"
#include "platform/async/Clock.h"
#include "platform/net/HttpExchange.h"

#include <QStringDecoder>

namespace quorvel {

namespace {
const QString kRoot = QStringLiteral("0");
// Downloaded text (previews, exported trees) is read up to this many bytes.
constexpr qint64 kMaxTextBytes = qint64(32) << 20;

// Text of UTF-8 bytes, else of GB 18030 bytes, else nothing.
std::optional<QString> decodeText(const QByteArray &bytes)
{
    // UTF-8 goes first because it is the stricter test: Chinese text in GB 18030 rarely passes as
    // UTF-8, whereas UTF-8 bytes can often be read as GB 18030 and would come out garbled.
    for (const auto encoding : {"UTF-8", "GB18030"}) {
        // With the Stateless flag a sequence cut off at the end counts as an error too, instead of
        // being kept for a next call.
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        // Qt may be built without a codec for GB 18030; the decoder is then invalid and that
        // encoding is passed over.
        if (!decoder.isValid())
            continue;
        const QString text = decoder.decode(bytes);
        if (!decoder.hasError())
            return text;
    }
    return std::nullopt;
}

// The thrown error of a body that was cut off at the text limit.
class TextTooLargeError : public std::runtime_error {
public:
    TextTooLargeError() : std::runtime_error("text too large") {}
};
} // namespace

// ---- text of a file

QCoro::Task<std::optional<QString>> FilesViewModel::downloadText(QString pickCode, bool *tooLarge)
{
    QPointer<FilesViewModel> self(this);
    std::shared_ptr<czk::DownloadAddressSource> source = downloadAddressSource;
    if (!source) {
        // The environment's download service, borrowed for this call.
        czk::DownloadService *service = &m_env->downloadService();
        // The empty deleter leaves the service's lifetime to the environment when the last copy of
        // the pointer goes.
        source = std::shared_ptr<czk::DownloadAddressSource>(service, [](czk::DownloadAddressSource *) {});
    }
    const czk::DownloadInfo info = co_await source->downloadInfo(pickCode);
    if (!self)
        co_return std::nullopt;
    // Serves only to let the source write its headers and cookies; the request really sent is the
    // HttpRequest below, which copies them.
    czk::URLRequest prepared;
    prepared.url = info.url;
    prepared.timeoutInterval = 60;
    source->applyHeaders(prepared, info.cdnCookies);
    platform::HttpRequest request;
    request.url = info.url;
    request.headers = prepared.headers;
    request.idleTimeout = std::chrono::seconds(60);
    request.redirects = platform::RedirectMode::follow;
    // Read at most kMaxTextBytes; a longer body stops the exchange.
    auto body = std::make_shared<QByteArray>();
    // Shared with the data callback, so buffer and flag live as long as either side needs them.
    auto exceeded = std::make_shared<bool>(false);
    // A child of the pane's token, so that stopping an overlong body cancels this exchange and not
    // everything else bound to m_lifetime.
    platform::CancelToken token = m_lifetime.child();
    request.onData = [body, exceeded, token](const QByteArray &piece) {
        // Pieces may still arrive after the cancellation; they are ignored.
        if (*exceeded)
            return;
        // Tested before appending, so the buffer never grows beyond the limit, not even by one
        // piece.
        if (body->size() + piece.size() > kMaxTextBytes) {
            *exceeded = true;
            token.cancel();
            return;
        }
        body->append(piece);
    };
    platform::HttpResponse response;
    try {
        response = co_await platform::exchange(m_env->apiClient().network(), std::move(request), token);
    } catch (...) {
        // An error caused by the cut-off is expected and is reported through tooLarge instead;
        // other errors go on to the caller.
        if (!*exceeded)
            throw;
    }
    // Comes before the status check, because after a swallowed error the response is still the
    // default one and its status means nothing.
    if (*exceeded) {
        *tooLarge = true;
        co_return std::nullopt;
    }
    if (response.status < 200 || response.status > 299)
        throw czk::APIError::http(response.status);
    // Gives nothing if neither encoding fits, without an error; the caller sees the same empty
    // result as for a missing pick code.
    co_return decodeText(*body);
}

QCoro::Task<std::optional<QString>> FilesViewModel::fetchFileText(czk::FileItem item)
{
    if (!item.pickCode || item.pickCode->isEmpty() || !m_env)
        co_return std::nullopt;
    QPointer<FilesViewModel> self(this);
    std::exception_ptr failure;
    std::optional<QString> text;
    bool tooLarge = false;
    try {
        text = co_await downloadText(*item.pickCode, &tooLarge);
    } catch (...) {
        // Stored rather than shown here, so that a single check of self covers both the normal and
        // the failed way out before the pane is touched.
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    // Handled before failure, as this case arrives without an exception and has its own message.
    if (tooLarge) {
        showToast(UiText::key(QStringLiteral("打开预览失败：")).followedBy(UiText::key(QStringLiteral("文件过大"))),
                  true);
        co_return std::nullopt;
    }
    if (failure) {
        showPrefixedError(QStringLiteral("打开预览失败："), failure);
        co_return std::nullopt;
    }
    co_return text;
}

// ---- blank documents, shared folders, the way up

QCoro::Task<std::optional<CreatedDocument>> FilesViewModel::createBlankDocument(czk::BlankDocType kind)
{
    if (!m_fileService)
        co_return std::nullopt;
    QString name, ext;
    // Sets the suggested name and the extension. The name shown in the message and returned later
    // is the one the service answers with, which may differ.
    switch (kind) {
    case czk::BlankDocType::word:
        name = QStringLiteral("新建文档");
        ext = QStringLiteral("docx");
        break;
    case czk::BlankDocType::excel:
        name = QStringLiteral("新建表格");
        ext = QStringLiteral("xlsx");
        break;
    case czk::BlankDocType::ppt:
        name = QStringLiteral("新建演示");
        ext = QStringLiteral("pptx");
        break;
    }
    czk::FileService::BlankDocument document;
    // Runs through changeFiles() with its own error prefix; document is filled by reference while
    // this coroutine waits.
    if (!co_await changeFiles(
            [&](czk::FileService &service) -> QCoro::Task<void> {
                document = co_await service.createBlankDocument(m_currentDirectoryId, name, kind);
            },
            QStringLiteral("新建失败：")))
        co_return std::nullopt;
    QPointer<FilesViewModel> self(this);
    // No extra folders to name: the document was created in the current one, which refresh()
    // always invalidates.
    co_await refresh({});
    if (!self)
        co_return std::nullopt;
    showToast(UiText::format(QStringLiteral("已新建「%@」"), document.fileName), false);
    co_return CreatedDocument{document.fileId, document.pickCode, ext, document.fileName};
}

void FilesViewModel::shareFolderWithFamily(const czk::FileItem &folder)
{
    if (!m_env)
        return;
    // Accounts without membership get the guide instead of a request, so nothing is created on the
    // server.
    if (!m_env->isVIP()) {
        m_env->setMembershipGuide(MembershipGuideConfig::sharedFolder());
        return;
    }
    // The folder is copied into the task, since the caller's reference need not outlast this call.
    startTask([this, folder]() -> QCoro::Task<void> {
        QPointer<FilesViewModel> self(this);
        czk::FamilyShareService service(m_env->apiClient());
        std::exception_ptr failure;
        QString shareId;
        try {
            shareId = co_await service.createShare(folder.id, czk::FamilyShareService::kShareFolder, true);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure) {
            if (self)
                setManageShareRequest(ManageShareRequest{shareId, folder.name, folder.id});
            co_return;
        }
        // The folder may be shared already: open the share it has.
        QString existing;
        // An error of this lookup is dropped on purpose: existing stays empty and the user is told
        // of the first failure, the one that matters.
        try {
            existing = (co_await service.fetchShareInfo(std::nullopt, folder.id)).shareId;
        } catch (...) {
        }
        if (!self)
            co_return;
        if (!existing.isEmpty())
            setManageShareRequest(ManageShareRequest{existing, folder.name, folder.id});
        else
            handleError(failure);
    });
}

std::optional<QString> FilesViewModel::parentDirectoryId() const
{
    if (m_search->isSearchResult() || m_isHistoryList || m_currentDirectoryId == kRoot)
        return std::nullopt;
    // A path of A and B gives A's id, the last but one; a path of A alone, or an empty one, gives
    // the root.
    if (m_path.size() < 2)
        return kRoot;
    return m_path[m_path.size() - 2].id;
}

QString FilesViewModel::currentFolderName() const
{
    if (m_path.isEmpty())
        return czk::AppLanguageBundle::localized(QStringLiteral("根目录"));
    return m_path.last().name;
}

// Drops the cached pages of the current folder and of the given ones before reloading, so the
// reload cannot be answered from them. The current folder may be among the ids and is then skipped
// the second time.
QCoro::Task<void> FilesViewModel::refresh(QStringList invalidating)
{
    invalidate(m_currentDirectoryId);
    for (const auto &id : invalidating) {
        if (id != m_currentDirectoryId)
            invalidate(id);
    }
    co_await reload(false);
}

// ---- the label's listing

void FilesViewModel::showLabel(const QString &id, const QString &name)
{
    // Set before the reload starts. While it is set, isSpecialListing() is true and
    // canUploadHere() false, although the directory id is the root.
    m_labels->setFilter(LabelFilter{id, name});
    setCurrentDirectoryId(kRoot);
    setSelection({});
    m_search->leave();
    startReloadTask();
}

void FilesViewModel::clearLabelFilter()
{
    m_labels->setFilter(std::nullopt);
    setCurrentDirectoryId(kRoot);
    // The root's own order returns before the reload, so the listing is not read in the order the
    // label's list was using.
    m_sorting->applyRememberedSort(kRoot);
    selectNothing();
    startReloadTask();
}

// ---- family share

QCoro::Task<void> FilesViewModel::cancelFamilyShare(czk::FileItem folder)
{
    if (!m_env)
        co_return;
    QPointer<FilesViewModel> self(this);
    czk::FamilyShareService service(m_env->apiClient());
    std::exception_ptr failure;
    try {
        // Ending a share uses the same call as creating one, only with a different action value.
        co_await service.createShare(folder.id, czk::FamilyShareService::kEndShare, true);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        handleError(failure);
        co_return;
    }
    showToast(UiText::key(QStringLiteral("已取消家庭共享")), false);
    // An item without a parent id adds no folder; the current one is refreshed in either case.
    co_await refresh(folder.parentId.isEmpty() ? QStringList() : QStringList{folder.parentId});
}

// ---- rows changed in place

QString FilesViewModel::itemDirectory(const czk::FileItem &item) const
{
    // A row without a parent id is taken to lie in the folder being shown.
    return item.parentId.isEmpty() ? m_currentDirectoryId : item.parentId;
}

// The change is applied to a copy of the shown row and is also handed to the cache for its own
// item. It should therefore set fixed values: a toggle relying on captured state could give the
// two different results.
void FilesViewModel::updateItemEverywhere(const czk::FileItem &item, const std::function<void(czk::FileItem &)> &change)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i).id == item.id) {
            czk::FileItem changed = m_items.at(i);
            change(changed);
            updateItemAt(i, changed);
            break;
        }
    }
    if (auto *cache = listingCache())
        cache->updateItem(itemDirectory(item), item.id, change);
}

void FilesViewModel::playDurationShownDidChange(const QString &folderId, bool shown)
{
    if (shown) {
        refreshFolderDurations();
        return;
    }
    // Hiding needs no request: one entry is removed from a copy, so publish() receives the old map
    // and the new one side by side.
    QMap<QString, qint64> durations = m_folderDurations;
    durations.remove(folderId);
    publish(m_folderDurations, durations, &FilesViewModel::folderDurationsChanged);
}

} // namespace quorvel
