/*
 * Turns the groups held by a RecentOperationsViewModel into list rows, texts and actions for a
 * page. The groups are flattened under date headers, and RecentOperationRows serves them by role,
 * rebuilding whenever the groups change. A clicked file goes through open() to
 * RecentOperationOpening::decide, which only chooses, and then to performOpening, which acts
 * through the destinations, the sheets or a membership prompt. Deletions and the recording switch
 * share one pending request that an alert confirms or cancels. Calls that wait run as coroutines
 * holding QPointers, because the page or the model may be gone when they resume.
 */
#include "Quorvel/recycle/RecentOperationsPageModel.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/components/DisplayFormatters.h"
#include "Quorvel/components/filelist/FileThumbIcon.h"
#include "Quorvel/membership/AccountState.h"
#include "Quorvel/membership/MembershipGuideConfig.h"
#include "Quorvel/membership/MembershipPrompts.h"
#include "Quorvel/ui/Alert.h"
#include "Quorvel/ui/BackgroundExtraction.h"
#include "Quorvel/ui/CallHelpers.h"
#include "Quorvel/ui/Destinations.h"
#include "Quorvel/ui/DocumentLocation.h"
#include "Quorvel/ui/PreviewSiblings.h"
#include "Quorvel/ui/SetIfChanged.h"
#include "Quorvel/ui/SheetHost.h"
#include "Quorvel/ui/UiLanguage.h"
#include "Quorvel/ui/ViewerAnchor.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <array>

