/*
 * Opens a received share: it fetches one folder of it, lets the user filter, sort and select
 * entries, and saves or reports them. start() and submitCode() begin an initial load, which
 * decides the phase from the share's state; openEntry() and goToCrumb() change the crumb stack
 * first and then load without judging that state again. The getters work out rows and texts from
 * the stored files when read, so a change of state needs only the matching signal. The requests
 * run as coroutines nobody awaits: they share one cancel token and test a guarded pointer before
 * using the model after a wait.
 */
#include "Quorvel/share/ShareReceiveViewModel.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "platform/log/LogCaught.h"

#include "CoreZarnKit/api/APIClient.h"
#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/files/FileItemOrdering.h"
#include "CoreZarnKit/share/ShareLinkTexts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/components/FilesToast.h"
#include "Quorvel/components/FolderPickerStores.h"
#include "Quorvel/components/filelist/FileTypeIcon.h"
#include "Quorvel/components/filelist/HighlightedNameText.h"
#include "Quorvel/membership/AccountState.h"
#include "Quorvel/membership/MembershipGuideConfig.h"
#include "Quorvel/membership/MembershipPrompts.h"
#include "Quorvel/ui/AppNotifications.h"
#include "Quorvel/ui/Destinations.h"
#include "Quorvel/ui/PasteboardChangeCounter.h"
#include "Quorvel/ui/ShareReceiveContext.h"
#include "Quorvel/ui/UiLanguage.h"
#include "platform/notify/NotificationCenter.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

namespace quorvel {

// setSort() casts a plain int straight to the service's enum, so the two sets of values must
// agree; if they drifted apart, a view would sort by another field without any error.
static_assert(int(czk::FileSort::Field::name) == ShareReceiveViewModel::SortByName
                  && int(czk::FileSort::Field::size) == ShareReceiveViewModel::SortBySize
                  && int(czk::FileSort::Field::createTime) == ShareReceiveViewModel::SortByCreateTime,
              "the panel names the sort fields as they are");
// The same tie for setTypeFilterValue(), which also takes an int from the views and casts it.
static_assert(int(czk::FileTypeFilter::all) == ShareReceiveViewModel::FilterAll
                  && int(czk::FileTypeFilter::document) == ShareReceiveViewModel::FilterDocument
                  && int(czk::FileTypeFilter::image) == ShareReceiveViewModel::FilterImage
                  && int(czk::FileTypeFilter::audio) == ShareReceiveViewModel::FilterAudio
                  && int(czk::FileTypeFilter::video) == ShareReceiveViewModel::FilterVideo
                  && int(czk::FileTypeFilter::archive) == ShareReceiveViewModel::FilterArchive
                  && int(czk::FileTypeFilter::application) == ShareReceiveViewModel::FilterApplication
                  && int(czk::FileTypeFilter::book) == ShareReceiveViewModel::FilterBook,
              "the views name the type filters as they are");

namespace {

using czk::AppLanguageBundle;
using czk::FileTypeFilter;
using czk::ShareDetailFile;

// The folder id asked for while no crumb exists yet, and the id of the first crumb afterwards.
const QString kRootId = QStringLiteral("0");
// A text key, not a shown text: targetDisplayName() looks it up on each read, so it follows the
// interface language.
const QString kDefaultTarget = QStringLiteral("最近接收");
// The order asked of the server. visibleFiles() sorts again by the user's choice, so this one
// decides just the order among entries that compare equal there.
const QString kListOrder = QStringLiteral("user_ptime");
// Server messages of a save that mean the account may not receive that many entries at once.
const QStringList kLimitWords = {QStringLiteral("上限"), QStringLiteral("超过"), QStringLiteral("超出"),
                                 QStringLiteral("会员"), QStringLiteral("转存数量"), QStringLiteral("数量超")};

// The sets are built once, on first use, and handed out by reference. Their entries are lower
// case, so the caller has to lower an extension before looking it up. The filter for all types
// gets the empty set, since passesFilter() answers that case before it comes here.
const QSet<QString> &extensions(FileTypeFilter filter)
{
    static const auto make = [](std::initializer_list<const char *> list) {
        QSet<QString> set;
        for (const char *ext : list)
            set.insert(QString::fromLatin1(ext));
        return set;
    };
    static const QSet<QString> none;
    static const QSet<QString> document = make({"doc", "docx", "xls", "xlsx", "ppt", "pptx", "pdf", "txt", "md", "rtf",
                                                "csv", "pages", "numbers", "key", "wps", "html", "htm"});
    static const QSet<QString> image = make({"jpg", "jpeg", "png", "gif", "bmp", "webp", "heic", "heif", "tiff", "tif",
                                             "svg", "raw", "ico"});
    static const QSet<QString> audio = make({"mp3", "flac", "wav", "aac", "ogg", "m4a", "wma", "ape", "dsf", "dts",
                                             "aiff", "amr"});
    static const QSet<QString> video = make({"mp4", "mkv", "avi", "mov", "flv", "wmv", "rmvb", "rm", "m4v", "ts", "webm",
                                             "mpg", "mpeg", "3gp", "vob", "m2ts", "f4v"});
    static const QSet<QString> archive = make({"zip", "rar", "7z", "tar", "gz", "bz2", "xz", "iso", "cab", "z"});
    static const QSet<QString> application = make({"exe", "apk", "dmg", "pkg", "app", "msi", "ipa", "deb", "rpm"});
    static const QSet<QString> book = make({"epub", "mobi", "azw", "azw3", "azw4", "fb2", "lit", "prc"});
    switch (filter) {
    case FileTypeFilter::document:
        return document;
    case FileTypeFilter::image:
        return image;
    case FileTypeFilter::audio:
        return audio;
    case FileTypeFilter::video:
        return video;
    case FileTypeFilter::archive:
        return archive;
    case FileTypeFilter::application:
        return application;
    case FileTypeFilter::book:
        return book;
    case FileTypeFilter::all:
        break;
    }
    return none;
}

// Folders pass under the filter for all types and under no other. For files the extension decides,
// in any letter case: "PDF" is lowered to "pdf" and counts as a document.
bool passesFilter(const ShareDetailFile &file, FileTypeFilter filter)
{
    if (filter == FileTypeFilter::all)
        return true;
    if (file.isFolder)
        return false;
    // A file marked as video passes whatever its extension says, so one whose extension is missing
    // from the list is still found.
    if (filter == FileTypeFilter::video && file.isVideo)
        return true;
    return extensions(filter).contains(file.ext.toLower());
}

// Spaces and tabs only: a line break typed into the field still counts.
QString trimBlanks(const QString &text)
{
    // Both ends move inward until they meet a character that is not blank. For " \tab " with 5
    // characters, start stops at 2 and end at 4, which leaves "ab".
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text.at(start)))
        ++start;
    // The bound is start, not 0: in a text of blanks alone start has already reached the end, and
    // the result is empty instead of a negative length.
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Answers below zero, zero or above zero for ascending order; the caller turns the sign round for
// descending order. Fields other than name and size are compared by modification time.
int compareKey(const ShareDetailFile &a, const ShareDetailFile &b, czk::FileSort::Field field)
{
    switch (field) {
    case czk::FileSort::Field::name:
        return czk::naturalCompare(a.name, b.name);
    case czk::FileSort::Field::size:
        return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    default: {
        // An entry without a time gets the smallest possible number, so it comes before all dated
        // entries in ascending order and after them in descending order.
        const qint64 left = a.modTime ? a.modTime->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        const qint64 right = b.modTime ? b.modTime->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        return left < right ? -1 : (left > right ? 1 : 0);
    }
    }
}

// The entry's detail line: "文件夹" or its size, then its modification time.
QString detailLine(const ShareDetailFile &file)
{
    const QString first = file.isFolder ? AppLanguageBundle::localized(QStringLiteral("文件夹")) : formatFileSize(file.size);
    return first + QStringLiteral(" · ") + formatDateTime(file.modTime);
}

} // namespace

