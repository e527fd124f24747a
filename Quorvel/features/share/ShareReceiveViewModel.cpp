/*
 * Drives the sheet of a received share from the first request to the browsable list. Each load
 * asks the service for the current folder and ends in a new phase, a refreshed list, or nothing
 * when a newer load has overtaken it. start() and submitCode() load with the share's summary and
 * state, while openEntry() and goToCrumb() first move the path and then list the folder it points
 * at. Failures are sorted by handleLoadError() into a code prompt, an invalid text, the end of the
 * session or silence. The text getters derive their answers from this state at each read, so
 * whoever changes state must also emit the matching signal.
 */
#include "Quorvel/features/share/ShareReceiveViewModel.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/api/SessionStore.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/foundation/components/ShareLinkCommon.h"
#include "Quorvel/foundation/components/filelist/HighlightedNameText.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QPointer>

#include <algorithm>

namespace quorvel {

// setSort() casts the panel's number straight to the field, so a renumbered enumerator would sort
// by another key without an error; this stops the build instead.
static_assert(int(czk::FileSort::Field::name) == ShareReceiveViewModel::SortByName
                  && int(czk::FileSort::Field::size) == ShareReceiveViewModel::SortBySize
                  && int(czk::FileSort::Field::createTime) == ShareReceiveViewModel::SortByCreateTime,
              "the panel names the sort fields as they are");
// The views pass 0 to 7 and setTypeFilterValue() casts them. Its range check relies on `all` being
// the lowest value and `book` the highest.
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
using czk::ShareDetailFile;

// The order asked of the service. Together with kFolderLimit it decides which entries a very large
// folder delivers; the order on screen is computed later in visibleFiles().
const QString kListOrder = QStringLiteral("user_ptime");

} // namespace

// The parts receive a reference to a model still under construction, so their constructors may
// keep it but must not call back through it.
ShareReceiveViewModel::ShareReceiveViewModel(ShareReceiveServices services, QString shareCode, std::optional<QString> receiveCode,
                                             QObject *parent)
    : QObject(parent), m_services(services), m_link(*this, std::move(shareCode), receiveCode.value_or(QString())),
      m_browsing(*this), m_selection(*this)
{
    std::shared_ptr<platform::Clock> clock = services.screen.clock;
    // The wait function holds its own share of the clock instead of reaching through the model.
    // Negative waits are raised to zero.
    m_service = std::make_unique<czk::ShareReceiveService>(
        services.screen.api, [clock](double seconds, platform::CancelToken token) {
            return clock->sleep(std::max(0.0, seconds), std::move(token));
        });
    m_toast = new FilesToast([clock] { return clock; }, m_lifetime, this);
    connect(m_toast, &FilesToast::changed, this, &ShareReceiveViewModel::toastChanged);
    m_saving = new ShareReceiveSaving(*this);
    m_reporting = new ShareReceiveReporting(*this);
    // The texts are looked up as they are read: a new language shows at once.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        emit phaseChanged();
        emit summaryChanged();
        emit listChanged();
        emit selectionChanged();
    });
}

ShareReceiveViewModel::~ShareReceiveViewModel()
{
    // Ends the pending requests while the members still exist. The resulting cancellations set no
    // phase, because handleLoadError() drops them.
    m_lifetime.cancel();
}

// ---- fields the sheet sets