namespace quorvel {

// DayStateRole casts the model's SelectionState straight to int, so renumbering either enum alone
// would show days with the wrong selection mark; this turns that into a build error.
static_assert(int(RecentOperationsViewModel::SelectionState::none) == RecentOperationRows::DayNoneSelected
                  && int(RecentOperationsViewModel::SelectionState::some) == RecentOperationRows::DaySomeSelected
                  && int(RecentOperationsViewModel::SelectionState::all) == RecentOperationRows::DayAllSelected,
              "the rows publish the days' selection as it is");

using czk::AppLanguageBundle;
using czk::PreviewKind;

// ---- layout

namespace RecentOperationsLayout {

// The empty case is asked first, so a group without items is noItems whatever its total says.
// Image strip or file list is decided only among groups with multiple items.
Layout layoutOf(const czk::RecentOperationGroup &group)
{
    if (group.items.isEmpty())
        return Layout::noItems;
    if (!group.hasMultipleItems())
        return Layout::single;
    return group.isImageOperation() ? Layout::imageStrip : Layout::fileList;
}

// These are upper limits, not counts: FilesRole takes the smaller of the limit and the items at
// hand, while overflowText subtracts the limit from the group's total.
int shownFiles(Layout layout)
{
    switch (layout) {
    case Layout::noItems:
        return 0;
    case Layout::single:
        return 1;
    case Layout::imageStrip:
        return 6;
    case Layout::fileList:
        return 5;
    }
    return 0;
}

QString overflowText(const czk::RecentOperationGroup &group)
{
    const Layout layout = layoutOf(group);
    // Counted from the total, which may exceed the items that came with the group. An image strip
    // with total 9 gives 9 - 6 = 3 and reads "+3"; a file list with total 5 gives 0 and stays
    // empty.
    const qint64 beyond = group.total - shownFiles(layout);
    if (layout == Layout::imageStrip && beyond >= 1)
        return QStringLiteral("+") + QString::number(beyond);
    if (layout == Layout::fileList && beyond >= 1)
        return AppLanguageBundle::localizedFormat(QStringLiteral("+%lld个文件"), beyond);
    return {};
}

// Puts one header before each run of equal dates, and each group's row points back to it by index.
// Groups dated A, A, B become header A, group 0, group 1, header B, group 2. The incoming order is
// kept, so groups of one date are expected to stand next to each other.
QList<RecentOperationRow> buildRows(const QList<czk::RecentOperationGroup> &groups)
{
    // Summed in a pass of its own, because a header is appended before the groups it counts have
    // been visited.
    QHash<QString, qint64> perDate;
    // The larger of the two numbers counts, so a total below the items delivered doesn't shrink
    // the sum: total 0 with 3 items adds 3.
    for (const auto &group : groups)
        perDate[group.date] += std::max<qint64>(group.total, group.items.size());
    QList<RecentOperationRow> rows;
    // Empty means that no row has been written yet, which differs from an empty date string: a
    // first group without a date still gets its header.
    std::optional<QString> previous;
    for (int i = 0; i < groups.size(); ++i) {
        const QString &date = groups[i].date;
        if (!previous || *previous != date)
            rows.append({true, date, perDate.value(date), -1});
        rows.append({false, date, 0, i});
        previous = date;
    }
    return rows;
}

QString sectionTitle(const QString &date, const QDate &today)
{
    const QDate day = QDate::fromString(date, QStringLiteral("yyyy-MM-dd"));
    // A date that doesn't parse becomes the title as it came, which also keeps the weekday lookup
    // below away from the 0 that an invalid day returns.
    if (!day.isValid())
        return date;
    static const std::array<const char *, 7> names = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    // Qt numbers the weekdays from 1 for Monday to 7 for Sunday, hence the minus one: Sunday reads
    // names[6].
    const QString weekday = AppLanguageBundle::localized(QString::fromUtf8(names[size_t(day.dayOfWeek() - 1)]));
    const QString monthDay =
        AppLanguageBundle::localizedFormat(QStringLiteral("%lld月%lld日"), qint64(day.month()), qint64(day.day()));
    if (day == today)
        return AppLanguageBundle::localizedFormat(QStringLiteral("今天 · %@ %@"), monthDay, weekday);
    if (day == today.addDays(-1))
        return AppLanguageBundle::localizedFormat(QStringLiteral("昨天 · %@ %@"), monthDay, weekday);
    // Other days, later than today included, show month, day and weekday without a year.
    return monthDay + QLatin1Char(' ') + weekday;
}

// Gives no text for anything but video and audio, or when the duration is missing, zero or
// negative; that last check also keeps the division below from dividing by zero.
std::optional<QString> playProgressText(const czk::FileItem &file)
{
    const PreviewKind kind = czk::PreviewKinds::forItem(file);
    if (kind != PreviewKind::video && kind != PreviewKind::audio)
        return std::nullopt;
    const qint64 duration = file.playDuration.value_or(0);
    if (duration <= 0)
        return std::nullopt;
    const QString durationText = formatDuration(duration);
    const qint64 watched = file.watchedSeconds;
    if (watched < 1)
        return AppLanguageBundle::localized(QStringLiteral("时长 ")) + durationText;
    if (watched < duration) {
        // The cast cuts off the fraction, so an unfinished file isn't rounded up to 100: 599 of
        // 600 seconds is 99.83 and shows 99, while 1 of 600 shows 0.
        const auto percent = qint64(double(watched) / double(duration) * 100.0);
        return AppLanguageBundle::localized(QStringLiteral("已播放 ")) + QString::number(percent)
               + QStringLiteral("% · ") + durationText;
    }
    // Reached when the watched time equals or exceeds the duration, so a position past the end
    // also counts as finished.
    return AppLanguageBundle::localized(QStringLiteral("已看完 · ")) + durationText;
}

} // namespace RecentOperationsLayout

// ---- opening

namespace {

// The comparison is case-sensitive and the lists are in lower case, so the extension has to be
// lowered beforehand.
bool inList(const QString &ext, std::initializer_list<const char *> list)
{
    return std::any_of(list.begin(), list.end(), [&](const char *entry) { return ext == QLatin1String(entry); });
}

} // namespace

// Only chooses and touches no window or model, so the same input gives the same opening. The order
// of the questions matters: folder, then preview kind, then extension, then unsupported. The
// extension lists come before the unsupported check so that an office file or an archive gets its
// own action even if its kind is unsupported.
RecentOperationOpening RecentOperationOpening::decide(const czk::FileItem &item, const czk::RecentOperationGroup &group,
                                                      Membership membership, const QString &mainSite)
{
    RecentOperationOpening opening;
    // A folder is located by its id; one with an empty id leaves the opening as it was
    // constructed.
    if (item.isFolder) {
        if (!item.id.isEmpty())
            opening.action = Action::locate;
        return opening;
    }
    QList<czk::FileItem> files;
    for (const auto &entry : group.items)
        files.append(entry.file);
    // Collects the group's files of the given kinds for paging through. When no siblings are
    // found, the list is the clicked item alone at index 0, so the viewer still has something to
    // show.
    const auto withSiblings = [&](Action action, std::initializer_list<PreviewKind> kinds) {
        auto [siblings, index] = previewSiblings(files, item, kinds);
        opening.action = action;
        opening.files = siblings.isEmpty() ? QList<czk::FileItem>{item} : siblings;
        opening.index = siblings.isEmpty() ? 0 : index;
    };
    const auto refused = [&](Prompt prompt) {
        opening.action = Action::prompt;
        opening.prompt = prompt;
    };
    const PreviewKind kind = czk::PreviewKinds::forItem(item);
    switch (kind) {
    case PreviewKind::image:
        withSiblings(Action::photos, {PreviewKind::image});
        return opening;
    case PreviewKind::video:
        // Video and books ask for vip, whereas the archive branch further down asks for
        // monthlyOrAbove; the two flags are not interchangeable.
        if (!membership.vip)
            refused(Prompt::videoPlayback);
        else
            opening.action = Action::video;
        return opening;
    case PreviewKind::audio:
        withSiblings(Action::audio, {PreviewKind::audio});
        return opening;
    case PreviewKind::book:
        if (!membership.vip)
            refused(Prompt::ebookReader);
        else
            opening.action = Action::ebook;
        return opening;
    // Every other kind goes on to be judged by its extension.
    default:
        break;
    }
    const QString ext = item.ext.toLower();
    if (inList(ext, {"doc", "docx", "xls", "xlsx", "ppt", "pptx", "html", "htm"})) {
        // The pick code and digest go in as query values: neither can add parameters.
        const std::optional<QUrl> url =
            documentLocationURL(item, DocumentLocationUse::view, mainSite);
        // The pick code is asked before the link: without a code the file shows its properties.
        // With a code but no link, the action stays at its initial value.
        if (!item.pickCode || item.pickCode->isEmpty()) {
            opening.action = Action::properties;
        } else if (url) {
            opening.action = Action::document;
            opening.url = *url;
        }
        return opening;
    }
    if (inList(ext, {"zip", "rar", "7z", "tar", "gz", "tgz", "bz2", "xz", "iso", "cab", "z"})) {
        if (membership.monthlyOrAbove)
            opening.action = Action::archive;
        else
            refused(Prompt::cloudExtraction);
        return opening;
    }
    if (kind == PreviewKind::unsupported) {
        opening.action = Action::properties;
        return opening;
    }
    // A clicked book has already returned above, but books are listed here so that they can appear
    // among the siblings of a PDF or a text.
    withSiblings(Action::preview, {PreviewKind::pdf, PreviewKind::text, PreviewKind::book});
    return opening;
}

// ---- rows

RecentOperationRows::RecentOperationRows(RecentOperationsViewModel &model, std::shared_ptr<platform::Clock> clock,
                                         QObject *parent)
    : QAbstractListModel(parent), m_model(&model), m_clock(std::move(clock))
{
    connect(&model, &RecentOperationsViewModel::groupsChanged, this, &RecentOperationRows::rebuild);
    // The rows' texts are looked up as they are read: a new language shows in the rows in place.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, [this] {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1));
    });
    // One toggle can alter a day's header as well as several groups, so the whole range is
    // announced, limited to the two roles that depend on the selection. With no rows the last
    // index would be -1, hence the check for an empty list.
    connect(&model, &RecentOperationsViewModel::selectionChanged, this, [this] {
        if (!m_rows.isEmpty())
            emit dataChanged(index(0), index(int(m_rows.size()) - 1), {DayStateRole, SelectedRole});
    });
    // Groups already in the model send no signal, so the first rows are built here.
    rebuild();
}

