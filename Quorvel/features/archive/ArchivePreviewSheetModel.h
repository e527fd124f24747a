#pragma once

#include "CoreZarnKit/archive/ExtractEntry.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/archive/ArchiveEntryRows.h"
#include "Quorvel/features/archive/ArchivePreviewViewModel.h"
#include "Quorvel/features/archive/ArchiveSheetServices.h"
#include "Quorvel/foundation/membership/MembershipGuideConfig.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QQuickWindow;

namespace quorvel {

// What an archive sheet is given besides its services.
struct ArchivePreviewSheetDependencies {
    // The clock of the model's polls, the double-click wait and the prompts' delay; the
    // environment's when empty.
    std::shared_ptr<platform::Clock> clock;
    // Shows the destination folder picker over this sheet and answers the folder's id
    // (none: closed without a choice); the default presents it through the view's window.
    std::function<QCoro::Task<std::optional<QString>>(platform::CancelToken)> pickFolder;
    // The double-click interval in milliseconds; the platform's when 0.
    int doubleClickInterval = 0;
};

// One archive sheet: it owns the archive's model and carries the user's decisions out. It shows
// the model's phase, hands the whole archive to the environment's background extraction while
// the service prepares it, submits the password, asks for the destination folder (the folder
// picker over this sheet) before an extraction starts, follows an extraction into the drive or
// hands it to the background, shows the model's errors, and turns its membership and space
// refusals into the application's prompts. The sheet view reads every text and state from
// here. Main thread.
class ArchivePreviewSheetModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the archive sheet's presenter")
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString archiveName READ archiveName CONSTANT FINAL)
    Q_PROPERTY(QString archiveIcon READ archiveIcon CONSTANT FINAL)
    // A SheetPhase.
    Q_PROPERTY(int phase READ phaseIndex NOTIFY changed FINAL)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed FINAL)
    // "正在准备解压…", or "正在解压…" with the percent.
    Q_PROPERTY(QString preparingText READ preparingText NOTIFY changed FINAL)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY changed FINAL)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY changed FINAL)
    Q_PROPERTY(bool canSubmitPassword READ canSubmitPassword NOTIFY changed FINAL)
    // [{title, current}]: "全部" and the path levels.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY changed FINAL)
    Q_PROPERTY(quorvel::ArchiveEntryRows *rows READ rows CONSTANT FINAL)
    // A ListState.
    Q_PROPERTY(int listState READ listState NOTIFY changed FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed FINAL)
    Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY changed FINAL)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY changed FINAL)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY changed FINAL)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY changed FINAL)
    // "已选 %lld 项" filled in.
    Q_PROPERTY(QString selectionText READ selectionText NOTIFY changed FINAL)
    // "解压选中", or "解压选中(%lld)" filled in.
    Q_PROPERTY(QString extractSelectedTitle READ extractSelectedTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString hoveredRow READ hoveredRow NOTIFY changed FINAL)
    Q_PROPERTY(bool overlayShown READ overlayShown NOTIFY changed FINAL)
    Q_PROPERTY(bool finished READ finished NOTIFY changed FINAL)
    Q_PROPERTY(QString finishedMessage READ finishedMessage NOTIFY changed FINAL)
    Q_PROPERTY(int addProgress READ addProgress NOTIFY changed FINAL)
    // The percent, as "37%".
    Q_PROPERTY(QString addProgressText READ addProgressText NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed FINAL)
    Q_PROPERTY(bool errorShown READ errorShown NOTIFY changed FINAL)
