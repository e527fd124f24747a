/*
 * Drives the sheet for browsing and extracting one archive. The view's actions go to the archive's
 * view model or to the background extraction service. Changes in that model come back through
 * modelDidChange(), which refreshes the rows and then either closes the sheet for a membership or
 * space prompt, or shows a pending error and emits changed. Waits for a click, a folder or an
 * alert are coroutines on tokens derived from m_lifetime, which the destructor cancels; the
 * delayed prompt runs on the environment's lifetime instead, since it has to outlast the sheet.
 */
#include "Quorvel/features/archive/ArchivePreviewSheetModel.h"

#include "CoreZarnKit/support/AppLanguageBundle.h"
#include "CoreZarnKit/support/SpaceTrim.h"
#include "Quorvel/foundation/components/filelist/FileTypeIcon.h"
#include "Quorvel/foundation/membership/AccountState.h"
#include "Quorvel/foundation/membership/MembershipPrompts.h"
#include "Quorvel/foundation/ui/Alert.h"
#include "Quorvel/foundation/ui/BackgroundExtraction.h"
#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/SetIfChanged.h"
#include "Quorvel/foundation/ui/SheetHost.h"
#include "Quorvel/foundation/ui/UiLanguage.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStyleHints>
#include <QVariantMap>

namespace quorvel {

namespace {

using Kind = ArchivePreviewViewModel::PhaseKind;

// phaseIndex() casts the model's phase straight to int, so reordering either enum alone has to
// fail the build here.
static_assert(int(Kind::failed) == ArchivePreviewSheetModel::PhaseFailed
              && int(Kind::preparing) == ArchivePreviewSheetModel::PhasePreparing
              && int(Kind::needPassword) == ArchivePreviewSheetModel::PhaseNeedPassword
              && int(Kind::unsupported) == ArchivePreviewSheetModel::PhaseUnsupported
              && int(Kind::browsing) == ArchivePreviewSheetModel::PhaseBrowsing,
              "the sheet publishes the view model's phases as they are");

const QUrl kSheetView(QStringLiteral("qrc:/Quorvel/features/archive/ArchivePreviewSheet.qml"));

// The window whose host shows the sheet `from` is in: a sheet too large for its window has a
// window of its own, over the one that hosts it.
QQuickWindow *hostWindow(QQuickItem *from)
{
    QQuickWindow *window = from ? from->window() : nullptr;
    // For an item in a separate sheet window over the main window, this climbs to the main window.
    // It stops at the first window whose transient parent is missing or is not a QQuickWindow.
    while (window) {
        auto *below = qobject_cast<QQuickWindow *>(window->transientParent());
        if (!below)
            break;
        window = below;
    }
    return window;
}

} // namespace

ArchivePreviewSheetModel::ArchivePreviewSheetModel(ArchiveSheetServices services, czk::FileItem archive, std::function<void()> onClose,
                                         Dependencies dependencies, QObject *parent)
    : QObject(parent), m_services(services), m_onClose(std::move(onClose)), m_deps(std::move(dependencies)),
      m_lifetime(services.screen.lifetime.child())
{
    if (!m_deps.clock)
        m_deps.clock = services.screen.clock;
    if (m_deps.doubleClickInterval <= 0)
        m_deps.doubleClickInterval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    if (!m_deps.pickFolder)
        m_deps.pickFolder = [this](platform::CancelToken token) { return presentPicker(std::move(token)); };
    // The clock's fallback is already filled in, so the model's waits and this sheet's own run on
    // the same clock.
    m_model = std::make_unique<ArchivePreviewViewModel>(services.screen, std::move(archive), m_deps.clock);
    connect(m_model.get(), &ArchivePreviewViewModel::changed, this, &ArchivePreviewSheetModel::modelDidChange);
    // The crumbs' and the progress line's texts are looked up as they are read.
    connect(&UiLanguage::shared(), &UiLanguage::languageChanged, this, &ArchivePreviewSheetModel::changed);
}

ArchivePreviewSheetModel::~ArchivePreviewSheetModel()
{
    // However the sheet went: its polls stop, the service keeps what it runs.
    m_lifetime.cancel();
    m_model->cancelTasks();
}

void ArchivePreviewSheetModel::setView(QQuickItem *view)
{
    // presentError() and presentPicker() find their window through this item; without it no alert
    // is shown and the picker answers no folder.
    if (setIfChanged(m_view, view))
        emit viewChanged();
}

void ArchivePreviewSheetModel::modelDidChange()
{
    // Entries go in before the selection, so that newly arrived rows are already mapped when their
    // selected state is signalled.
    m_rows.setEntries(m_model->listing(), m_model->entries());
    m_rows.setSelection(m_model->selection());
    if (m_model->vipRequired()) {
        // The text is copied before the refusal is cleared in the model, since clearing takes it
        // away.
        const QString message = *m_model->vipRequired();
        m_model->clearVipRequired();
        closeForPrompt(false, message);
        return;
    }
    if (m_model->spaceInsufficient()) {
        m_model->clearSpaceInsufficient();
        closeForPrompt(true, {});
        return;
    }
    presentError();
    emit changed();
}

void ArchivePreviewSheetModel::presentError()
{
    QQuickWindow *window = hostWindow(m_view);
    // Model changes can come in while the alert is up; m_alertShown keeps them from stacking a
    // second one. Without a window the error stays in the model, and a later change tries again.
    if (m_alertShown || m_closed || !m_model->errorMessage() || !window)
        return;
    m_alertShown = true;
    const Alert alert{UiText::key(QStringLiteral("提示")), UiText::verbatim(*m_model->errorMessage()),
                      {{UiText::key(QStringLiteral("好")), true}}};
    // The lambda captures nothing and gets its values as parameters: those are copied into the
    // coroutine's frame, while captures would die with the temporary lambda at the first
    // suspension.
    [](QPointer<ArchivePreviewSheetModel> self, SheetHost *host, Alert alert,
       platform::CancelToken token) -> QCoro::Task<void> {
        co_await presentAlert(*host, std::move(alert), token, self.data());
        if (!self)
            co_return;
        self->m_alertShown = false;
        self->dismissError();
    }(this, SheetHost::of(window), alert, m_lifetime);
}

void ArchivePreviewSheetModel::closeForPrompt(bool space, QString message)
{
    // The guide is built before close(), while the account state and the message are still at
    // hand.
    const MembershipGuideConfig guide =
        space ? MembershipGuideConfig::insufficientSpace(m_services.screen.account.isLongTermVIP()) : membershipPrompt(message);
    close();
    // Raised by the membership prompts: the sheet is gone by then.
    [](QPointer<MembershipPrompts> prompts, platform::CancelToken lifetime, std::shared_ptr<platform::Clock> clock,
       MembershipGuideConfig guide) -> QCoro::Task<void> {
        try {
            // This waits on the environment's lifetime, not the sheet's, because the sheet's
            // destructor cancels its own token and would take the prompt with it.
            co_await clock->sleep(kPromptDelay, lifetime);
        } catch (const platform::CancellationError &) {
            co_return;
        }
        if (prompts)
            prompts->setMembershipGuide(guide);
    }(&m_services.screen.membership, m_services.screen.lifetime, m_deps.clock, guide);
}

MembershipGuideConfig ArchivePreviewSheetModel::membershipPrompt(const QString &message)
{
    MembershipGuideConfig guide = MembershipGuideConfig::cloudExtraction();
    if (!message.isEmpty())
        guide.desc = message;
    return guide;
}

// ---- what the view shows

QString ArchivePreviewSheetModel::archiveName() const
{
    return m_model->archive().name;
}

QString ArchivePreviewSheetModel::archiveIcon() const
{
    return FileTypeIcon::assetName(false, m_model->archive().ext);
}

int ArchivePreviewSheetModel::phaseIndex() const
{
    return int(m_model->phase().kind);
}

QString ArchivePreviewSheetModel::failureMessage() const
{
    return m_model->phase().kind == Kind::failed ? m_model->phase().message : QString();
}

QString ArchivePreviewSheetModel::progressLine(qint64 percent)
{
    // 0 gives the preparing text alone; 37 gives the extracting text followed by "37%".
    if (percent < 1)
        return czk::AppLanguageBundle::localized(QStringLiteral("正在准备解压…"));
    return czk::AppLanguageBundle::localized(QStringLiteral("正在解压…")) + QString::number(percent) + QLatin1Char('%');
}

QString ArchivePreviewSheetModel::preparingText() const
{
    return progressLine(m_model->progress());
}

QString ArchivePreviewSheetModel::password() const
{
    return m_model->password();
}

void ArchivePreviewSheetModel::setPassword(const QString &text)
{
    // An equal text stops here, so a view that writes back what it has just read causes no further
    // change.
    if (text != m_model->password())
        m_model->setPassword(text);
}

QString ArchivePreviewSheetModel::passwordError() const
{
    return m_model->passwordError().value_or(QString());
}

bool ArchivePreviewSheetModel::canSubmitPassword() const
{
    // Spaces alone do not count as a password.
    return !czk::trimmedOfSpaces(m_model->password()).isEmpty();
}

QVariantList ArchivePreviewSheetModel::crumbs() const
{
    const QStringList &nodes = m_model->pathNodes();
    QVariantList crumbs;
    crumbs << QVariantMap{{QStringLiteral("title"), czk::AppLanguageBundle::localized(QStringLiteral("全部"))},
                          {QStringLiteral("current"), nodes.isEmpty()}};
    // For the path a, b the crumbs are the root, a and b, and only b is current (1 + 1 == 2). With
    // an empty path the root is the current one.
    for (qsizetype level = 0; level < nodes.size(); ++level) {
        crumbs << QVariantMap{{QStringLiteral("title"), nodes.at(level)},
                              {QStringLiteral("current"), level + 1 == nodes.size()}};
    }
    return crumbs;
}

int ArchivePreviewSheetModel::listState() const
{
    // Until a first load has finished, an empty list still counts as loading, so the empty-folder
    // text does not appear too early.
    if (m_model->isLoadingList() || !m_model->didLoadOnce())
        return ListLoading;
    return m_model->entries().isEmpty() ? ListEmpty : ListEntries;
}

QString ArchivePreviewSheetModel::selectionText() const
{
    // The count is widened to qint64 to match the %lld in the format.
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("已选 %lld 项"), qint64(selectionCount()));
}