// Resets the whole list instead of working out differences, so row indexes from before are void.
// Today's date is taken once per rebuild in the display time zone, which makes all headers agree
// on where "today" and "yesterday" begin.
void RecentOperationRows::rebuild()
{
    beginResetModel();
    m_rows = m_model ? RecentOperationsLayout::buildRows(m_model->groups()) : QList<RecentOperationRow>();
    m_today = m_clock->now().toTimeZone(displayTimeZone()).date();
    endResetModel();
}

// A flat list has no children: Qt's list models answer 0 for a valid parent.
int RecentOperationRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Shared by the rows and the all-files sheet. The position is the item's place in the caller's
// list and is how a click finds its file again, so it must match the list it will be looked up in.
// Missing values become empty strings, and a size below 1 shows no size.
QVariantMap RecentOperationRows::fileEntry(const czk::RecentOperationItem &item, int position, double thumbSide)
{
    const czk::FileItem &file = item.file;
    return {{QStringLiteral("position"), position},
            {QStringLiteral("name"), file.name},
            {QStringLiteral("sizeText"), file.size >= 1 ? formatFileSize(file.size) : QString()},
            {QStringLiteral("thumb"), QVariant::fromValue(FileThumbIcon::describe(file, thumbSide, true))},
            {QStringLiteral("parentId"), file.parentId},
            {QStringLiteral("oldName"), item.oldFileName.value_or(QString())},
            {QStringLiteral("progress"), RecentOperationsLayout::playProgressText(file).value_or(QString())}};
}