ShareReceiveViewModel::ShareReceiveViewModel(ShareReceiveServices services, QString shareCode, std::optional<QString> receiveCode,
                                             QObject *parent)
    : QObject(parent), m_services(services), m_shareCode(std::move(shareCode)), m_receiveCode(receiveCode.value_or(QString()))
{
    // The lambdas below capture the shared clock and not the model, so the clock lives as long as
    // the service or the toast may still wait on it.
    std::shared_ptr<platform::Clock> clock = services.screen.clock;
    m_service = std::make_unique<czk::ShareReceiveService>(
        services.screen.api, [clock](double seconds, platform::CancelToken token) {
            // A negative wait is raised to zero before it reaches the clock.
            return clock->sleep(std::max(0.0, seconds), std::move(token));
        });
    m_toast = new FilesToast([clock] { return clock; }, m_lifetime, this);
    connect(m_toast, &FilesToast::changed, this, &ShareReceiveViewModel::toastChanged);
    m_openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    // The texts are looked up as they are read: a new language shows at once.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit phaseChanged();
        emit summaryChanged();
        emit listChanged();
        emit selectionChanged();
        emit targetChanged();
    });
}

ShareReceiveViewModel::~ShareReceiveViewModel()
{
    // Ends the requests that were given this token; their handlers treat a cancellation as silent
    // and show no message.
    m_lifetime.cancel();
}

// ---- fields the sheet sets

void ShareReceiveViewModel::setReceiveCode(const QString &code)
{
    if (setIfChanged(m_receiveCode, code))
        emit receiveCodeChanged();
}

void ShareReceiveViewModel::setPhase(Phase phase)
{
    if (m_phase == phase)
        return;
    // The phase is stored before the signal goes out, because listeners read it back through
    // phaseName(), codeWrong() and invalidText().
    m_phase = std::move(phase);
    emit phaseChanged();
}

void ShareReceiveViewModel::setSearchText(const QString &text)
{
    if (setIfChanged(m_searchText, text))
        publishList();
}

void ShareReceiveViewModel::setViewMode(czk::ShareViewMode mode)
{
    if (setIfChanged(m_viewMode, mode))
        publishList();
}

void ShareReceiveViewModel::setSort(int field, bool ascending)
{
    // A value outside the enum's range is dropped before the cast. The range reaches up to
    // starTime, further than the three fields the panel offers.
    if (field < int(czk::FileSort::Field::name) || field > int(czk::FileSort::Field::starTime))
        return;
    m_sortField = czk::FileSort::Field(field);
    m_sortAsc = ascending;
    publishList();
}

void ShareReceiveViewModel::setTypeFilter(czk::FileTypeFilter filter)
{
    if (setIfChanged(m_typeFilter, filter))
        publishList();
}

void ShareReceiveViewModel::setTypeFilterValue(int value)
{
    // Numbers outside the span from the first to the last filter are ignored, so the cast cannot
    // make a filter that extensions() does not know.
    if (value >= int(FileTypeFilter::all) && value <= int(FileTypeFilter::book))
        setTypeFilter(FileTypeFilter(value));
}

