#pragma once

#include "Quorvel/features/files/screen/FilesScreenPart.h"
#include "Quorvel/features/files/screen/FilesScrollState.h"

#include <QHash>
#include <QString>
#include <QUuid>
#include <QtQml/qqml.h>

#include <chrono>
#include <memory>
#include <optional>

namespace quorvel {

// The file list screen's scroll memory (`FilesView.scroll`): where the list was scrolled, per
// folder, view mode and search page of the pane, restored when that is shown again; the pane's
// hooks that capture a folder's offset on leaving it and forget a folder whose content changed;
// the list's scrolled view (its ScrollTarget) and the back-to-top switch. Main thread.
class FilesScrollMemory : public quorvel::FilesScreenPart, public FilesScrollState {
    Q_OBJECT
    QUORVEL_FILES_SCREEN_PART
    Q_PROPERTY(bool showBackToTop READ showBackToTop NOTIFY showBackToTopChanged FINAL)
public:
    struct ScrollKey;
    class DirectoryScrollMemory;

    explicit FilesScrollMemory(QObject *parent = nullptr);
    ~FilesScrollMemory() override;

    DirectoryScrollMemory &directoryScrollMemory() { return *m_memory; }
    FilesViewModel *directoryCaptureOwner() const;
    // Sets the pane's hooks (leaving a folder captures its offset, a changed folder is
    // forgotten) once per pane; releaseDirectoryHooks takes them back.
    void installDirectoryScrollHooks();
    void releaseDirectoryHooks();
    // The memory's key of a folder of the pane.
    ScrollKey scrollMemoryKey(const QString &directoryId) const;
    // The list's scrolled view appeared or changed.
    void resolveScrollTarget(std::shared_ptr<ScrollTarget> target);
    const std::shared_ptr<ScrollTarget> &scrollTarget() const override { return m_scrollTarget; }
    // The shown folder or the loading state changed.
    void activateScrollMemory() override;
    // The list reported an offset of the shown folder.
    void recordOffset(double offset) override;
    bool showBackToTop() const { return m_showBackToTop; }
    void setShowBackToTop(bool show) override;

signals:
    void showBackToTopChanged();

private:
    void paneDidChange(FilesViewModel *pane) override;

    std::shared_ptr<DirectoryScrollMemory> m_memory;
    QPointer<FilesViewModel> m_captureOwner;
    std::shared_ptr<ScrollTarget> m_scrollTarget;
    bool m_showBackToTop = false;
};

// The memory's key: pane model, folder, view mode and, while a search result is shown, its
// identity and page.
struct FilesScrollMemory::ScrollKey {
    const void *modelID = nullptr;
    QString directoryID;
    QString viewMode;
    std::optional<QUuid> searchID;
    std::optional<qint64> searchPage;

    bool operator==(const ScrollKey &) const = default;
    friend size_t qHash(const ScrollKey &key, size_t seed = 0)
    {
        return qHashMulti(seed, quintptr(key.modelID), key.directoryID, key.viewMode,
                          key.searchID.value_or(QUuid()), key.searchPage.value_or(-1));
    }
};

// Where the list was scrolled, per folder, view mode and search page, restored when the key is
// shown again, also when the rows below the first page load only later. Restore passes run on
// the next turn of the event loop, a settle pass `settleDelay` later; queued passes hold the
// memory and the list weakly. Offsets live as long as the screen.
class FilesScrollMemory::DirectoryScrollMemory : public std::enable_shared_from_this<DirectoryScrollMemory> {
public:
    using Key = ScrollKey;

    QHash<Key, double> offsets;
    std::weak_ptr<ScrollTarget> scrollView;
    std::optional<Key> activeKey;
    std::optional<Key> pendingRestoreKey;
    bool isLoading = false;
    bool hasMore = false;
    bool restoreScheduled = false;
    bool settleRestoreScheduled = false;
    std::optional<Key> frozenKey;
    // Where the last restore pass left the list: a list found elsewhere by the settle pass was
    // moved by the user (a key press, the wheel) and stays where it is.
    std::optional<double> restoredTo;
    std::chrono::milliseconds settleDelay{150};

    void recordOffset(double offset, const Key &key);
    void activate(const std::shared_ptr<ScrollTarget> &view, const Key &key, bool loading, bool more);
    void captureOffset(const Key &key);
    void forgetDirectory(const void *modelID, const QString &directoryID);
    void scheduleRestore();
    void performRestore(const Key &key, const std::weak_ptr<ScrollTarget> &view);
    void scheduleSettle(const Key &key, const std::weak_ptr<ScrollTarget> &view, double target);
    void performSettle(const Key &key, const std::weak_ptr<ScrollTarget> &view, double target);

private:
    // Steps 1 and 2 of both passes: the pass is no longer scheduled (`scheduled` cleared), and
    // its list while a pass for the key may go on now; otherwise none, and a restore is
    // scheduled again.
    std::shared_ptr<ScrollTarget> startPass(bool &scheduled, const Key &key, const std::weak_ptr<ScrollTarget> &view);
    bool mayRun(const Key &key, const std::shared_ptr<ScrollTarget> &view) const;
};

} // namespace quorvel