QVariant RecentOperationRows::data(const QModelIndex &index, int role) const
{
    if (!m_model || !index.isValid() || index.row() >= m_rows.size())
        return {};
    const RecentOperationRow &row = m_rows.at(index.row());
    // Null for headers and for an index the model no longer has, which can happen when a view
    // reads between a change of the groups and the rebuild. The pointer leads into the model's own
    // list and holds for this call only.
    const czk::RecentOperationGroup *group =
        row.isHeader || row.index >= m_model->groups().size() ? nullptr : &m_model->groups().at(row.index);
    using Layout = RecentOperationsLayout::Layout;
    switch (role) {
    case RowIdRole:
        return row.id();
    case IsHeaderRole:
        return row.isHeader;
    case DateRole:
        return row.date;
    case TitleRole:
        return row.isHeader ? RecentOperationsLayout::sectionTitle(row.date, m_today) : QString();
    case CountTextRole:
        return row.isHeader ? AppLanguageBundle::localizedFormat(QStringLiteral("%lld条记录"), row.count) : QString();
    case DayStateRole:
        return row.isHeader ? int(m_model->selectionState(row.date)) : int(DayNoneSelected);
    case GroupIndexRole:
        return row.index;
    case LayoutRole: {
        if (!group)
            return QString();
        // Indexed by the number of the Layout enumerator, so reordering that enum or adding to it
        // must be matched here.
        static const std::array<const char *, 4> names = {"A", "B", "C", "D"};
        return QString::fromLatin1(names[size_t(RecentOperationsLayout::layoutOf(*group))]);
    }
    case LabelRole:
        // Without a tab title the raw behaviorType is shown, and it isn't looked up for
        // translation.
        return !group ? QString() : (group->tabTitle.isEmpty() ? group->behaviorType : AppLanguageBundle::localized(group->tabTitle));
    case TimeTextRole:
        // Worked out at each read against the clock, so the text moves on only when the view reads
        // the role again.
        return group ? formatRelativeTime(group->updateTime, m_clock->now()) : QString();
    case FilesRole: {
        QVariantList files;
        if (!group)
            return files;
        const Layout layout = RecentOperationsLayout::layoutOf(*group);
        const double side = layout == Layout::single ? 46 : (layout == Layout::imageStrip ? 56 : 26);
        // Bounded by both numbers: a file list with 3 items at hand shows 3, one with 8 shows 5.
        const int shown = std::min<int>(int(group->items.size()), RecentOperationsLayout::shownFiles(layout));
        for (int i = 0; i < shown; ++i)
            files.append(fileEntry(group->items[i], i, side));
        return files;
    }
    case OverflowRole:
        return group ? RecentOperationsLayout::overflowText(*group) : QString();
    case SelectedRole: {
        // all_of is true for an empty range, so a group without items would otherwise count as
        // selected.
        if (!group || group->items.isEmpty())
            return false;
        const QSet<QString> &selected = m_model->selectedIds();
        // The group counts as selected only if each of its items at hand is; a partly selected
        // group reads as false.
        return std::all_of(group->items.begin(), group->items.end(),
                           [&](const czk::RecentOperationItem &item) { return selected.contains(item.id()); });
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentOperationRows::roleNames() const
{
    return {{RowIdRole, "rowId"},        {IsHeaderRole, "isHeader"},   {DateRole, "date"},
            {TitleRole, "title"},        {CountTextRole, "countText"}, {DayStateRole, "dayState"},
            {GroupIndexRole, "groupIndex"}, {LayoutRole, "layout"},    {LabelRole, "label"},
            {TimeTextRole, "timeText"},  {FilesRole, "files"},         {OverflowRole, "overflow"},
            {SelectedRole, "selected"}};
}

// ---- the all-files sheet

RecentOperationAllFiles::RecentOperationAllFiles(UiText title, UiText totalText,
                                                 QList<czk::RecentOperationItem> items, QObject *parent)
    : QObject(parent), m_title(std::move(title)), m_totalText(std::move(totalText)), m_items(std::move(items))
{
    // The title and the total are kept as UiText rather than finished strings, so announcing a
    // change is enough for them to be read again in the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &RecentOperationAllFiles::changed);
}

void RecentOperationAllFiles::setLoading(bool on)
{
    m_loading = on;
    emit changed();
}

void RecentOperationAllFiles::setItems(QList<czk::RecentOperationItem> items)
{
    m_items = std::move(items);
    emit changed();
}

// Built anew at each read. The positions handed out are indexes into m_items, the list that
// runAllFiles uses to resolve the sheet's answer.
QVariantList RecentOperationAllFiles::files() const
{
    QVariantList files;
    for (int i = 0; i < m_items.size(); ++i)
        files.append(RecentOperationRows::fileEntry(m_items[i], i, 32));
    return files;
}

// ---- the page

RecentOperationsPageModel::RecentOperationsPageModel(RecentOperationsViewModel &model,
                                                     RecentOperationsPageServices services, QObject *parent)
    : QObject(parent), m_model(&model), m_services(std::move(services)),
      m_rows(new RecentOperationRows(model, m_services.screen.clock, this))
{
    connect(&model, &RecentOperationsViewModel::stateChanged, this, &RecentOperationsPageModel::changed);
    // The rows object connected to this signal while the members were initialised, so its slot
    // runs first and the rows are already rebuilt when changed() goes out.
    connect(&model, &RecentOperationsViewModel::groupsChanged, this, [this] {
        // A row's loaded files stay with its position while that position exists.
        const int groupCount = m_model ? int(m_model->groups().size()) : 0;
        // Erasing returns the following entry, so the loop advances in its body alone. With 4
        // groups left, key 3 stays and keys from 4 on go.
        for (auto it = m_loadedItems.begin(); it != m_loadedItems.end();)
            it = it.key() >= groupCount ? m_loadedItems.erase(it) : std::next(it);
        emit changed();
    });
    connect(&model, &RecentOperationsViewModel::selectionChanged, this, &RecentOperationsPageModel::changed);
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &RecentOperationsPageModel::changed);
    connect(&model, &RecentOperationsViewModel::toastChanged, this, &RecentOperationsPageModel::toastDidChange);
    connect(&m_services.extraction, &BackgroundExtraction::pendingArchiveReopenChanged, this,
            &RecentOperationsPageModel::pendingArchiveReopenDidChange);
}

// Cancelling m_lifetime reaches the tokens made from it, such as those of the toast wait and the
// all-files sheet, so these don't go on for a page that is gone.
RecentOperationsPageModel::~RecentOperationsPageModel()
{
    m_toastTimer.cancel();
    m_lifetime.cancel();
}

// Names the one state the page shows, and the first match wins: recording off hides even existing
// records, and hidden comes before loading. A recording state not yet known matches neither value
// and falls through. Loading shows only while there are no groups, so a reload keeps the list on
// screen.
QString RecentOperationsPageModel::body() const
{
    if (!m_model)
        return QStringLiteral("empty");
    if (m_model->recordingEnabled() == std::optional<bool>(false))
        return QStringLiteral("off");
    if (m_model->recordsHidden())
        return QStringLiteral("hidden");
    if (m_model->isLoading() && m_model->groups().isEmpty())
        return QStringLiteral("loading");
    return m_model->groups().isEmpty() ? QStringLiteral("empty") : QStringLiteral("list");
}

QVariantList RecentOperationsPageModel::tabs() const
{
    QVariantList tabs;
    if (!m_model)
        return tabs;
    // The type leaves as an int and returns the same way through chooseTab.
    for (const auto &tab : m_model->tabs())
        tabs.append(QVariantMap{{QStringLiteral("type"), int(tab.type)},
                                {QStringLiteral("name"), AppLanguageBundle::localized(tab.name)},
                                {QStringLiteral("selected"), tab.type == m_model->selectedType()}});
    return tabs;
}

QString RecentOperationsPageModel::countText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("共 %lld 条记录"), m_model ? m_model->count() : 0);
}

QString RecentOperationsPageModel::selectedText() const
{
    return AppLanguageBundle::localizedFormat(QStringLiteral("已选择 %lld 项"),
                                              qint64(m_model ? m_model->selectionCount() : 0));
}