void ShareReceiveViewModel::setTarget(const QString &cid, const QString &name)
{
    // Id and name belong together and change before the one signal. The name is shown as given,
    // without a lookup, since it is a folder's own name.
    m_targetCid = cid;
    m_targetName = name;
    emit targetChanged();
}

void ShareReceiveViewModel::clearTarget()
{
    // An absent id is what marks the default target: the save request then carries no folder, and
    // nothing is added to the recent folders.
    m_targetCid.reset();
    m_targetName = kDefaultTarget;
    emit targetChanged();
}

std::optional<ToastMessage> ShareReceiveViewModel::toast() const
{
    return m_toast->current();
}

// ---- loading

QCoro::Task<void> ShareReceiveViewModel::load(bool initial)
{
    // The model can be destroyed while the request is out, so the pointer is tested after the wait
    // and before any member is read.
    QPointer<ShareReceiveViewModel> self(this);
    // Numbers the loads so that just the latest one started takes effect. If opening a folder
    // starts load 4 and a click on a crumb starts load 5, the reply or error of 4 finds 5 in the
    // member and is dropped, even when it arrives last.
    const quint64 generation = ++m_loadGeneration;
    czk::ShareSnapPage page;
    try {
        page = co_await m_service->snap(m_shareCode, m_receiveCode, currentCid(), 0, kFolderLimit, kListOrder, false,
                                        m_lifetime);
    } catch (...) {
        if (self && self->m_loadGeneration == generation)
            self->handleLoadError(std::current_exception());
        co_return;
    }
    if (!self || self->m_loadGeneration != generation)
        co_return;
    // Owner and share information are taken from an initial load and kept while the user moves
    // through folders, so the summary goes on describing the whole share.
    if (initial) {
        m_owner = page.owner;
        m_info = page.info;
        emit summaryChanged();
        const qint64 state = page.info.shareState;
        // States 0 and 8 mean the share is still being prepared, and 1 is the one state that can
        // be browsed. The others end in the Invalid phase with a text from stateText(). Neither
        // early return touches the file list.
        if (state == 0 || state == 8) {
            setPhase(Processing{});
            co_return;
        }
        if (state != 1) {
            setPhase(Invalid{stateText(state)});
            co_return;
        }
        // The root crumb is made once. A later initial load finds the stack filled and keeps it,
        // and as currentCid() reads the same stack, it fetches the folder the user was in.
        if (m_pathStack.isEmpty()) {
            // The root is named by the share's title, else after its owner, else by a general
            // text, so the first crumb has a name even when the server sends neither.
            QString name = page.info.title;
            if (name.isEmpty())
                name = !page.owner.userName.isEmpty()
                           ? AppLanguageBundle::localizedFormat(QStringLiteral("%@的分享"), page.owner.userName)
                           : AppLanguageBundle::localized(QStringLiteral("分享文件"));
            m_pathStack = {czk::ShareCrumb{kRootId, name}};
        }
    }
    m_files = page.files;
    // A freshly loaded folder starts with all its entries selected. The old ids must go first,
    // since they belong to the folder just left.
    m_selected.clear();
    for (const ShareDetailFile &file : std::as_const(m_files))
        m_selected.insert(file.fid);
    // Search and type filter start afresh in each folder; left in place, they could hide the new
    // entries. They are reset before the list is published, so that views read the final state.
    m_searchText.clear();
    m_typeFilter = FileTypeFilter::all;
    publishList();
    setPhase(Browsing{});
}

// Returns a key that invalidText() looks up later. State 1 never gets here from load(), and 0 and
// 8 are handled before; a state without a text of its own gets the general one.
QString ShareReceiveViewModel::stateText(qint64 shareState)
{
    switch (shareState) {
    case 2:
    case 3:
    case 6:
    case 11:
        return QStringLiteral("分享内容违规，已失效");
    case 4:
    case 10:
        return QStringLiteral("分享已取消");
    case 5:
        return QStringLiteral("分享已删除");
    case 7:
        return QStringLiteral("分享已过期");
    case 12:
        return QStringLiteral("分享链接已失效");
    default:
        return QStringLiteral("分享暂不可访问");
    }
}

void ShareReceiveViewModel::handleLoadError(std::exception_ptr error)
{
    // Throwing the stored exception again lets the catch clauses sort it by type, which keeps this
    // work out of the coroutine's own handler.
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        switch (e.kind()) {
        // A cancelled request leaves the phase as it is: the user has not met a failure.
        case czk::APIError::Case::cancelled:
            return;
        // A missing login is not shown as a fault of the share; the whole screen gives way to the
        // logout.
        case czk::APIError::Case::notLoggedIn:
            m_services.screen.destinations.logout(false);
            return;
        // Server errors go on to the code table below. The other kinds are shown with the message
        // they bring along.
        case czk::APIError::Case::server:
            break;
        default:
            setPhase(Invalid{e.userMessage()});
            return;
        }
        static const QMap<qint64, QString> invalidTexts{
            {990002, QStringLiteral("分享链接无效")},
            {4100006, QStringLiteral("快照生成失败，请联系分享者")},
            {4100009, QStringLiteral("分享内容违规，无法访问")},
            {4100010, QStringLiteral("分享已取消或已删除")},
            {4100021, QStringLiteral("正在生成快照，请稍后再试")},
            {4100026, QStringLiteral("分享不存在")},
            {4100033, QStringLiteral("分享已被取消")},
            {4100066, QStringLiteral("你无权访问该分享")},
        };
        const qint64 code = e.serverCode();
        // Both codes ask for the receive code. 4100008 also sets the flag behind codeWrong(), so
        // the form can tell a wrong code from one not entered yet. The remaining codes try the
        // table, then the server's own text, and last a general text with the number, such as
        // "加载失败（123）".
        if (code == 4100012 || code == 4100008)
            setPhase(NeedCode{code == 4100008});
        else if (invalidTexts.contains(code))
            setPhase(Invalid{invalidTexts.value(code)});
        else if (!e.text().isEmpty())
            setPhase(Invalid{e.text()});
        else
            setPhase(Invalid{AppLanguageBundle::localizedFormat(QStringLiteral("加载失败（%lld）"), code)});
    } catch (const std::exception &e) {
        if (platform::isCancellation(e))
            return;
        setPhase(Invalid{QStringLiteral("加载失败，请稍后重试")});
    } catch (...) {
        setPhase(Invalid{QStringLiteral("加载失败，请稍后重试")});
    }
}

