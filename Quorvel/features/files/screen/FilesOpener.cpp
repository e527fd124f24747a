// FilesOpener: opening an item (the dispatch to the viewers, the players, the archive sheet, the
// cloud-download flow and the document window), online documents and the upload picker.
#include "Quorvel/features/files/screen/FilesOpener.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/components/QuickFileChooser.h"
#include "Quorvel/foundation/ui/PreviewSiblings.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/ViewerAnchor.h"
#include "platform/defaults/UserDefaults.h"

#include <QFileInfo>

#include <algorithm>

namespace quorvel {

using czk::AppLanguageBundle;
using czk::PreviewKind;

namespace {

// Routes an item from the list to whatever can show it, makes online documents and runs the upload
// picker. dispatchOpen tries its branches in a fixed order and the first match wins; the archive,
// ebook, office and web page branches go through methods of their own, which look up the pane's
// services again and ask their own membership question. The coroutines keep guarded pointers to
// this object and the pane and check them again after each wait, since either may be gone by then.
// Without services nothing is opened.
bool isOneOf(const QString &ext, std::initializer_list<const char *> list)
{
    // The comparison is exact, so the extension has to arrive in lower case; dispatchOpen lowers
    // it once for all the tests.
    return std::any_of(list.begin(), list.end(), [&](const char *entry) { return ext == QLatin1String(entry); });
}

// The iso extension is left out because dispatchOpen has already sent it to the player before this
// test is reached.
bool isArchive(const QString &ext)
{
    return isOneOf(ext, {"zip", "rar", "7z", "tar", "gz", "tgz", "bz2", "xz", "cab", "z"});
}

bool isWebPage(const QString &ext)
{
    return isOneOf(ext, {"html", "htm"});
}

bool isOfficeDocument(const QString &ext)
{
    return isOneOf(ext, {"doc", "docx", "xls", "xlsx", "ppt", "pptx"});
}

} // namespace

std::pair<QList<czk::FileItem>, qsizetype> FilesOpener::siblingsOfKinds(const QList<czk::FileItem> &items,
                                                                        const czk::FileItem &item,
                                                                        std::initializer_list<PreviewKind> kinds)
{
    return previewSiblings(items, item, kinds);
}

FilesOpener::FilesOpener(QObject *parent)
    : FilesScreenPart(parent)
{
}

// The order of the branches is part of the behaviour: iso comes before everything else, the
// preview kinds before the extension tests, and the unsupported toast after both, so a zip or
// torrent without a preview kind still reaches its own branch.
void FilesOpener::dispatchOpen(const czk::FileItem &item)
{
    // Folders leave before the services are looked up, so the user can still walk the tree when
    // there are none.
    if (item.isFolder) {
        m_pane->navigate(item.id);
        return;
    }
    const std::optional<ScreenServices> services = m_pane->servicesForScreens();
    const QString ext = item.ext.toLower();
    const PreviewKind kind = czk::PreviewKinds::forItem(item);
    const czk::FileSort listSort = m_pane->sorting()->sort();

    if (ext == QLatin1String("iso") || kind == PreviewKind::video) {
        // The membership gate is asked here; the player shows its refusal and applies the
        // double-click guard. A name ending in .iso plays as a disc.
        if (services) {
            VideoOpen open = VideoOpen::of(item, services->account.isVIP());
            open.listSort = listSort;
            services->destinations.openVideo(std::move(open));
        }
    } else if (kind == PreviewKind::image) {
        // The viewer pages through the images alone: for a list of folder, a.jpg, b.pdf, c.jpg,
        // opening c.jpg passes the two images and index 1.
        const auto [images, index] = siblingsOfKinds(m_pane->items(), item, {PreviewKind::image});
        if (services)
            services->destinations.openImages(images, index, m_pane->photoPane(), requestingWindow());
    } else if (kind == PreviewKind::audio) {
        const auto [tracks, index] = siblingsOfKinds(m_pane->items(), item, {PreviewKind::audio});
        // The player is given the item itself, so its position among the tracks is not needed.
        Q_UNUSED(index);
        if (services)
            services->destinations.openAudio(item, tracks);
    } else if (kind == PreviewKind::book) {
        openEbook(item);
    } else if (isArchive(ext)) {
        openArchive(item);
    } else if (isWebPage(ext)) {
        // The task is dropped, not awaited: a QCoro task starts at once and runs on without its
        // handle.
        auto task = openHTMLFile(item);
        Q_UNUSED(task);
    } else if (isOfficeDocument(ext)) {
        openOfficeDocument(item);
    } else if (ext == QLatin1String("torrent")) {
        // Once the extension has matched, a missing model or missing services end the open
        // silently; the item does not fall through to the toast below.
        if (services && m_cloudModel) {
            // The task is prepared before the signal, so a directly connected listener already
            // finds it when it shows the screen.
            m_cloudModel->prepareTorrentTask(item);
            emit cloudDownloadRequested();
        }
    } else if (kind == PreviewKind::unsupported) {
        m_pane->showToast(UiText::key(QStringLiteral("暂不支持预览该类型文件")), false);
    } else {
        // Books never arrive here as the opened item, but they still count as neighbours of a PDF
        // or text file.
        const auto [siblings, index] =
            siblingsOfKinds(m_pane->items(), item, {PreviewKind::pdf, PreviewKind::text, PreviewKind::book});
        if (services)
            services->destinations.openPreview(siblings, index, requestingWindow());
    }
}

// The membership gate sits here and not in dispatchOpen, because the row menu calls this directly
// for pdf and txt files. A non-member gets the guide; without services nothing is shown at all.
void FilesOpener::openEbook(const czk::FileItem &item)
{
    const std::optional<ScreenServices> services = m_pane->servicesForScreens();
    if (!services || !services->account.isVIP()) {
        if (services)
            services->membership.setMembershipGuide(MembershipGuideConfig::ebookReader());
        return;
    }
    services->destinations.openEbook(item, requestingWindow());
}

// Asks for a higher membership than the ebook reader does, and only emits the signal; whoever
// listens opens the sheet.
void FilesOpener::openArchive(const czk::FileItem &item)
{
    const std::optional<ScreenServices> services = m_pane->servicesForScreens();
    if (services && services->account.isMonthlyVIPOrAbove())
        emit archiveRequested(item);
    else if (services)
        services->membership.setMembershipGuide(MembershipGuideConfig::cloudExtraction());
}

// Differs from openWebEditor in the location use and in the title, which here is the file's own
// name, shown untranslated. The empty argument is the place where openHTMLFile hands over fetched
// text.
void FilesOpener::openOfficeDocument(const czk::FileItem &item)
{
    const std::optional<ScreenServices> services = m_pane->servicesForScreens();
    if (!services)
        return;
    if (const std::optional<QUrl> url = locationURL(item, LocationUse::view, services->hosts.mainSite))
        services->destinations.openDocument(item, UiText::verbatim(item.name), *url, std::nullopt, requestingWindow());
}

void FilesOpener::openWebEditor(const czk::FileItem &item)
{
    const std::optional<ScreenServices> services = m_pane->servicesForScreens();
    if (!services)
        return;
    if (const std::optional<QUrl> url = locationURL(item, LocationUse::edit, services->hosts.mainSite))
        services->destinations.openDocument(item, UiText::key(QStringLiteral("文档编辑")), *url, std::nullopt,
                                            requestingWindow());
}

// Takes the item by value, because the coroutine outlives the caller's reference once it waits for
// the text.
QCoro::Task<void> FilesOpener::openHTMLFile(czk::FileItem item)
{
    QPointer<FilesOpener> self(this);
    // This pins the pane the open began with; a later switch to another pane does not redirect the
    // rest of the coroutine.
    QPointer<FilesViewModel> pane(m_pane);
    if (!pane)
        co_return;
    const std::optional<QString> text = co_await pane->fileText()->fetch(item);
    if (!self || !pane || !text)
        co_return;
    // The services are read after the fetch, so the window opens with those in force now and not
    // those from before the wait.
    const std::optional<ScreenServices> services = pane->servicesForScreens();
    if (!services)
        co_return;
    const QString &mainSite = services->hosts.mainSite;
    // The text is already here, so an item without a location page still opens, with the main
    // site's root as its address.
    const QUrl url = locationURL(item, LocationUse::html, mainSite)
                         .value_or(QUrl(QStringLiteral("https://") + mainSite + QLatin1Char('/')));
    services->destinations.openDocument(item, UiText::verbatim(item.name), url, text, requestingWindow());
}

// The steps depend on each other: account data first, then the membership gate, then the creation,
// so a refused user leaves no blank document behind.
QCoro::Task<void> FilesOpener::createOnlineDocument(czk::BlankDocType kind)
{
    QPointer<FilesOpener> self(this);
    QPointer<FilesViewModel> pane(m_pane);
    const std::optional<ScreenServices> services = pane ? pane->servicesForScreens() : std::nullopt;
    if (!services)
        co_return;
    // Membership is judged only after this, so that a member whose information has not loaded yet
    // is not turned away. The refresh is tried once, and the gate then decides by what the account
    // holds.
    if (!services->account.userInfo()) {
        co_await services->account.refreshUserInfo();
        // The services are the environment's: they are there while the pane still has it.
        if (!self || !pane || !pane->servicesForScreens())
            co_return;
    }
    if (!services->account.isVIP()) {
        services->membership.setMembershipGuide(MembershipGuideConfig::onlineDocument());
        co_return;
    }
    // Read before the wait, as the user may have moved to another folder by the time the document
    // exists.
    const QString folder = pane->currentDirectoryId();
    const std::optional<CreatedDocument> created = co_await pane->createBlankDocument(kind);
    if (!self || !pane || !created)
        co_return;
    // Built by hand from the answer instead of reloading the list; fields not set here keep their
    // defaults.
    czk::FileItem document;
    document.id = created->fileId;
    document.pickCode = created->pickCode;
    document.name = created->fileName;
    document.ext = created->ext;
    document.parentId = folder;
    document.isFolder = false;
    const std::optional<ScreenServices> current = pane->servicesForScreens();
    const QDateTime now = current ? current->clock->now() : QDateTime::currentDateTimeUtc();
    document.modifiedTime = document.createTime = document.updateTime = now;
    openWebEditor(document);
}

// The number comes from QML; one that maps to no document type does nothing.
void FilesOpener::createOnlineDocumentOfKind(int kind)
{
    if (const std::optional<czk::BlankDocType> type = czk::blankDocTypeFromRaw(kind)) {
        auto task = createOnlineDocument(*type);
        Q_UNUSED(task);
    }
}

// ---- the upload picker

void FilesOpener::chooseFilesToUpload(QQuickWindow *window)
{
    auto task = runUploadPicker(window);
    Q_UNUSED(task);
}

QCoro::Task<void> FilesOpener::runUploadPicker(QQuickWindow *window)
{
    QPointer<FilesOpener> self(this);
    // The window may close while a question is open; the guarded pointer then turns null instead
    // of dangling.
    QPointer<QQuickWindow> host(window);
    const QString messageKey = QStringLiteral("选择要上传的文件或文件夹（上传到当前目录，文件夹会按结构上传）");
    // Stays empty on cancel and also when the window has no sheet host, and the picker ends in
    // both cases.
    std::optional<int> kind;
    if (askUploadKind) {
        kind = co_await askUploadKind(window);
    } else if (SheetHost *sheets = window ? SheetHost::of(window) : nullptr) {
        const std::optional<int> button = co_await presentAlert(
            *sheets, Alert{UiText::key(QStringLiteral("上传")), UiText::key(messageKey),
                           {{UiText::key(QStringLiteral("取消"))},
                            {UiText::key(QStringLiteral("选择文件夹"))},
                            {UiText::key(QStringLiteral("选择文件")), true}}});
        // The alert's answer is a button position, which runs opposite to the kinds: position 2
        // (files) becomes 0, position 1 (folder) stays 1, and cancel at 0 sets nothing.
        if (button == 2)
            kind = 0;
        else if (button == 1)
            kind = 1;
    }
    if (!self || !kind)
        co_return;
    // Owned by the coroutine, so the chooser lives until its answer has come back.
    std::unique_ptr<FileChooser> chooser =
        makeUploadChooser ? makeUploadChooser(host) : std::make_unique<QuickFileChooser>(host);
    if (!chooser)
        co_return;
    FileChooserRequest request;
    request.mode = *kind == 0 ? FileChooserRequest::Mode::openFiles : FileChooserRequest::Mode::openFolder;
    // The alert before said what is uploaded where; the dialog's title line names what it
    // chooses, short enough for its header at any text size.
    request.title = AppLanguageBundle::localized(QStringLiteral("上传")) + QStringLiteral(" — ")
        + AppLanguageBundle::localized(*kind == 0 ? QStringLiteral("选择文件") : QStringLiteral("选择文件夹"));
    const std::optional<QList<QUrl>> chosen = co_await chooser->choose(request);
    // The pane is read afresh here, so the files go to the one set when the dialog closes.
    if (!self || !m_pane || !chosen || chosen->isEmpty())
        co_return;
    m_pane->uploadLocalItems(*chosen);
}

} // namespace quorvel