bool RecentOperationsPageModel::showsLoadMore() const
{
    return m_model && m_model->hasMore() && !m_model->groups().isEmpty();
}

bool RecentOperationsPageModel::recordingKnown() const
{
    return m_model && m_model->recordingEnabled().has_value();
}

// False both when recording is off and when its state is unknown; recordingKnown tells these
// apart.
bool RecentOperationsPageModel::recordingOn() const
{
    return m_model && m_model->recordingEnabled() == std::optional<bool>(true);
}

// ---- actions

void RecentOperationsPageModel::chooseTab(int type)
{
    // Choosing the current tab again does nothing, not even a reload.
    if (!m_model || m_model->selectedType() == type)
        return;
    // Set before the reload is queued, so that the task finds the new type in the model.
    m_model->setSelectedType(type);
    reload();
}

void RecentOperationsPageModel::reload()
{
    // The task starts later, so it holds a guarded pointer to the model instead of reaching it
    // through the page, and does nothing if the model is gone by then.
    QPointer<RecentOperationsViewModel> model = m_model;
    startQueuedTask(this, [model]() -> QCoro::Task<void> {
        if (model)
            co_await model->reload();
    });
}

void RecentOperationsPageModel::loadMore()
{
    QPointer<RecentOperationsViewModel> model = m_model;
    startQueuedTask(this, [model]() -> QCoro::Task<void> {
        if (model)
            co_await model->loadMore();
    });
}

void RecentOperationsPageModel::toggleHidden()
{
    if (m_model)
        m_model->setRecordsHidden(!m_model->recordsHidden());
}

void RecentOperationsPageModel::showRecords()
{
    if (m_model)
        m_model->setRecordsHidden(false);
}

void RecentOperationsPageModel::toggleDay(const QString &date)
{
    if (m_model)
        m_model->toggleSelection(date);
}

void RecentOperationsPageModel::toggleGroup(int index)
{
    // group() returns a pointer only while the model exists, which is why m_model needs no check
    // of its own here.
    if (const auto *found = group(index))
        m_model->toggleSelection(*found);
}

void RecentOperationsPageModel::clearSelection()
{
    if (m_model)
        m_model->setSelectedIds({});
}

// Checks the indexes that come from the view. The result points into the model's list and is void
// once the groups change, so a caller that opens something, asks or waits takes a copy first.
const czk::RecentOperationGroup *RecentOperationsPageModel::group(int index) const
{
    if (!m_model || index < 0 || index >= m_model->groups().size())
        return nullptr;
    return &m_model->groups().at(index);
}

// ---- confirmations

void RecentOperationsPageModel::setPending(Pending pending, std::optional<czk::RecentOperationGroup> group)
{
    // Both fields change together, so the group on record belongs to the request on record.
    m_pending = pending;
    m_pendingGroup = std::move(group);
}

void RecentOperationsPageModel::ask(QQuickItem *from, Pending pending, std::optional<czk::RecentOperationGroup> group)
{
    // One question at a time: a request made while another is pending is dropped, so the alert's
    // texts can't switch to another action while it shows.
    if (m_pending != Pending::none)
        return;
    // Must come before the alert, whose title, message and button are all worked out from
    // m_pending.
    setPending(pending, std::move(group));
    // Without an item there is no window to ask in: no alert appears, and the request stays
    // pending until confirmPending or cancelPending ends it.
    if (!from)
        return;
    // The pending request stays until the alert ends, so its texts can be looked up again.
    const QPointer<RecentOperationsPageModel> self(this);
    const Alert alert{UiText::composed([self] { return self ? self->confirmationTitle() : QString(); }),
                      UiText::composed([self] { return self ? self->confirmationMessage() : QString(); }),
                      {{UiText::key(QStringLiteral("取消"))},
                       {UiText::composed([self] { return self ? self->confirmationButton() : QString(); }), true,
                        confirmationDestructive()}}};
    // The index follows the order of the buttons above: 1 is the action. Button 0 and an alert
    // that ends without a press, which gives no value, both cancel.
    const bool asked = askInWindowOf(from, this, alert, [this](std::optional<int> pressed) {
        if (pressed == 1)
            confirmPending();
        else
            cancelPending();
    });
    // If the alert couldn't be shown, its answer won't clear the request, and a request left
    // behind would make ask() drop all later ones.
    if (!asked)
        cancelPending();
}

void RecentOperationsPageModel::askToClearAll(QQuickItem *from)
{
    ask(from, Pending::clearAll);
}

void RecentOperationsPageModel::askToDeleteSelected(QQuickItem *from)
{
    ask(from, Pending::deleteSelected);
}

void RecentOperationsPageModel::askToDeleteGroup(int index, QQuickItem *from)
{
    // Passes a copy of the group, so a reload while the alert is up can't shift the index onto
    // another record.
    if (const auto *found = group(index))
        ask(from, Pending::deleteGroup, *found);
}

void RecentOperationsPageModel::askToToggleRecording(QQuickItem *from)
{
    ask(from, Pending::toggleRecording);
}

// Like the message and the button text, this reads the pending request at each call, so it follows
// the language and the current selection count, and is empty once nothing is pending.
QString RecentOperationsPageModel::confirmationTitle() const
{
    switch (m_pending) {
    case Pending::clearAll:
        return AppLanguageBundle::localized(QStringLiteral("清空全部操作记录？"));
    case Pending::deleteSelected:
        return AppLanguageBundle::localizedFormat(QStringLiteral("删除选中的 %lld 条记录？"),
                                                  qint64(m_model ? m_model->selectionCount() : 0));
    case Pending::deleteGroup:
        return AppLanguageBundle::localized(QStringLiteral("删除这条记录？"));
    case Pending::toggleRecording:
        return AppLanguageBundle::localized(recordingOn() ? QStringLiteral("关闭操作记录") : QStringLiteral("开启操作记录"));
    case Pending::none:
        break;
    }
    return {};
}