QString ShareReceiveViewModel::currentCid() const
{
    // The stack is empty until the first load succeeds, and that load needs the root's id.
    return m_pathStack.isEmpty() ? kRootId : m_pathStack.last().cid;
}

void ShareReceiveViewModel::goToCrumb(int index)
{
    // The last crumb is the folder already open, so it is refused like an index out of range. With
    // three crumbs, 0 and 1 are accepted and 2 does nothing; an empty stack accepts none.
    if (index < 0 || index >= m_pathStack.size() - 1)
        return;
    // Cut before load() runs, because load() asks currentCid() for the folder to fetch. Index 0 of
    // three crumbs keeps one crumb, the root.
    m_pathStack = m_pathStack.mid(0, index + 1);
    publishList();
    auto task = load(false);
    Q_UNUSED(task);
}

void ShareReceiveViewModel::start()
{
    setPhase(Loading{});
    // The coroutine runs on after the task object is dropped; its outcome arrives through the
    // phase and the signals.
    auto task = load(true);
    Q_UNUSED(task);
}

void ShareReceiveViewModel::submitCode(const QString &code)
{
    // The code has to be stored first, as load() reads it from the member. The phase is not set to
    // Loading here, so the code form stays up until the reply decides what follows.
    setReceiveCode(code);
    auto task = load(true);
    Q_UNUSED(task);
}

void ShareReceiveViewModel::openEntry(const QString &fid)
{
    const auto found = std::find_if(m_files.cbegin(), m_files.cend(), [&](const ShareDetailFile &f) { return f.fid == fid; });
    // A plain file, or an id that has left the list in the meantime, opens nothing.
    if (found == m_files.cend() || !found->isFolder)
        return;
    // The crumb goes on the stack before the request, which takes its folder id from there. The
    // old files stay in the list until the reply replaces them.
    m_pathStack.append(czk::ShareCrumb{found->fid, found->name});
    publishList();
    auto task = load(false);
    Q_UNUSED(task);
}

// ---- what the list shows

QList<ShareDetailFile> ShareReceiveViewModel::visibleFiles() const
{
    QList<ShareDetailFile> shown;
    // Blanks around the keyword do not count, and a keyword of blanks alone filters nothing.
    const QString keyword = trimBlanks(m_searchText);
    for (const ShareDetailFile &file : m_files) {
        if (!passesFilter(file, m_typeFilter))
            continue;
        if (!keyword.isEmpty() && !file.name.contains(keyword, Qt::CaseInsensitive))
            continue;
        shown.append(file);
    }
    // Under any other filter no folder is left in the list, so there is nothing to put first.
    const bool foldersFirst = m_typeFilter == FileTypeFilter::all;
    const auto field = m_sortField;
    const bool ascending = m_sortAsc;
    // Equal entries keep the order the server sent. Descending order flips the comparison and does
    // not reverse the finished list, so folders stay on top and ties keep their order both ways.
    std::stable_sort(shown.begin(), shown.end(), [&](const ShareDetailFile &a, const ShareDetailFile &b) {
        if (foldersFirst && a.isFolder != b.isFolder)
            return a.isFolder;
        const int order = compareKey(a, b, field);
        return ascending ? order < 0 : order > 0;
    });
    return shown;
}

qint64 ShareReceiveViewModel::folderCount() const
{
    return std::count_if(m_files.cbegin(), m_files.cend(), [](const ShareDetailFile &f) { return f.isFolder; });
}

QList<ShareDetailFile> ShareReceiveViewModel::selectedFiles() const
{
    // Walks the files and not the set, since a set has no order: the result follows the loaded
    // list and includes selected entries that a search or filter hides.
    QList<ShareDetailFile> chosen;
    for (const ShareDetailFile &file : m_files)
        if (m_selected.contains(file.fid))
            chosen.append(file);
    return chosen;
}

void ShareReceiveViewModel::toggle(const QString &fid)
{
    // remove() tells whether the id was there, so one lookup decides between taking it out and
    // putting it in.
    if (!m_selected.remove(fid))
        m_selected.insert(fid);
    emit selectionChanged();
}

void ShareReceiveViewModel::toggleSelectAll()
{
    QSet<QString> visible;
    for (const ShareDetailFile &file : visibleFiles())
        visible.insert(file.fid);
    // With nothing visible the selection stays untouched; the empty set would otherwise count as
    // fully selected.
    if (visible.isEmpty())
        return;
    // Acts on the visible entries alone. With a and b visible and a selected, the first call adds
    // b and the second removes both; a selected entry hidden by the filter stays selected through
    // both.
    if (m_selected.contains(visible))
        m_selected.subtract(visible);
    else
        m_selected.unite(visible);
    emit selectionChanged();
}