QString ArchivePreviewSheetModel::extractSelectedTitle() const
{
    if (m_model->selection().isEmpty())
        return czk::AppLanguageBundle::localized(QStringLiteral("解压选中"));
    return czk::AppLanguageBundle::localizedFormat(QStringLiteral("解压选中(%lld)"), qint64(selectionCount()));
}

QString ArchivePreviewSheetModel::addProgressText() const
{
    return QString::number(addProgress()) + QLatin1Char('%');
}

const czk::ExtractEntry *ArchivePreviewSheetModel::entryAt(int row) const
{
    const auto &entries = m_model->entries();
    // The pointer leads into the model's own list and holds only until that list changes; callers
    // use it at once or copy the entry. A row out of range gives null.
    return row >= 0 && row < entries.size() ? &entries.at(row) : nullptr;
}

// ---- actions

void ArchivePreviewSheetModel::start()
{
    m_model->start();
}

void ArchivePreviewSheetModel::close()
{
    if (m_closed)
        return;
    // Set before the callback runs, so a nested or repeated close() returns early and m_onClose is
    // called at most once.
    m_closed = true;
    m_picker.cancel();
    m_pendingClick.cancel();
    if (m_onClose)
        m_onClose();
}

void ArchivePreviewSheetModel::submitPassword()
{
    m_model->submitPassword();
}