QString RecentOperationsPageModel::confirmationMessage() const
{
    switch (m_pending) {
    case Pending::clearAll:
        return AppLanguageBundle::localized(QStringLiteral("将删除全部最近操作记录，此操作不可恢复（不影响网盘文件）。"));
    case Pending::deleteSelected:
        return AppLanguageBundle::localized(QStringLiteral("将删除选中的操作记录，此操作不可恢复（不影响网盘文件）。"));
    case Pending::deleteGroup:
        return AppLanguageBundle::localized(QStringLiteral("将删除该操作记录，此操作不可恢复（不影响网盘文件）。"));
    case Pending::toggleRecording:
        return AppLanguageBundle::localized(
            recordingOn() ? QStringLiteral("关闭后将不再记录新的操作。已有记录不会被删除，再次开启后可继续查看。")
                          : QStringLiteral("开启后将同步记录你在 Quorvel的所有操作信息。"));
    case Pending::none:
        break;
    }
    return {};
}

QString RecentOperationsPageModel::confirmationButton() const
{
    switch (m_pending) {
    case Pending::clearAll:
        return AppLanguageBundle::localized(QStringLiteral("清空"));
    case Pending::deleteSelected:
    case Pending::deleteGroup:
        return AppLanguageBundle::localized(QStringLiteral("删除"));
    case Pending::toggleRecording:
        return AppLanguageBundle::localized(recordingOn() ? QStringLiteral("关闭") : QStringLiteral("开启"));
    case Pending::none:
        break;
    }
    return {};
}

// Everything asked here is destructive except switching recording on; an unknown recording state
// counts as switching on.
bool RecentOperationsPageModel::confirmationDestructive() const
{
    return m_pending != Pending::toggleRecording || recordingOn();
}

void RecentOperationsPageModel::confirmPending()
{
    // Copied before the request is cleared, because the task below runs when the fields are
    // already reset.
    const Pending pending = m_pending;
    const std::optional<czk::RecentOperationGroup> pendingGroup = m_pendingGroup;
    // Cleared before the work starts, so a new question can be asked while it runs, and a second
    // confirmation finds nothing to do.
    setPending(Pending::none);
    QPointer<RecentOperationsViewModel> model = m_model;
    if (!model)
        return;
    startQueuedTask(this, [model, pending, pendingGroup]() -> QCoro::Task<void> {
        if (!model)
            co_return;
        switch (pending) {
        case Pending::clearAll:
            co_await model->clearAll();
            break;
        case Pending::deleteSelected:
            co_await model->deleteSelected();
            break;
        case Pending::deleteGroup:
            if (pendingGroup)
                co_await model->deleteGroup(*pendingGroup);
            break;
        case Pending::toggleRecording:
            co_await model->toggleRecording();
            break;
        case Pending::none:
            break;
        }
    });
}

void RecentOperationsPageModel::cancelPending()
{
    setPending(Pending::none);
}

// ---- toast

void RecentOperationsPageModel::toastDidChange()
{
    // With no toast left its timer is stopped; serial 0 marks that no timer is running.
    if (!m_model || !m_model->toast()) {
        m_toastTimer.cancel();
        m_toastTimerSerial = 0;
        return;
    }
    // The same toast again (or read in another language) keeps its timer; a new text starts its own.
    const quint64 serial = m_model->toastSerial();
    if (serial == m_toastTimerSerial)
        return;
    m_toastTimer.cancel();
    // Made from the page's lifetime, so the wait ends with either its own cancel or the page's.
    m_toastTimer = m_lifetime.child();
    m_toastTimerSerial = serial;
    // Started at once, so the time counts from the text's arrival.
    auto task = [](QPointer<RecentOperationsPageModel> self, std::shared_ptr<platform::Clock> clock,
                   platform::CancelToken token, quint64 serial) -> QCoro::Task<void> {
        // A wait that ends with an exception is logged and hides nothing; without the catch the
        // exception would leave a coroutine that nobody awaits.
        try {
            co_await clock->sleep(kToastSeconds, token);
        } catch (...) {
            platform::logCaught("RecentOperationsPageModel：等待隐藏提示");
            co_return;
        }
        // Both the page and the model may have gone during the wait, and a cancelled token means
        // that another toast, or none, has taken over.
        if (!self || !self->m_model || token.isCancelled())
            co_return;
        self->m_toastTimerSerial = 0;
        // Compared again after the wait, so only the toast this timer was started for is cleared
        // and a later one keeps its full time.
        if (self->m_model->toast() && self->m_model->toastSerial() == serial)
            self->m_model->clearToast();
    }(QPointer<RecentOperationsPageModel>(this), m_services.screen.clock, m_toastTimer, serial);
    // The coroutine carries on without this Task object and outlives the lambda that started it.
    // That is why it gets everything as parameters, which are kept in its frame, and captures
    // nothing: captures would end with the lambda.
    Q_UNUSED(task);
}

// ---- files

void RecentOperationsPageModel::locate(const QString &folderId)
{
    if (onLocate)
        onLocate(folderId);
}

