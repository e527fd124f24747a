/*
 * Backs the view of one entry's properties: each getter answers from the loaded properties if
 * there are any, else from the entry handed in. Loading and the duplicates lookup are coroutines
 * that hold a QPointer to the model and check it after each wait before touching members. User
 * changes update the shown state first and then go to the pane, whose tasks are not awaited.
 * Actions that leave the view go through one routine that dismisses first and survives the model's
 * destruction.
 */
#include "Quorvel/features/files/details/properties/FilePropertiesModel.h"

#include "Quorvel/foundation/components/PlainTextCopy.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "platform/log/LogCaught.h"

#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/preview/PreviewKind.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/features/files/details/duplicates/DuplicateFilesSheetModel.h"
#include "Quorvel/features/files/details/properties/DuplicateLookupRun.h"
#include "Quorvel/features/files/details/properties/FilePropertiesText.h"
#include "Quorvel/features/files/model/FilesItemEdits.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QVariantMap>

namespace quorvel {

using czk::AppLanguageBundle;

namespace {
bool isMedia(const czk::FileItem &item)
{
    const czk::PreviewKind kind = czk::PreviewKinds::forItem(item);
    return kind == czk::PreviewKind::video || kind == czk::PreviewKind::audio;
}
} // namespace

// `m_score` is read from `m_item`, not from the moved-from parameter, which relies on `m_item`
// being declared before it. A change of language re-emits the model's own signals, so bound views
// read their texts again.
FilePropertiesModel::FilePropertiesModel(FilesViewModel *pane, czk::FileItem item, Actions actions, QObject *parent)
    : QObject(parent), m_pane(pane), m_item(std::move(item)), m_actions(std::move(actions)),
      m_zone(displayTimeZone()), m_score(m_item.score)
{
    // Numbers in texts are formatted in the interface language.
    for (auto notice : {&FilePropertiesModel::textsChanged, &FilePropertiesModel::durationChanged,
                        &FilePropertiesModel::infoChanged})
        connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, notice);
}

FilePropertiesModel::~FilePropertiesModel() = default;

void FilePropertiesModel::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    emit textsChanged();
}

QString FilePropertiesModel::name() const
{
    return m_info ? m_info->name : m_item.name;
}

FileThumb FilePropertiesModel::thumb() const
{
    return FileThumbIcon::describe(m_item, 40, true);
}

QString FilePropertiesModel::typeText() const
{
    return propertiesTypeText(m_item);
}

QString FilePropertiesModel::sizeText() const
{
    return propertiesSizeText(m_item, m_info);
}

QString FilePropertiesModel::sha1() const
{
    // An entry without a SHA-1 gives an empty string, which in turn hides the SHA-1 controls.
    return m_info ? m_info->sha1 : m_item.sha1.value_or(QString());
}

bool FilePropertiesModel::showsSha1Controls() const
{
    return !m_item.isFolder && !sha1().isEmpty();
}

QVariantList FilePropertiesModel::locationSteps() const
{
    QVariantList steps;
    // Without properties or without a way to open folders the list stays empty, and the view is
    // left with `locationText`.
    if (!m_actions.openLocation || !m_info)
        return steps;
    for (const czk::FilePathNode &node : m_info->pathNodes) {
        // An empty id stands for the root, so nodes with ids "" and "42" become steps "0" and
        // "42".
        const QString id = node.id.isEmpty() ? QStringLiteral("0") : node.id;
        // The answer names the root in the language it was asked in; a sheet open across a
        // change of language names it in the new one.
        const QString name = id == QLatin1String("0") ? AppLanguageBundle::localized(QStringLiteral("根目录")) : node.name;
        steps.append(QVariantMap{
            {QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("help"), AppLanguageBundle::localizedFormat(QStringLiteral("打开「%@」"), name)}});
    }
    return steps;
}

QString FilePropertiesModel::locationText() const
{
    return m_info ? m_info->pathText : QStringLiteral("—");
}

QString FilePropertiesModel::countsText() const
{
    return m_info ? propertiesCountsText(m_info->folderCount, m_info->fileCount) : QString();
}

QString FilePropertiesModel::durationText() const
{
    // The seconds are kept while the length is hidden, so both conditions are tested: hidden with
    // 90 seconds gives an empty text, and so does shown with 0.
    if (!m_showDuration || m_durationSeconds <= 0)
        return QString();
    return AppLanguageBundle::localized(QStringLiteral("视频：")) + formatDurationVerbose(m_durationSeconds);
}