void ShareReceiveViewModel::invertSelection()
{
    QSet<QString> visible;
    for (const ShareDetailFile &file : visibleFiles())
        visible.insert(file.fid);
    // Worked out before the selection changes, or the visible entries just removed would all count
    // as unselected. With a and b visible, b selected and h selected but hidden, this gives a; the
    // selection shrinks to h and ends as h and a.
    const QSet<QString> unselected = QSet<QString>(visible).subtract(m_selected);
    m_selected.subtract(visible);
    m_selected.unite(unselected);
    emit selectionChanged();
}

QString ShareReceiveViewModel::summaryText() const
{
    // The counts cover the open folder, unfiltered, while the size comes from the share's
    // information and covers the whole share. Two files and a folder give a count of 3 with both
    // parts in the brackets; a part that is zero is left out, and an empty folder has no brackets.
    const qint64 count = m_files.size();
    const qint64 folders = folderCount();
    const qint64 plain = count - folders;
    QStringList parts;
    if (plain > 0)
        parts << AppLanguageBundle::localizedFormat(QStringLiteral("文件 %lld 个"), plain);
    if (folders > 0)
        parts << AppLanguageBundle::localizedFormat(QStringLiteral("文件夹 %lld 个"), folders);
    const QString breakdown = parts.isEmpty() ? QString()
                                              : QStringLiteral("（") + parts.join(QStringLiteral("，")) + QStringLiteral("）");
    const QString size = m_info ? formatFileSize(m_info->fileSize) : QString();
    return AppLanguageBundle::localizedFormat(QStringLiteral("%lld 个%@ · %@"), count, breakdown, size);
}

std::optional<QString> ShareReceiveViewModel::expiryText() const
{
    if (!m_info)
        return std::nullopt;
    // Asked before the date, so a permanent share shows no end date even if one was sent along.
    if (m_info->isPermanent)
        return AppLanguageBundle::localized(QStringLiteral("永久有效"));
    // The date is turned into the display time zone first, since the day can differ from one zone
    // to another.
    if (m_info->expireTime)
        return AppLanguageBundle::localizedFormat(QStringLiteral("有效期至 %@"),
                                                  m_info->expireTime->toTimeZone(displayTimeZone()).toString(QStringLiteral("yyyy-MM-dd")));
    return std::nullopt;
}

QString ShareReceiveViewModel::targetDisplayName() const
{
    // The id decides, not the name: without one the default text is looked up afresh in the
    // present language.
    return m_targetCid ? m_targetName : AppLanguageBundle::localized(kDefaultTarget);
}

// ---- saving

void ShareReceiveViewModel::transferAll()
{
    // The whole share is asked for with an empty id list, so it does not depend on the selection
    // or the open folder.
    startTransfer({}, true);
}

void ShareReceiveViewModel::transferSelected()
{
    // Takes every selected id, also those the search or filter hides at the moment, in no fixed
    // order.
    const QStringList ids(m_selected.cbegin(), m_selected.cend());
    if (ids.isEmpty()) {
        showToast(UiText::key(QStringLiteral("请先选择要转存的文件")), true);
        return;
    }
    startTransfer(ids, false);
}

void ShareReceiveViewModel::startTransfer(QStringList ids, bool whole)
{
    // runTransfer() reads the user id from the session without asking whether there is one, so
    // this check has to come before it.
    if (!m_services.screen.account.session()) {
        showToast(UiText::key(QStringLiteral("登录已失效，请重新登录")), true);
        return;
    }
    setTransferring(true);
    auto task = runTransfer(std::move(ids), whole);
    Q_UNUSED(task);
}

QCoro::Task<void> ShareReceiveViewModel::runTransfer(QStringList ids, bool whole)
{
    QPointer<ShareReceiveViewModel> self(this);
    // Read before the wait and kept, so that the folder is later remembered for the user who
    // started the save, even if the session changes meanwhile.
    const qint64 userId = m_services.screen.account.session()->userId;
    czk::ShareReceiveResult result;
    try {
        result = co_await m_service->receive(userId, m_shareCode, m_receiveCode, m_targetCid, ids, false, m_lifetime);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // A limit or space problem opens a membership guide, which takes the place of the error
        // toast. Of the rest, API errors are shown unless they are cancellations.
        if (!presentLimitGuide(e)) {
            const auto *api = dynamic_cast<const czk::APIError *>(&e);
            if (api && !api->isCancelled())
                showToast(UiText::verbatim(api->userMessage()), true);
        }
        // Each way out that still has a model must reset this flag, or the screen would go on
        // showing a running save.
        setTransferring(false);
        co_return;
    } catch (...) {
        platform::logCaught("ShareReceiveViewModel：接收文件");
        if (self)
            setTransferring(false);
        co_return;
    }
    if (!self)
        co_return;
    // Folders and files count together: one folder and two files give 3. When the server reports
    // none, the text without a number is used, so no "0" is shown.
    const qint64 count = result.folderCount + result.fileCount;
    const QString target = targetDisplayName();
    UiText text;
    if (whole)
        text = count < 1 ? UiText::format(QStringLiteral("已转存至「%@」，文件处理完成后将自动存入网盘"), target)
                         : UiText::format(QStringLiteral("已转存 %lld 个文件至「%@」，处理完成后将自动存入网盘"), count, target);
    else
        text = count < 1 ? UiText::format(QStringLiteral("已转存至「%@」"), target)
                         : UiText::format(QStringLiteral("已转存 %lld 个文件至「%@」"), count, target);
    showToast(text, false);
    // The default target has no id and is therefore not remembered.
    if (m_targetCid)
        RecentTargetFolders::remember(m_services.screen.defaults, *m_targetCid, m_targetName, RecentTargetFolders::Scope::transfer,
                                      userId);
    // A saved selection is used up and cleared; saving the whole share leaves the selection as it
    // was.
    if (!whole) {
        m_selected.clear();
        emit selectionChanged();
    }
    QVariantMap info;
    // The folder id goes along when one was chosen; for the default target the receiver gets no
    // id.
    if (m_targetCid)
        info.insert(AppNotification::kDirIdKey, *m_targetCid);
    platform::NotificationCenter::defaultCenter().post(AppNotification::shareReceiveDidComplete, info);
    // An observer of the notification may have closed the screen, so the pointer is tested again
    // after the post.
    if (!self)
        co_return;
    // Set before setTransferring(), whose signal then announces both the end and the success.
    m_transferSucceeded = true;
    setTransferring(false);
}