void ArchivePreviewSheetModel::extractInBackground()
{
    // " ab " is passed on as "ab"; a password of spaces alone is passed as none at all.
    const QString trimmed = czk::trimmedOfSpaces(m_model->password());
    // The environment starts nothing for an archive without a pick code; the sheet still closes.
    m_services.extraction.start(m_model->archive(),
                                trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed));
    close();
}

void ArchivePreviewSheetModel::goToPathLevel(int level)
{
    m_model->goToPathLevel(level);
}

void ArchivePreviewSheetModel::toggleSelectAll()
{
    m_model->toggleSelectAll();
}

void ArchivePreviewSheetModel::invertSelection()
{
    m_model->invertSelection();
}

void ArchivePreviewSheetModel::clickRow(int row)
{
    const czk::ExtractEntry *entry = entryAt(row);
    if (!entry)
        return;
    // At most one click waits at a time. Its token is a child of m_lifetime, so a second click,
    // close() or destruction can each end the wait.
    m_pendingClick.cancel();
    m_pendingClick = m_lifetime.child();
    clickAfterInterval(*entry, m_pendingClick);
}

// The entry is taken by value because the model's list may be replaced during the wait. The
// coroutine starts at once and runs on after the caller drops the returned task.
QCoro::Task<void> ArchivePreviewSheetModel::clickAfterInterval(czk::ExtractEntry entry, platform::CancelToken token)
{
    QPointer<ArchivePreviewSheetModel> self = this;
    try {
        // The clock takes seconds: an interval of 500 ms sleeps 0.5. Dividing by 1000.0 keeps the
        // fraction that integer division would lose.
        co_await m_deps.clock->sleep(m_deps.doubleClickInterval / 1000.0, token);
    } catch (const platform::CancellationError &) {
        co_return;
    }
    // The row still holds the entry clicked: a fresh listing in between drops the click.
    if (!self || token.isCancelled() || !m_model->entries().contains(entry))
        co_return;
    m_model->toggleSelection(entry);
}

void ArchivePreviewSheetModel::doubleClickRow(int row)
{
    // The first click of the pair is still waiting to toggle its row; cancelling it keeps a double
    // click from changing the selection.
    m_pendingClick.cancel();
    openFolderRow(row);
}

void ArchivePreviewSheetModel::openFolderRow(int row)
{
    const czk::ExtractEntry *entry = entryAt(row);
    if (!entry || !entry->isFolder)
        return;
    m_model->openFolder(*entry, m_model->pathNodes().join(QLatin1Char('/')));
}