QVariantList FilePropertiesModel::timeRows() const
{
    QVariantList rows;
    for (const PropertiesTimeRow &row : propertiesTimeRows(m_item, m_info, m_zone))
        rows.append(QVariantMap{{QStringLiteral("label"), row.label}, {QStringLiteral("value"), row.value}});
    return rows;
}

QVariantList FilePropertiesModel::labels() const
{
    QVariantList labels;
    // Loaded labels replace the entry's own entirely, even when the loaded list is empty.
    for (const czk::FileLabel &label : m_info ? m_info->labels : m_item.labels)
        labels.append(QVariantMap{{QStringLiteral("id"), label.id},
                                  {QStringLiteral("name"), label.name},
                                  {QStringLiteral("color"), label.color}});
    return labels;
}

bool FilePropertiesModel::showsCoverActions() const
{
    return m_item.isFolder || isMedia(m_item);
}

bool FilePropertiesModel::showsCoverSwitch() const
{
    // Narrower than the cover actions: a folder gets those but not this switch.
    return !m_item.isFolder && isMedia(m_item);
}

QString FilePropertiesModel::coverTitle() const
{
    return m_item.thumbURL ? QStringLiteral("修改封面") : QStringLiteral("设置封面");
}

// ---- loading

void FilePropertiesModel::load()
{
    // QCoro tasks start at once and run on after the task object is dropped, so nothing has to
    // hold the result.
    auto task = loading();
    Q_UNUSED(task);
}

QCoro::Task<void> FilePropertiesModel::loading()
{
    QPointer<FilePropertiesModel> self(this);
    // Each load takes a new number. If a second load starts while the first waits, the first
    // resumes with 1 against a current 2 and drops its answer. The number rises before the pane
    // check, so even a load that ends there retires older ones.
    const quint64 generation = ++m_loadGeneration;
    setScoreValue(m_item.score);
    if (!m_pane || !m_pane->fileService())
        co_return;
    // The pane (and with it its service) may go while the answer is on its way.
    const std::shared_ptr<czk::FileService> service = m_pane->sharedFileService();
    std::optional<czk::FileProperties> info;
    try {
        info = co_await service->fetchProperties(m_item.id, m_item.isFolder);
    } catch (...) {
        platform::logCaught("FilePropertiesModel：读取属性");
        // The entry's own values stay.
    }
    // `self` must be tested first, since reading `m_loadGeneration` on a destroyed model would be
    // invalid. An empty `info` means the read failed, and whatever was shown stays.
    if (!self || generation != m_loadGeneration || !info)
        co_return;
    m_info = std::move(info);
    emit infoChanged();
    emit textsChanged();
    setScoreValue(m_info->score);
    setDuration(m_info->showPlayLong, m_info->playLong);
    // For a folder the length is read separately through the pane, and only when it is to be
    // shown.
    if (m_item.isFolder && m_info->showPlayLong)
        co_await readFolderPlayDuration();
}

QCoro::Task<void> FilePropertiesModel::readFolderPlayDuration()
{
    QPointer<FilePropertiesModel> self(this);
    if (!m_pane)
        co_return;
    const std::optional<qint64> seconds = co_await m_pane->fetchFolderPlayDuration(m_item.id);
    // `m_showDuration` is read after the wait, not before, so a switch flipped off meanwhile stays
    // off and only the seconds are updated. An answer without a value keeps the old seconds.
    if (self && seconds)
        setDuration(m_showDuration, *seconds);
}

void FilePropertiesModel::setScoreValue(qint64 score)
{
    if (setIfChanged(m_score, score))
        emit scoreChanged();
}

void FilePropertiesModel::setDuration(bool shown, qint64 seconds)
{
    // Both values are compared and stored together, so a change of both emits one signal and no
    // reader sees a half-updated pair.
    if (shown == m_showDuration && seconds == m_durationSeconds)
        return;
    m_showDuration = shown;
    m_durationSeconds = seconds;
    emit durationChanged();
}

// ---- controls

void FilePropertiesModel::toggleSha1()
{
    m_showSha1 = !m_showSha1;
    emit sha1StateChanged();
}

void FilePropertiesModel::copySha1()
{
    copyPlainText(sha1());
    // The text is copied on every call, but the flag goes up once and stays up for the model's
    // life, so the signal fires only the first time.
    if (!m_sha1Copied) {
        m_sha1Copied = true;
        emit sha1StateChanged();
    }
}

void FilePropertiesModel::rate(int score)
{
    setScoreValue(score);
    if (m_pane) {
        auto task = m_pane->edits()->setScore(score, m_item);
        Q_UNUSED(task);
    }
}