void RecentOperationsPageModel::openFile(int groupIndex, int fileIndex)
{
    const auto *found = group(groupIndex);
    if (!found || fileIndex < 0 || fileIndex >= found->items.size())
        return;
    // Copied because opening can run code that changes the model's groups, and the item passed on
    // is a reference into this list.
    const czk::RecentOperationGroup copy = *found;
    open(copy.items[fileIndex].file, copy);
}

void RecentOperationsPageModel::showProperties(int groupIndex, int fileIndex)
{
    const auto *found = group(groupIndex);
    if (found && fileIndex >= 0 && fileIndex < found->items.size())
        setProperties(found->items[fileIndex].file);
}

void RecentOperationsPageModel::setProperties(std::optional<czk::FileItem> item)
{
    m_propertiesItem = std::move(item);
    emit sheetsChanged();
}

void RecentOperationsPageModel::closeProperties()
{
    setProperties(std::nullopt);
}

void RecentOperationsPageModel::closeArchive()
{
    m_archivePreview.reset();
    emit sheetsChanged();
}

void RecentOperationsPageModel::presentArchiveSheet(QQuickWindow *window)
{
    // One archive sheet at a time. The flag is shared with the waiting coroutine, which can then
    // lower it even after the page is gone.
    if (!m_archivePreview || *m_archiveSheetShown || !window)
        return;
    *m_archiveSheetShown = true;
    [](QPointer<RecentOperationsPageModel> self, std::shared_ptr<bool> shown, Destinations *destinations,
       QPointer<QQuickWindow> window, czk::FileItem archive) -> QCoro::Task<void> {
        // Resumes when the sheet has closed. The flag has to be lowered before presentArchiveSheet
        // is called again, or that call would return at its first check; if no archive is set by
        // then, it returns there too.
        co_await destinations->previewArchive(window, archive);
        *shown = false;
        // An archive handed back while this one showed gets its own sheet.
        if (self && self->m_archivePreview == archive)
            self->closeArchive();
        else if (self)
            self->presentArchiveSheet(window);
    }(QPointer<RecentOperationsPageModel>(this), m_archiveSheetShown, &m_services.screen.destinations,
      QPointer<QQuickWindow>(window), *m_archivePreview);
}

void RecentOperationsPageModel::setShown(bool shown)
{
    if (setIfChanged(m_shown, shown))
        emit shownChanged();
}

void RecentOperationsPageModel::pendingArchiveReopenDidChange()
{
    // A value already there when the page came on screen is not taken; only a later one.
    BackgroundExtraction &extraction = m_services.extraction;
    // While the page is off screen the value is left where it is, for someone else to take.
    if (!m_shown || !extraction.pendingArchiveReopen())
        return;
    // Taken before it is cleared. Should clearing signal again, that second pass finds no value
    // and returns.
    m_archivePreview = extraction.pendingArchiveReopen();
    extraction.clearPendingArchiveReopen();
    emit sheetsChanged();
}

void RecentOperationsPageModel::open(const czk::FileItem &item, const czk::RecentOperationGroup &group)
{
    // Membership is read at each click, so an upgrade takes effect on the next file without a
    // reload.
    const RecentOperationOpening opening = RecentOperationOpening::decide(
        item, group, {m_services.screen.account.isVIP(), m_services.screen.account.isMonthlyVIPOrAbove()},
        czk::ServiceHosts::current().mainSite);
    // A perform callback, when set, replaces performOpening entirely and receives the finished
    // decision.
    if (perform)
        perform(opening, item);
    else
        performOpening(opening, item);
}

// Carries out a decision and checks nothing again, membership included. Archive and properties
// only store the item and emit sheetsChanged; the other openings go to the destinations, and a
// prompt sets the matching membership guide.
void RecentOperationsPageModel::performOpening(const RecentOperationOpening &opening, const czk::FileItem &item)
{
    using Action = RecentOperationOpening::Action;
    Destinations &destinations = m_services.screen.destinations;
    MembershipPrompts &membership = m_services.screen.membership;
    switch (opening.action) {
    case Action::none:
        break;
    case Action::locate:
        locate(item.id);
        break;
    case Action::photos:
        // The filesModel callback is optional; without it the image viewer gets a null model.
        destinations.openImages(opening.files, opening.index, filesModel ? filesModel() : nullptr, requestingWindow());
        break;
    case Action::video:
        // The coordinator ignores a second open within its guard time; a name ending in .iso
        // plays as a disc and closes the audio player.
        destinations.openVideo(item, std::nullopt);
        break;
    case Action::audio:
        destinations.openAudio(item, opening.files);
        break;
    case Action::ebook:
        destinations.openEbook(item, requestingWindow());
        break;
    case Action::document:
        destinations.openDocument(item, item.name, opening.url, std::nullopt, requestingWindow());
        break;
    case Action::archive:
        // Only records the archive; its sheet appears when presentArchiveSheet is called with a
        // window.
        m_archivePreview = item;
        emit sheetsChanged();
        break;
    case Action::properties:
        setProperties(item);
        break;
    case Action::preview:
        destinations.openPreview(opening.files, opening.index, requestingWindow());
        break;
    case Action::prompt:
        switch (opening.prompt) {
        case RecentOperationOpening::Prompt::videoPlayback:
            membership.setMembershipGuide(MembershipGuideConfig::videoPlayback());
            break;
        case RecentOperationOpening::Prompt::ebookReader:
            membership.setMembershipGuide(MembershipGuideConfig::ebookReader());
            break;
        case RecentOperationOpening::Prompt::cloudExtraction:
            membership.setMembershipGuide(MembershipGuideConfig::cloudExtraction());
            break;
        case RecentOperationOpening::Prompt::none:
            break;
        }
        break;
    }
}

