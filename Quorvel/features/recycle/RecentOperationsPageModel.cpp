/*
 * Stands between the page's view and the log's model. Getters work out texts and flags from the
 * model on each read, and the model's signals are passed on as changed so that bindings read
 * again. Actions go the other way, straight to the model or as queued tasks that hold guarded
 * pointers. A file is opened in two steps, RecentOperationOpening deciding and performOpening
 * carrying it out, while the properties and archive sheets are asked for by storing a file and
 * emitting sheetsChanged.
 */
#include "Quorvel/features/recycle/RecentOperationsPageModel.h"

#include "CoreZarnKit/api/ServiceHosts.h"
#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/BackgroundExtraction.h"
#include "Quorvel/foundation/ui/CallHelpers.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/UiLanguage.h"
#include "Quorvel/foundation/ui/ViewerAnchor.h"
#include "platform/async/Clock.h"
#include "platform/log/LogCaught.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace quorvel {

using czk::AppLanguageBundle;

// ---- the page

RecentOperationsPageModel::RecentOperationsPageModel(RecentOperationsViewModel &model,
                                                     RecentOperationsPageServices services, QObject *parent)
    : QObject(parent), m_model(&model), m_services(std::move(services)),
      m_rows(new RecentOperationRows(model, m_services.screen.clock, this))
{
    connect(&model, &RecentOperationsViewModel::stateChanged, this, &RecentOperationsPageModel::changed);
    // The loaded files are told the new number of groups before changed goes out, so whatever the
    // view reads in answer already follows the new list.
    connect(&model, &RecentOperationsViewModel::groupsChanged, this, [this] {
        m_groupFiles.keepPositionsBelow(m_model ? int(m_model->groups().size()) : 0);
        emit changed();
    });
    connect(&model, &RecentOperationsViewModel::selectionChanged, this, &RecentOperationsPageModel::changed);
    // The texts are translated when read and none is stored, so announcing changed is enough to
    // bring them into the new language.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &RecentOperationsPageModel::changed);
    connect(&model, &RecentOperationsViewModel::toastChanged, this, &RecentOperationsPageModel::toastDidChange);
    connect(&m_services.extraction, &BackgroundExtraction::pendingArchiveReopenChanged, this,
            &RecentOperationsPageModel::pendingArchiveReopenDidChange);
}

RecentOperationsPageModel::~RecentOperationsPageModel()
{
    // Ends the toast's wait and whatever else runs under the lifetime token, which would otherwise
    // go on after the page.
    m_toastTimer.cancel();
    m_lifetime.cancel();
}