void FilePropertiesModel::togglePlayLength()
{
    const bool show = !m_showDuration;
    // The last known seconds are passed along, so switching on shows the old length until the new
    // reading arrives.
    setDuration(show, m_durationSeconds);
    if (!m_pane)
        return;
    auto change = m_pane->edits()->setShowsPlayDuration(show, m_item);
    Q_UNUSED(change);
    if (show) {
        auto reading = readFolderPlayDuration();
        Q_UNUSED(reading);
    }
}

void FilePropertiesModel::setCoverShown(bool shown)
{
    if (shown != m_coverShown) {
        m_coverShown = shown;
        emit coverShownChanged();
    }
    if (m_pane) {
        auto task = m_pane->edits()->setCoverDisplay({m_item}, shown);
        Q_UNUSED(task);
    }
}

// ---- duplicates

void FilePropertiesModel::lookUpDuplicates()
{
    if (m_isLookingUpDuplicates)
        return;
    // The flag goes up before the coroutine starts, because without a pane the lookup finishes
    // inside that very call and lowers it again; set afterwards, it would stay up and block later
    // lookups.
    m_isLookingUpDuplicates = true;
    emit duplicateLookupChanged();
    auto task = runDuplicateLookup();
    Q_UNUSED(task);
}

QCoro::Task<void> FilePropertiesModel::runDuplicateLookup()
{
    QPointer<FilePropertiesModel> self(this);
    const DuplicateLookupOutcome outcome = co_await lookUpDuplicateFiles(m_pane, m_item.id);
    if (!self)
        co_return;
    m_isLookingUpDuplicates = false;
    if (outcome.files) {
        // The lookup and its sheet model are both replaced before the signal below, so
        // `showsDuplicates` and `duplicates` agree when the view reads them. An outcome with
        // neither copies nor error only lowers the flag.
        m_duplicateLookup = DuplicateLookup{QUuid::createUuid(), *outcome.files};
        if (m_duplicates)
            m_duplicates->deleteLater();
        QPointer<FilePropertiesModel> owner(this);
        m_duplicates = new DuplicateFilesSheetModel(m_pane, m_item.id, *outcome.files, [owner](const QString &folderId) {
            if (owner)
                owner->openDuplicateLocation(folderId);
        }, this);
    }
    else if (outcome.error)
        m_duplicateLookupError = *outcome.error;
    emit duplicateLookupChanged();
}

void FilePropertiesModel::closeDuplicates()
{
    if (!m_duplicateLookup)
        return;
    m_duplicateLookup.reset();
    // The sheet may be closing itself: its model goes once it has returned.
    if (m_duplicates)
        m_duplicates->deleteLater();
    m_duplicates = nullptr;
    emit duplicateLookupChanged();
}

void FilePropertiesModel::closeDuplicateLookupError()
{
    if (!m_duplicateLookupError)
        return;
    m_duplicateLookupError.reset();
    emit duplicateLookupChanged();
}

void FilePropertiesModel::openDuplicateLocation(const QString &folderId)
{
    closeDuplicates();
    const auto open = m_actions.openLocation;
    // `leave` ignores an empty function, so an absent `openLocation` is replaced by one that does
    // nothing; the view is still dismissed. The folder id is captured by value to outlast the
    // sheet.
    leave(open ? std::function<void()>([open, folderId] { open(folderId); }) : std::function<void()>([] {}));
}

// ---- leaving actions

void FilePropertiesModel::leave(const std::function<void()> &action)
{
    // An absent action does nothing at all, not even dismiss.
    if (!action)
        return;
    // Dismissing may end this model (the sheet goes): the actions are kept apart first.
    const std::function<void()> kept = action;
    // `action` may refer to a member of `m_actions`, which dies with the model. Both functions are
    // therefore local copies, and after `dismiss` no member may be touched.
    const std::function<void()> dismiss = m_actions.dismiss;
    if (dismiss)
        dismiss();
    kept();
}

void FilePropertiesModel::openLocationStep(int index)
{
    const QVariantList steps = locationSteps();
    // The index comes from the view and is checked against steps built anew here; one out of range
    // is ignored.
    if (index < 0 || index >= steps.size() || !m_actions.openLocation)
        return;
    const QString id = steps.at(index).toMap().value(QStringLiteral("id")).toString();
    const auto open = m_actions.openLocation;
    leave([open, id] { open(id); });
}

void FilePropertiesModel::rename()
{
    leave(m_actions.rename);
}

void FilePropertiesModel::editTags()
{
    leave(m_actions.editTags);
}

void FilePropertiesModel::editCover()
{
    leave(m_actions.editCover);
}

FilesViewModel *FilePropertiesModel::pane() const
{
    return m_pane;
}

} // namespace quorvel