void ArchivePreviewSheetModel::updateHover(bool inside, int row)
{
    const czk::ExtractEntry *entry = entryAt(row);
    if (!entry)
        return;
    const QString id = entry->id();
    // If the pointer enters row 4 before the leave of row 3 arrives, m_hoveredRow already holds
    // row 4's id, so the leave matches nothing and is dropped.
    if (inside)
        m_hoveredRow = id;
    else if (m_hoveredRow == id)
        m_hoveredRow.clear();
    else
        return;
    m_rows.setHovered(m_hoveredRow);
    emit changed();
}

void ArchivePreviewSheetModel::loadMore()
{
    m_model->loadMore();
}

void ArchivePreviewSheetModel::extractRowTo(int row)
{
    if (const czk::ExtractEntry *entry = entryAt(row))
        setPendingExtract(*entry);
}

void ArchivePreviewSheetModel::extractSelectedTo()
{
    // With nothing selected no picker opens, since the chosen folder would have nothing to
    // receive.
    if (!m_model->selection().isEmpty())
        setPendingExtract(Selected{});
}

void ArchivePreviewSheetModel::extractAllTo()
{
    setPendingExtract(All{});
}

void ArchivePreviewSheetModel::setPendingExtract(PendingExtract pending)
{
    // One picker at a time: it is modal over the sheet.
    if (m_pendingExtract)
        return;
    // The stored value is both the work to do and the lock against a second picker;
    // askDestination() takes it out again and so releases the lock.
    m_pendingExtract = std::move(pending);
    m_picker = m_lifetime.child();
    askDestination(m_picker);
}

QCoro::Task<void> ArchivePreviewSheetModel::askDestination(platform::CancelToken token)
{
    QPointer<ArchivePreviewSheetModel> self = this;
    const std::optional<QString> folder = co_await m_deps.pickFolder(token);
    if (!self)
        co_return;
    // Taken out before the checks below, so that closing the picker without a choice also lets the
    // next extraction ask.
    const std::optional<PendingExtract> pending = std::exchange(m_pendingExtract, std::nullopt);
    if (!folder || folder->isEmpty() || !pending || token.isCancelled())
        co_return;
    // The variant decides the call: a single entry, the current selection, or otherwise the whole
    // archive. The selection is not stored with the request, so the model's state at this moment
    // counts.
    if (const auto *entry = std::get_if<czk::ExtractEntry>(&*pending))
        m_model->extractEntry(*entry, *folder);
    else if (std::holds_alternative<Selected>(*pending))
        m_model->extractSelected(*folder);
    else
        m_model->extractAll(*folder);
}

QCoro::Task<std::optional<QString>> ArchivePreviewSheetModel::presentPicker(platform::CancelToken token)
{
    QQuickWindow *window = hostWindow(m_view);
    if (!window)
        co_return std::nullopt;
    const std::optional<QVariant> answer = co_await m_services.screen.destinations.pickDriveFolder(
        *SheetHost::of(window), token, SheetHost::Over(this), Destinations::PickerRecents::none);
    if (!answer)
        co_return std::nullopt;
    // An answer without an id becomes an empty string, which askDestination() treats like no
    // choice.
    co_return answer->toMap().value(QStringLiteral("id")).toString();
}

void ArchivePreviewSheetModel::cancelExtraction()
{
    m_model->cancelExtraction();
}

void ArchivePreviewSheetModel::continueInBackground()
{
    // Until the service named the task there is nothing to follow.
    if (!m_model->addExtractId() || !m_model->isAdding())
        return;
    // The id and target are copied out before the model stops following the task, so the
    // background tracker can be given both afterwards.
    const QString id = *m_model->addExtractId();
    const QString target = m_model->addToPid().value_or(QString());
    m_model->stopFollowingExtraction();
    m_services.extraction.track(id, m_model->archive().name, target);
    close();
}

void ArchivePreviewSheetModel::dismissError()
{
    // Both the view and the end of presentError() can call this; the check makes the second call
    // do nothing.
    if (m_model->errorMessage())
        m_model->clearErrorMessage();
}

// ---- presentation

QCoro::Task<void> presentArchivePreviewSheet(QQuickWindow *window, ArchiveSheetServices services, czk::FileItem archive,
                                             platform::CancelToken token)
{
    if (!window)
        co_return;
    // The sheet ends in two ways through this child token: the caller cancels the parent, or
    // close() runs the callback that cancels the child alone.
    platform::CancelToken shown = token.child();
    // The sheet model lives in this coroutine's frame and the view gets only a pointer to it, so
    // it has to stay here until present() has completed.
    ArchivePreviewSheetModel sheet(services, std::move(archive), [shown] { shown.cancel(); });
    co_await SheetHost::of(window)->present(kSheetView, {{QStringLiteral("sheet"), QVariant::fromValue(&sheet)}},
                                            shown);
}

} // namespace quorvel