void ShareReceiveViewModel::setTransferring(bool transferring)
{
    m_isTransferring = transferring;
    emit transferChanged();
}

// True means a guide was opened and the caller should show nothing more. The membership side looks
// at the error first; after that a server error counts as a limit when its text holds one of the
// limit words, so "超过上限" matches and a text without any of them does not.
bool ShareReceiveViewModel::presentLimitGuide(const std::exception &error)
{
    if (m_services.screen.membership.presentSpaceGuideIfNeeded(error))
        return true;
    const auto *api = dynamic_cast<const czk::APIError *>(&error);
    if (!api || api->kind() != czk::APIError::Case::server)
        return false;
    const QString message = api->text();
    if (std::none_of(kLimitWords.cbegin(), kLimitWords.cend(), [&](const QString &word) { return message.contains(word); }))
        return false;
    // The server's sentence replaces the guide's own description, since it can name the limit that
    // was actually met.
    MembershipGuideConfig prompt = MembershipGuideConfig::receiveCountLimit();
    if (!message.isEmpty())
        prompt.desc = message;
    m_services.screen.membership.setMembershipGuide(prompt);
    return true;
}

// ---- reporting

QCoro::Task<void> ShareReceiveViewModel::report(QString snapId, QString userId, QList<ShareDetailFile> files, QString type,
                                                QString reason, QStringList images)
{
    QPointer<ShareReceiveViewModel> self(this);
    try {
        // The pictures travel as one text, their ids joined by commas.
        co_await m_service->report(snapId, userId, files, type, reason, images.join(QLatin1Char(',')), m_lifetime);
    } catch (const std::exception &e) {
        const auto *api = dynamic_cast<const czk::APIError *>(&e);
        if (self && api && !api->isCancelled())
            self->showToast(UiText::verbatim(api->userMessage()), true);
        co_return;
    } catch (...) {
        platform::logCaught("ShareReceiveViewModel：举报分享");
        co_return;
    }
    if (!self)
        co_return;
    showToast(UiText::key(QStringLiteral("举报已提交，我们会尽快处理")), false);
    // Clears the selection after any successful report, also when the whole share or a single
    // entry was reported.
    m_selected.clear();
    emit selectionChanged();
}

czk::FamilyShareService &ShareReceiveViewModel::reportImageUploader()
{
    // Made with the first picture, so a visit without a report never creates the uploader.
    if (!m_reportImageUploader)
        m_reportImageUploader = std::make_unique<czk::FamilyShareService>(m_services.screen.api);
    return *m_reportImageUploader;
}

// Builds an entry that stands for the share itself, so the report dialog can treat it like any
// file. It has no fid, and what is not loaded yet stays at its default.
ShareDetailFile ShareReceiveViewModel::wholeShareReportItem() const
{
    ShareDetailFile item;
    if (m_info) {
        item.name = m_info->title;
        item.isFolder = m_info->fileCategory == 0;
        item.size = m_info->fileSize;
        // The extension is what follows the last dot: "a.tar.gz" gives "gz", and a title without a
        // dot leaves it unset.
        const qsizetype dot = item.name.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            item.ext = item.name.mid(dot + 1);
    }
    if (m_owner) {
        item.uploaderName = m_owner->userName;
        item.uploaderUid = m_owner->userId;
    }
    return item;
}

QStringList ShareReceiveViewModel::reportNames() const
{
    QStringList names;
    if (m_reportBox)
        for (const ShareDetailFile &file : *m_reportBox)
            names << file.name;
    return names;
}

// Takes "whole", "selection" or the fid of one entry. The entries are copied into the box, so a
// later change of list or selection does not alter the report being written.
void ShareReceiveViewModel::beginReport(const QString &what)
{
    if (what == QStringLiteral("whole")) {
        m_reportBox = QList<ShareDetailFile>{wholeShareReportItem()};
    } else if (what == QStringLiteral("selection")) {
        m_reportBox = selectedFiles();
    } else {
        const auto found =
            std::find_if(m_files.cbegin(), m_files.cend(), [&](const ShareDetailFile &f) { return f.fid == what; });
        // An unknown fid returns before anything has changed, so a dialog that is already open
        // stays.
        if (found == m_files.cend())
            return;
        m_reportBox = QList<ShareDetailFile>{*found};
    }
    // Deleted later and not at once, because the call may come from inside the dialog that is
    // being replaced.
    if (m_reportDialog)
        m_reportDialog->deleteLater();
    // The dialog's callbacks hold this guarded pointer and do nothing once the model is gone.
    QPointer<ShareReceiveViewModel> self(this);
    m_reportDialog = new ReportDialogModel(
        *m_reportBox,
        [self](QByteArray data, QString name, int width, int height) -> QCoro::Task<std::optional<QString>> {
            if (!self)
                co_return std::nullopt;
            co_return co_await self->uploadReportImage(std::move(data), std::move(name), width, height);
        },
        [self](QList<ShareDetailFile>, QString type, QString reason, QStringList images) {
            if (self)
                self->submitReport(type, reason, images);
        },
        this);
    connect(m_reportDialog, &ReportDialogModel::dismissRequested, this, &ShareReceiveViewModel::closeReport);
    emit reportChanged();
}