public:
    // What the sheet shows, as the view model's phase.
    enum SheetPhase { PhaseFailed, PhasePreparing, PhaseNeedPassword, PhaseUnsupported, PhaseBrowsing };
    Q_ENUM(SheetPhase)
    // What the entries' place shows: the indicator (a fresh listing), the entries, or "该目录为空".
    enum ListState { ListLoading, ListEntries, ListEmpty };
    Q_ENUM(ListState)

    struct Selected {
        bool operator==(const Selected &) const = default;
    };
    struct All {
        bool operator==(const All &) const = default;
    };
    // An extraction waiting for its destination folder: one entry, the selection or everything.
    using PendingExtract = std::variant<czk::ExtractEntry, Selected, All>;

    using Dependencies = ArchivePreviewSheetDependencies;

    // The preparing line of both archive sheets: "正在准备解压…" below 1 percent, else
    // "正在解压…" with the percent.
    static QString progressLine(qint64 percent);
    // The online extraction's membership prompt, with the service's text when it gave one.
    static MembershipGuideConfig membershipPrompt(const QString &message);

    // Seconds between closing the sheet for a refusal and raising its prompt.
    static constexpr double kPromptDelay = 0.3;

    ArchivePreviewSheetModel(ArchiveSheetServices services, czk::FileItem archive, std::function<void()> onClose,
                        Dependencies dependencies = {}, QObject *parent = nullptr);
    ~ArchivePreviewSheetModel() override;

    ArchivePreviewViewModel &model() { return *m_model; }
    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);
    const std::optional<PendingExtract> &pendingExtract() const { return m_pendingExtract; }

    QString archiveName() const;
    QString archiveIcon() const;
    int phaseIndex() const;
    QString failureMessage() const;
    QString preparingText() const;
    QString password() const;
    void setPassword(const QString &text);
    QString passwordError() const;
    bool canSubmitPassword() const;
    QVariantList crumbs() const;
    ArchiveEntryRows *rows() { return &m_rows; }
    int listState() const;
    bool hasMore() const { return m_model->hasMore(); }
    bool loadingMore() const { return m_model->loadingMore(); }
    bool hasEntries() const { return !m_model->entries().isEmpty(); }
    bool allSelected() const { return m_model->allSelected(); }
    int selectionCount() const { return int(m_model->selection().size()); }
    QString selectionText() const;
    QString extractSelectedTitle() const;
    const QString &hoveredRow() const { return m_hoveredRow; }
    bool overlayShown() const { return m_model->isAdding() || m_model->finishedMessage().has_value(); }
    bool finished() const { return m_model->finishedMessage().has_value(); }
    QString finishedMessage() const { return m_model->finishedMessage().value_or(QString()); }
    int addProgress() const { return int(std::clamp<qint64>(m_model->addProgress(), 0, 100)); }
    QString addProgressText() const;
    QString errorMessage() const { return m_model->errorMessage().value_or(QString()); }
    bool errorShown() const { return m_model->errorMessage().has_value(); }

    // The sheet appeared: the preparation starts.
    Q_INVOKABLE void start();
    // The header's close button, "取消" while preparing, "完成".
    Q_INVOKABLE void close();
    Q_INVOKABLE void submitPassword();
    // "后台解压" while the service prepares: the whole archive goes to the background.
    Q_INVOKABLE void extractInBackground();
    Q_INVOKABLE void goToPathLevel(int level);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void invertSelection();
    // A single click toggles the row once the double-click interval passed without a second.
    Q_INVOKABLE void clickRow(int row);
    Q_INVOKABLE void doubleClickRow(int row);
    // "进入" and a double click: folders only.
    Q_INVOKABLE void openFolderRow(int row);
    // The pointer entered or left a row; a late leave of a row keeps the newer row.
    Q_INVOKABLE void updateHover(bool inside, int row);
    Q_INVOKABLE void loadMore();
    // "解压到" of a row, "解压选中" and "全部解压": the destination is asked for first.
    Q_INVOKABLE void extractRowTo(int row);
    Q_INVOKABLE void extractSelectedTo();
    Q_INVOKABLE void extractAllTo();
    // The extraction overlay's "取消" and "后台解压".
    Q_INVOKABLE void cancelExtraction();
    Q_INVOKABLE void continueInBackground();
    // The alert's "好" (or its dismissal).
    Q_INVOKABLE void dismissError();

signals:
    void viewChanged();
    void changed();

private:
    void modelDidChange();
    void setPendingExtract(PendingExtract pending);
    QCoro::Task<void> askDestination(platform::CancelToken token);
    QCoro::Task<std::optional<QString>> presentPicker(platform::CancelToken token);
    QCoro::Task<void> clickAfterInterval(czk::ExtractEntry entry, platform::CancelToken token);
    const czk::ExtractEntry *entryAt(int row) const;
    // Closes the sheet and raises the prompt a moment later, from the environment.
    void closeForPrompt(bool space, QString message);
    // The model's error in the "提示" alert over this sheet; its "好" clears the error.
    void presentError();

    ArchiveSheetServices m_services;
    std::function<void()> m_onClose;
    Dependencies m_deps;
    std::unique_ptr<ArchivePreviewViewModel> m_model;
    ArchiveEntryRows m_rows;
    QPointer<QQuickItem> m_view;
    std::optional<PendingExtract> m_pendingExtract;
    QString m_hoveredRow;
    platform::CancelToken m_pendingClick;
    platform::CancelToken m_picker;
    platform::CancelToken m_lifetime;
    bool m_closed = false;
    bool m_alertShown = false;
};

// Shows the archive sheet for one archive over the window (a sheet of the window's host) and
// returns once it has gone, however it closed; cancelling the token closes it. The model's
// polling stops with it, and nothing is cancelled on the service. Main thread.
QCoro::Task<void> presentArchivePreviewSheet(QQuickWindow *window, ArchiveSheetServices services, czk::FileItem archive,
                                             platform::CancelToken token = {});

} // namespace quorvel