void ShareReceiveViewModel::setPhase(Phase phase)
{
    // Compares the kind and its content: Invalid with another text is a change, while Browsing
    // after Browsing stays silent, as when moving between folders.
    if (m_phase == phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}

void ShareReceiveViewModel::setTypeFilterValue(int value)
{
    if (value >= int(czk::FileTypeFilter::all) && value <= int(czk::FileTypeFilter::book))
        setTypeFilter(czk::FileTypeFilter(value));
}

std::optional<ToastMessage> ShareReceiveViewModel::toast() const
{
    return m_toast->current();
}

// ---- loading

QCoro::Task<void> ShareReceiveViewModel::load(bool initial)
{
    // The model can be deleted while the request is pending, so nothing of it may be touched after
    // the await before this pointer is checked.
    QPointer<ShareReceiveViewModel> self(this);
    // If folder A starts as load 5 and folder B as load 6, A's late answer finds 5 against 6 and
    // is dropped. Failures are checked the same way, so an overtaken load can't replace the newer
    // one's phase.
    const quint64 generation = ++m_loadGeneration;
    czk::ShareSnapPage page;
    try {
        page = co_await m_service->snap(shareCode(), receiveCode(), currentCid(), 0, kFolderLimit, kListOrder, false, m_lifetime);
    } catch (...) {
        if (self && self->m_loadGeneration == generation)
            self->handleLoadError(std::current_exception());
        co_return;
    }
    if (!self || self->m_loadGeneration != generation)
        co_return;
    if (initial) {
        // Stored before the state is judged, so title and sharer are also there for a share that
        // ends as Invalid or Processing.
        m_owner = page.owner;
        m_info = page.info;
        emit summaryChanged();
        const qint64 state = page.info.shareState;
        // These two states show Processing and leave the list as it was; no listing is applied
        // until another load is started.
        if (state == 0 || state == 8) {
            setPhase(Processing{});
            co_return;
        }
        // Only state 1 goes on to the listing. State 7, for example, ends as Invalid with the text
        // for an expired share.
        if (state != 1) {
            setPhase(Invalid{stateText(state)});
            co_return;
        }
        // Only the first successful load names the root; a later initial load keeps the path. The
        // name is the share's title, else the owner's name with a suffix, else a general text.
        if (m_browsing.pathStack().isEmpty()) {
            QString name = page.info.title;
            if (name.isEmpty())
                name = !page.owner.userName.isEmpty()
                           ? AppLanguageBundle::localizedFormat(QStringLiteral("%@的分享"), page.owner.userName)
                           : AppLanguageBundle::localized(QStringLiteral("分享文件"));
            m_browsing.startAtRoot(name);
        }
    }
    // Must come before the next line, which moves the files out of the page.
    m_selection.selectListing(page.files);
    m_browsing.showFolder(std::move(page.files));
    // showFolder() changes the listing, search and filter without a signal, so this announces them
    // together. The phase follows last, when the list is already filled.
    publishList();
    setPhase(Browsing{});
}

// Returns untranslated keys; invalidText() translates them at each read, which lets a language
// change reach a phase already set.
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
    try {
        std::rethrow_exception(error);
    } catch (const czk::APIError &e) {
        // A cancelled request and an expired session leave the phase alone. Only server errors go
        // on to the codes below; other kinds show their own message.
        switch (e.kind()) {
        case czk::APIError::Case::cancelled:
            return;
        case czk::APIError::Case::notLoggedIn:
            m_services.screen.destinations.endExpiredSession();
            return;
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
        // Both codes open the access-code gate, and 4100008 also marks the code as wrong. Any
        // other code takes its text from the table, else from the server, else a general text with
        // the number in it.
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

void ShareReceiveViewModel::goToCrumb(int index)
{
    // False for the current folder or an index outside the path, so neither starts a request.
    if (!m_browsing.backTo(index))
        return;
    // The coroutine is already running and outlives the dropped task object; its outcome arrives
    // through the phase and list signals.
    auto task = load(false);
    Q_UNUSED(task);
}

void ShareReceiveViewModel::start()
{
    setPhase(Loading{});
    auto task = load(true);
    Q_UNUSED(task);
}

void ShareReceiveViewModel::submitCode(const QString &code)
{
    // Stored first, because load() reads the code when it builds the request. The phase isn't set
    // to Loading, so the gate stays up until the answer.
    setReceiveCode(code);
    auto task = load(true);
    Q_UNUSED(task);
}

void ShareReceiveViewModel::openEntry(const QString &fid)
{
    if (!m_browsing.enterFolder(fid))
        return;
    auto task = load(false);
    Q_UNUSED(task);
}

// ---- what the list shows

QString ShareReceiveViewModel::summaryText() const
{
    // Counts the whole folder, whatever the search or filter hides: 3 folders and 9 files pass 12
    // and 3. The size is that of the share, not of the open folder.
    return itemsSummary(files().size(), folderCount(), m_info ? formatFileSize(m_info->fileSize) : QString());
}

std::optional<QString> ShareReceiveViewModel::expiryText() const
{
    if (!m_info)
        return std::nullopt;
    // Checked before the date, so a permanent share never shows one even if it carries it.
    if (m_info->isPermanent)
        return AppLanguageBundle::localized(QStringLiteral("永久有效"));
    // Converted before the day is cut out, since the zone can change it: 17:00 UTC is already the
    // next day at UTC+8.
    if (m_info->expireTime)
        return AppLanguageBundle::localizedFormat(QStringLiteral("有效期至 %@"),
                                                  m_info->expireTime->toTimeZone(displayTimeZone()).toString(QStringLiteral("yyyy-MM-dd")));
    return std::nullopt;
}

void ShareReceiveViewModel::showToast(UiText text, bool isError)
{
    m_toast->show(std::move(text), isError);
}

// ---- passing the link on

void ShareReceiveViewModel::shareToWeb(const QString &channelId)
{
    // An id that matches no channel does nothing.
    for (ShareChannel channel : sharechannel::allCases())
        if (sharechannel::id(channel) == channelId)
            shareToWeb(channel);
}

// ---- for the views

QString ShareReceiveViewModel::phaseName() const
{
    // Indexed by the variant's position, so the order must follow Phase: Loading is alternative 2
    // and gives "loading". A new alternative needs its name at the same place.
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
        return sharelinkcommon::shownTitle(m_info->title);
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
    // Both signals are needed: allVisibleSelected and bottomText notify through selectionChanged,
    // yet a search or a new folder alters them without touching the selection.
    emit listChanged();
    emit selectionChanged();
}

QString ShareReceiveViewModel::bottomText() const
{
    if (!selected().isEmpty())
        return AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"), qint64(selected().size()));
    return summaryText();
}

QString ShareReceiveViewModel::toastText() const
{
    const std::optional<ToastMessage> current = toast();
    return current ? current->text() : QString();
}

QString ShareReceiveViewModel::nameHtml(const QString &name, const QColor &highlight, const QString &keyword)
{
    // The helper takes the keyword before the colour, the reverse of this method.
    return highlightedNameText(name, keyword, highlight);
}

std::optional<qint64> ShareReceiveViewModel::userId() const
{
    // The live session wins over the stored one. With neither, callers get no id and must cope
    // with that.
    if (m_services.screen.account.session())
        return m_services.screen.account.session()->userId;
    if (const std::optional<czk::Session> stored = m_services.sessionStore.session())
        return stored->userId;
    return std::nullopt;
}

} // namespace quorvel