void ShareReceiveViewModel::closeReport()
{
    // Without a box no report is open. submitReport() closes the dialog itself, so a dismissal
    // that follows ends here and sends no second signal.
    if (!m_reportBox)
        return;
    m_reportBox.reset();
    // submitReport() gets here from the dialog's own callback, so the object has to outlive the
    // present call.
    if (m_reportDialog)
        m_reportDialog->deleteLater();
    m_reportDialog = nullptr;
    emit reportChanged();
}

QCoro::Task<std::optional<QString>> ShareReceiveViewModel::uploadReportImage(QByteArray data, QString name, int width,
                                                                              int height)
{
    QPointer<ShareReceiveViewModel> self(this);
    try {
        co_return co_await reportImageUploader().uploadReportImage(data, name, width, height);
    } catch (...) {
        // A failed upload names the picture in a toast and yields no id; a cancelled one yields no
        // id silently.
        if (self && !platform::isCancellation(std::current_exception()))
            self->showToast(UiText::format(QStringLiteral("图片「%@」上传失败"), name), true);
    }
    co_return std::nullopt;
}

void ShareReceiveViewModel::submitReport(const QString &type, const QString &reason, const QStringList &images)
{
    // Copied before closeReport() empties the box. An empty selection closes the dialog and sends
    // nothing.
    const QList<ShareDetailFile> files = m_reportBox.value_or(QList<ShareDetailFile>());
    closeReport();
    if (files.isEmpty())
        return;
    // The report is addressed by snapshot id and owner, which come with the first load; without
    // them there is nothing the server could match.
    if (!m_info || m_info->snapId.isEmpty() || !m_owner) {
        showToast(UiText::key(QStringLiteral("无法举报：分享信息缺失")), true);
        return;
    }
    auto task = report(m_info->snapId, m_owner->userId, files, type, reason, images);
    Q_UNUSED(task);
}

void ShareReceiveViewModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

// ---- passing the link on

QString ShareReceiveViewModel::shareLink() const
{
    // Put together on each call from the present code, so it follows a receive code entered later.
    return czk::ShareLinkTexts{m_shareCode, m_receiveCode, std::nullopt}.shareLink(m_services.screen.api.hosts().shareLinkDomain);
}

QString ShareReceiveViewModel::linkCopyText() const
{
    // Until the first load there is no information, and the text is built without a title.
    const std::optional<QString> title = m_info ? std::optional<QString>(m_info->title) : std::nullopt;
    return czk::ShareLinkTexts{m_shareCode, m_receiveCode, title}.linkCopyText(m_services.screen.api.hosts().shareLinkDomain);
}

QString ShareReceiveViewModel::shareCommandText() const
{
    return czk::ShareLinkTexts{m_shareCode, m_receiveCode, std::nullopt}.shareCommandText();
}

QString ShareReceiveViewModel::shareSummaryText() const
{
    const std::optional<QString> title = m_info ? std::optional<QString>(m_info->title) : std::nullopt;
    return czk::ShareLinkTexts{m_shareCode, m_receiveCode, title}.shareSummaryText();
}

void ShareReceiveViewModel::copyText(const QString &text, const QString &toast)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        // The old content goes before the new text is set, and the change count is read last, so
        // that it takes this copy into account.
        clipboard->clear();
        clipboard->setText(text);
        ownPasteboardChangeCount() = PasteboardChangeCounter::general().changeCount();
    }
    showToast(UiText::key(toast), false);
}

void ShareReceiveViewModel::copyLink()
{
    copyText(linkCopyText(), QStringLiteral("分享链接已复制到剪贴板"));
}

void ShareReceiveViewModel::copyCommand()
{
    copyText(shareCommandText(), QStringLiteral("分享口令已复制，粘贴给好友即可"));
}

void ShareReceiveViewModel::shareToWeb(ShareChannel channel)
{
    const std::optional<QUrl> url = sharechannel::webShareUrl(channel, shareLink(), shareSummaryText());
    // A channel without a web address opens no page and shows no toast.
    if (!url)
        return;
    m_openUrl(*url);
    showToast(UiText::format(QStringLiteral("已在浏览器打开%@，登录后即可发布分享"),
                                                 sharechannel::webShareName(channel)),
              false);
}

void ShareReceiveViewModel::shareToWeb(const QString &channelId)
{
    // Finds the channel by its id text; an id that matches none does nothing.
    for (ShareChannel channel : sharechannel::allCases())
        if (sharechannel::id(channel) == channelId)
            shareToWeb(channel);
}

// ---- for the views

QString ShareReceiveViewModel::phaseName() const
{
    // Indexed by the variant's position, so the names must keep the order in which Phase lists its
    // alternatives, and a new alternative needs its name at the same place.
    static const char *const names[] = {"needCode", "invalid", "loading", "browsing", "processing"};
    return QString::fromLatin1(names[m_phase.index()]);
}

bool ShareReceiveViewModel::codeWrong() const
{
    const auto *needCode = std::get_if<NeedCode>(&m_phase);
    return needCode && needCode->wrong;
}

QString ShareReceiveViewModel::invalidText() const
{
    const auto *invalid = std::get_if<Invalid>(&m_phase);
    // Looked up on each read, so the keys from stateText() and the error table change with the
    // language.
    return invalid ? AppLanguageBundle::localized(invalid->text) : QString();
}