// Answers from what is already here where it can: the files loaded earlier for this position, or
// the group's own items. Otherwise it asks the model once and keeps a non-empty answer, so the
// next call for the position needs no request.
QCoro::Task<QList<czk::RecentOperationItem>> RecentOperationsPageModel::allItems(int groupIndex)
{
    QPointer<RecentOperationsPageModel> self = this;
    const auto *found = group(groupIndex);
    if (!found)
        co_return {};
    if (m_loadedItems.contains(groupIndex))
        co_return m_loadedItems.value(groupIndex);
    const czk::RecentOperationGroup copy = *found;
    // Nothing to ask for when all items are at hand, as with 12 of 12, and no way to ask without
    // both a date and a behaviorType.
    if (copy.items.size() >= copy.total || copy.date.isEmpty() || copy.behaviorType.isEmpty())
        co_return copy.items;
    // The arguments come from the copy, which lives in the coroutine's frame and so stays
    // unchanged if the groups are replaced during the wait.
    QList<czk::RecentOperationItem> loaded = co_await m_model->loadAllItems(copy.date, copy.behaviorType);
    // Nothing of the page, m_loadedItems included, may be touched before this check.
    if (!self)
        co_return {};
    // An empty answer (a failure, toasted by the model) asks again next time.
    if (loaded.isEmpty())
        co_return copy.items;
    m_loadedItems.insert(groupIndex, loaded);
    co_return loaded;
}

void RecentOperationsPageModel::showAllFiles(int groupIndex, QQuickItem *from)
{
    QPointer<RecentOperationsPageModel> self = this;
    QPointer<QQuickItem> item = from;
    startQueuedTask(this, [self, groupIndex, item]() -> QCoro::Task<void> {
        // Page and item can both be gone by the time the queued task starts.
        if (self && item)
            co_await self->runAllFiles(groupIndex, item);
    });
}

QCoro::Task<void> RecentOperationsPageModel::runAllFiles(int groupIndex, QQuickItem *from)
{
    QPointer<RecentOperationsPageModel> self = this;
    const auto *found = group(groupIndex);
    if (!found || !from || !from->window())
        co_return;
    // Kept for the whole visit to the sheet: the model may reload meanwhile, and the file chosen
    // at the end is still opened with the group it was listed under.
    const czk::RecentOperationGroup copy = *found;
    const UiText title = UiText::key(copy.tabTitle.isEmpty() ? QStringLiteral("全部文件") : copy.tabTitle);
    const UiText total = UiText::format(QStringLiteral("共 %lld 个"), qint64(copy.total));
    // Starts with the items at hand, so the sheet has content at once while the rest is loaded.
    auto *sheet = new RecentOperationAllFiles(title, total, copy.items, this);
    platform::CancelToken sheetLife = m_lifetime.child();
    // The load runs while the sheet shows; closing the sheet drops its answer.
    const bool needsLoad = !m_loadedItems.contains(groupIndex) && copy.items.size() < copy.total
                           && !copy.date.isEmpty() && !copy.behaviorType.isEmpty();
    if (m_loadedItems.contains(groupIndex))
        sheet->setItems(m_loadedItems.value(groupIndex));
    // The condition mirrors the early returns of allItems, so the loading mark appears only when a
    // request follows: 5 of 20 items with a date and a behaviorType load, 20 of 20 don't.
    if (needsLoad) {
        sheet->setLoading(true);
        QPointer<RecentOperationAllFiles> shown = sheet;
        // Queued rather than awaited, so that the sheet below opens without waiting for the
        // answer.
        startQueuedTask(this, [self, shown, groupIndex, sheetLife]() -> QCoro::Task<void> {
            if (!self)
                co_return;
            const QList<czk::RecentOperationItem> items = co_await self->allItems(groupIndex);
            // Closing the sheet cancels sheetLife, so a late answer isn't written into it.
            // allItems has stored a non-empty one by then, and the next opening shows it at once.
            if (!shown || sheetLife.isCancelled())
                co_return;
            shown->setItems(items);
            // Reached after a failed load too, since allItems then returns the group's own items;
            // the loading mark doesn't stay on.
            shown->setLoading(false);
        });
    }
    const std::optional<QVariantMap> answer = co_await SheetHost::of(from->window())->ask<QVariantMap>(
        QUrl(QStringLiteral("qrc:/Quorvel/recycle/RecentOperationAllFilesSheet.qml")),
        {{QStringLiteral("sheet"), QVariant::fromValue(sheet)}}, sheetLife);
    // Ends the load's claim on the sheet now that the sheet has been answered or closed.
    sheetLife.cancel();
    const QList<czk::RecentOperationItem> listed = sheet->items();
    sheet->deleteLater();
    // No answer means that the sheet was closed without choosing a file.
    if (!self || !answer)
        co_return;
    // Counts in the list the sheet held at the end, not in the group's copy: with 5 items at hand
    // and 20 loaded, position 12 exists only in listed.
    const int position = answer->value(QStringLiteral("position")).toInt();
    if (position < 0 || position >= listed.size())
        co_return;
    // Properties wait for the sheet to have gone; a file opens as the sheet closes.
    if (answer->value(QStringLiteral("action")).toString() == QLatin1String("properties"))
        setProperties(listed[position].file);
    else
        open(listed[position].file, copy);
}

} // namespace quorvel