// The order of the tests is their priority: recording switched off wins over hidden records, and
// both win over a loaded list. Loading shows only while there are no groups, so a reload over a
// filled list keeps the list in view.
QString RecentOperationsPageModel::body() const
{
    if (!m_model)
        return QStringLiteral("empty");
    // Compared with an optional holding false, because an option not fetched yet is empty and must
    // not read as off.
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

// While the option is unknown both this and recordingOn are false; the view needs the two together
// to tell unknown from off.
bool RecentOperationsPageModel::recordingKnown() const
{
    return m_model && m_model->recordingEnabled().has_value();
}

bool RecentOperationsPageModel::recordingOn() const
{
    return m_model && m_model->recordingEnabled() == std::optional<bool>(true);
}

// ---- actions

void RecentOperationsPageModel::chooseTab(int type)
{
    if (!m_model || m_model->selectedType() == type)
        return;
    // The type is set before the reload is queued, because the request takes the model's selected
    // type when it starts.
    m_model->setSelectedType(type);
    reload();
}

void RecentOperationsPageModel::reload()
{
    // Guarded, so a task that finds the model gone does nothing.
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
    // A group is found only while the model exists, so the model needs no check of its own here.
    if (const auto *found = group(index))
        m_model->toggleSelection(*found);
}

void RecentOperationsPageModel::clearSelection()
{
    if (m_model)
        m_model->setSelectedIds({});
}

// The pointer leads into the model's list and holds only until that list is replaced or extended.
// Use it at once, or copy the group first as openFile does.
const czk::RecentOperationGroup *RecentOperationsPageModel::group(int index) const
{
    if (!m_model || index < 0 || index >= m_model->groups().size())
        return nullptr;
    return &m_model->groups().at(index);
}

// ---- confirmations

void RecentOperationsPageModel::askToClearAll(QQuickItem *from)
{
    m_confirmations.ask(from, Pending::clearAll);
}

void RecentOperationsPageModel::askToDeleteSelected(QQuickItem *from)
{
    m_confirmations.ask(from, Pending::deleteSelected);
}

void RecentOperationsPageModel::askToDeleteGroup(int index, QQuickItem *from)
{
    // A position outside the list asks nothing.
    if (const auto *found = group(index))
        m_confirmations.ask(from, Pending::deleteGroup, *found);
}

void RecentOperationsPageModel::askToToggleRecording(QQuickItem *from)
{
    m_confirmations.ask(from, Pending::toggleRecording);
}

void RecentOperationsPageModel::confirmPending()
{
    m_confirmations.confirm();
}

void RecentOperationsPageModel::cancelPending()
{
    m_confirmations.cancel();
}

// ---- toast

void RecentOperationsPageModel::toastDidChange()
{
    if (!m_model || !m_model->toast()) {
        m_toastTimer.cancel();
        // Zero means that no wait is running.
        m_toastTimerSerial = 0;
        return;
    }
    // The same toast again (or read in another language) keeps its timer; a new text starts its own.
    const quint64 serial = m_model->toastSerial();
    if (serial == m_toastTimerSerial)
        return;
    m_toastTimer.cancel();
    // Each wait gets its own token under the page's lifetime: cancelling it stops just that wait,
    // and the end of the page stops it too. If a toast with serial 3 is replaced by serial 4 after
    // one second, the wait for 3 is cancelled and 4 gets its full 2.2 s.
    m_toastTimer = m_lifetime.child();
    m_toastTimerSerial = serial;
    // Started at once, so the time counts from the text's arrival.
    auto task = [](QPointer<RecentOperationsPageModel> self, std::shared_ptr<platform::Clock> clock,
                   platform::CancelToken token, quint64 serial) -> QCoro::Task<void> {
        try {
            co_await clock->sleep(kToastSeconds, token);
        } catch (...) {
            platform::logCaught("RecentOperationsPageModel：等待隐藏提示");
            co_return;
        }
        // Covers a cancelled sleep that returns instead of throwing, and a page or model that went
        // during the wait.
        if (!self || !self->m_model || token.isCancelled())
            co_return;
        self->m_toastTimerSerial = 0;
        // The serial is compared so that a text that arrived meanwhile is not cleared by an older
        // wait. clearToast emits toastChanged, which runs toastDidChange before returning here, so
        // the page's own serial is reset first.
        if (self->m_model->toast() && self->m_model->toastSerial() == serial)
            self->m_model->clearToast();
    }(QPointer<RecentOperationsPageModel>(this), m_services.screen.clock, m_toastTimer, serial);
    // Letting go of the task does not stop the coroutine. It has no captures, and its parameters
    // live in its own frame, so it needs neither this local nor the lambda.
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
    // open takes the file and the group by reference and calls out to viewers. The copy keeps both
    // valid if the model's list changes on the way.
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
    // The sheet has its own copy of the file, so a reload of the log does not take the file away
    // from under it.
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

// Shows one sheet at a time and starts itself again when needed. If archive B is handed back while
// A shows, the request already holds B when A's sheet ends; B differs from A, so B's sheet
// follows. If closeArchive emptied the request meanwhile, the second call returns at the first
// check.
void RecentOperationsPageModel::presentArchiveSheet(QQuickWindow *window)
{
    if (!m_archivePreview || *m_archiveSheetShown || !window)
        return;
    *m_archiveSheetShown = true;
    // Everything the wait needs is passed as a parameter. The archive is copied because the
    // request may change meanwhile, and the flag is shared so that it can be reset even after the
    // page has gone.
    [](QPointer<RecentOperationsPageModel> self, std::shared_ptr<bool> shown, Destinations *destinations,
       QPointer<QQuickWindow> window, czk::FileItem archive) -> QCoro::Task<void> {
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
    if (!m_shown || !extraction.pendingArchiveReopen())
        return;
    // Taken over before it is cleared. Should clearing announce a change again, the empty value
    // ends that call at the check above.
    m_archivePreview = extraction.pendingArchiveReopen();
    extraction.clearPendingArchiveReopen();
    emit sheetsChanged();
}

void RecentOperationsPageModel::open(const czk::FileItem &item, const czk::RecentOperationGroup &group)
{
    // Membership and host are read at the moment of opening, so a changed account counts from the
    // next file on. A set perform replaces only the carrying out; the decision is still made here.
    const RecentOperationOpening opening = RecentOperationOpening::decide(
        item, group, {m_services.screen.account.isVIP(), m_services.screen.account.isMonthlyVIPOrAbove()},
        m_services.screen.hosts.mainSite);
    if (perform)
        perform(opening, item);
    else
        performOpening(opening, item);
}

// Carries out a decision already made and checks nothing again. Which fields of the opening matter
// depends on its action: photos and previews use the files and the index, audio the files,
// documents the url, and a prompt only its kind.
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
        // With filesModel unset the viewer gets a null pane.
        destinations.openImages(opening.files, opening.index, filesModel ? filesModel() : nullptr, requestingWindow());
        break;
    case Action::video:
        // The opening rule answered the membership gate. The coordinator ignores a second open
        // within its guard time; a name ending in .iso plays as a disc and closes the audio
        // player.
        destinations.openVideo(VideoOpen::of(item, true));
        break;
    case Action::audio:
        destinations.openAudio(item, opening.files);
        break;
    case Action::ebook:
        destinations.openEbook(item, requestingWindow());
        break;
    case Action::document:
        destinations.openDocument(item, UiText::verbatim(item.name), opening.url, std::nullopt, requestingWindow());
        break;
    case Action::archive:
        // Only the request is stored here; the sheet needs a window and comes up through
        // presentArchiveSheet.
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
        // A prompt takes the place of opening: the guide is set and no viewer is started.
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

void RecentOperationsPageModel::showAllFiles(int groupIndex, QQuickItem *from)
{
    QPointer<RecentOperationsPageModel> self = this;
    // The item belongs to the view and may be destroyed before the task runs, for instance when
    // its row is rebuilt; then no sheet opens.
    QPointer<QQuickItem> item = from;
    startQueuedTask(this, [self, groupIndex, item]() -> QCoro::Task<void> {
        if (self && item)
            co_await self->runAllFiles(groupIndex, item);
    });
}

QCoro::Task<void> RecentOperationsPageModel::runAllFiles(int groupIndex, QQuickItem *from)
{
    // Not a coroutine itself: it passes on the part's task, so whoever awaits it waits for that
    // task.
    return m_groupFiles.runSheet(groupIndex, from);
}

} // namespace quorvel