QString ShareReceiveViewModel::ownerName() const
{
    return m_owner ? m_owner->userName : QString();
}

QString ShareReceiveViewModel::ownerFace() const
{
    return m_owner && m_owner->face ? m_owner->face->toString() : QString();
}

QString ShareReceiveViewModel::shareTitle() const
{
    if (m_info && !m_info->title.isEmpty())
        return m_info->title;
    // Reached for an untitled share and before the first load; without an owner the suffix stands
    // alone.
    return ownerName() + AppLanguageBundle::localized(QStringLiteral("的分享"));
}

QString ShareReceiveViewModel::sharerLine() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("分享者：%@"), m_owner ? m_owner->userName : QStringLiteral("-"));
}

QString ShareReceiveViewModel::shareSizeText() const
{
    return m_info ? formatFileSize(m_info->fileSize) : QString();
}

void ShareReceiveViewModel::publishList()
{
    // Both signals are needed: whether all visible entries are selected depends on the rows as
    // much as on the selection.
    emit listChanged();
    emit selectionChanged();
}

QVariantList ShareReceiveViewModel::rows() const
{
    QVariantList rows;
    for (const ShareDetailFile &file : visibleFiles()) {
        // A folder never shows a thumbnail, even if it has one; the empty text leaves the view
        // with the type icon.
        const bool thumb = file.thumbURL && !file.isFolder;
        rows << QVariantMap{
            {QStringLiteral("fid"), file.fid},
            {QStringLiteral("name"), file.name},
            {QStringLiteral("isFolder"), file.isFolder},
            {QStringLiteral("detail"), detailLine(file)},
            {QStringLiteral("sizeText"),
             file.isFolder ? AppLanguageBundle::localized(QStringLiteral("文件夹")) : formatFileSize(file.size)},
            {QStringLiteral("icon"), FileTypeIcon::assetName(file.isFolder, file.ext.toLower())},
            {QStringLiteral("thumb"), thumb ? file.thumbURL->toString() : QString()},
        };
    }
    return rows;
}

QVariantList ShareReceiveViewModel::crumbs() const
{
    QVariantList crumbs;
    for (qsizetype i = 0; i < m_pathStack.size(); ++i)
        crumbs << QVariantMap{{QStringLiteral("name"), m_pathStack.at(i).name},
                              {QStringLiteral("last"), i == m_pathStack.size() - 1}};
    return crumbs;
}

bool ShareReceiveViewModel::allVisibleSelected() const
{
    const QList<ShareDetailFile> shown = visibleFiles();
    // all_of() is true for an empty list, so without the first test an empty folder would show as
    // fully selected.
    return !shown.isEmpty()
           && std::all_of(shown.cbegin(), shown.cend(), [&](const ShareDetailFile &f) { return m_selected.contains(f.fid); });
}

QString ShareReceiveViewModel::bottomText() const
{
    // Counts hidden selected entries too, the same ones transferSelected() would save.
    if (!m_selected.isEmpty())
        return AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"), qint64(m_selected.size()));
    return summaryText();
}

QString ShareReceiveViewModel::emptyText() const
{
    // The search is blamed first, then the filter; the folder is called empty when neither is in
    // use.
    if (!m_searchText.isEmpty())
        return AppLanguageBundle::localized(QStringLiteral("未找到匹配的文件"));
    if (m_typeFilter != FileTypeFilter::all)
        return AppLanguageBundle::localized(QStringLiteral("没有该类型的文件"));
    return AppLanguageBundle::localized(QStringLiteral("此文件夹为空"));
}

QString ShareReceiveViewModel::targetLabel() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("转存到：%@"), targetDisplayName());
}

QString ShareReceiveViewModel::toastText() const
{
    const std::optional<ToastMessage> current = toast();
    return current ? current->text() : QString();
}

QString ShareReceiveViewModel::nameHtml(const QString &name, const QColor &highlight, const QString &keyword)
{
    return highlightedNameText(name, keyword, highlight);
}

// The live session comes first and the stored one second, so the recent folders can be found
// before the account has loaded. Without either there is no id.
std::optional<qint64> ShareReceiveViewModel::userId() const
{
    if (m_services.screen.account.session())
        return m_services.screen.account.session()->userId;
    if (const std::optional<czk::Session> stored = m_services.sessionStore.session())
        return stored->userId;
    return std::nullopt;
}

QVariantList ShareReceiveViewModel::recentTargetRows() const
{
    QVariantList rows;
    // With the default target chosen there is no id to equal, so no row is marked as current.
    for (const RecentTargetFolders::Entry &entry : m_recentTargets)
        rows << QVariantMap{{QStringLiteral("id"), entry.id},
                            {QStringLiteral("name"), entry.name},
                            {QStringLiteral("current"), m_targetCid == entry.id}};
    return rows;
}

void ShareReceiveViewModel::reloadRecentTargets()
{
    m_recentTargets = RecentTargetFolders::load(m_services.screen.defaults, RecentTargetFolders::Scope::transfer, userId());
    // The rows are read again under the target's signal, though the target itself has not changed.
    emit targetChanged();
}

void ShareReceiveViewModel::removeRecentTarget(const QString &id)
{
    RecentTargetFolders::remove(m_services.screen.defaults, id, RecentTargetFolders::Scope::transfer, userId());
    // A folder just taken off the list must not stay the target, so the choice falls back to the
    // default. The list is read again last, from what is stored after the removal.
    if (m_targetCid == id)
        clearTarget();
    reloadRecentTargets();
}

} // namespace quorvel
