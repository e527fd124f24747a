#pragma once

#include "CoreZarnKit/archive/ExtractEntry.h"
#include "CoreZarnKit/archive/ExtractService.h"
#include "CoreZarnKit/files/FileItem.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/foundation/ui/UiText.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace quorvel {

// The state behind one archive sheet: the service prepares the archive (asked for a password
// when it is encrypted), its folders are listed in pages of 100, the user's selection is kept,
// and one entry, the selection or the whole archive is extracted into a drive folder while the
// task's progress is followed. At most one preparation and one extraction run; starting one
// cancels the one before. Polls sleep on the given clock. Main thread.
class ArchivePreviewViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the archive sheet")
public:
    enum class PhaseKind { failed, preparing, needPassword, unsupported, browsing };
    struct Phase {
        PhaseKind kind = PhaseKind::preparing;
        QString message; // for failed
        bool operator==(const Phase &) const = default;
    };

    static constexpr qint64 kPageSize = 100;
    static constexpr qint64 kMaxRootRequests = 500;
    static constexpr double kPollInterval = 1.5;

    ArchivePreviewViewModel(ScreenServices services, czk::FileItem archive,
                            std::shared_ptr<platform::Clock> clock = nullptr, QObject *parent = nullptr);
    ~ArchivePreviewViewModel() override;

    const czk::FileItem &archive() const { return m_archive; }
    const Phase &phase() const { return m_phase; }
    qint64 progress() const { return m_progress; }
    const QList<czk::ExtractEntry> &entries() const { return m_entries; }
    const QStringList &pathNodes() const { return m_pathNodes; }
    const QSet<QString> &selection() const { return m_selection; }
    bool isLoadingList() const { return m_isLoadingList; }
    bool didLoadOnce() const { return m_didLoadOnce; }
    bool loadingMore() const { return m_loadingMore; }
    bool hasMore() const { return m_hasMore; }
    const QString &password() const { return m_password; }
    void setPassword(const QString &text);
    // Looked up when read: a sheet open across a change of language shows the new one.
    std::optional<QString> passwordError() const { return m_passwordError ? std::optional(m_passwordError->text()) : std::nullopt; }
    bool isAdding() const { return m_isAdding; }
    qint64 addProgress() const { return m_addProgress; }
    std::optional<QString> finishedMessage() const { return m_finishedMessage ? std::optional(m_finishedMessage->text()) : std::nullopt; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void clearErrorMessage();
    const std::optional<QString> &vipRequired() const { return m_vipRequired; }
    void clearVipRequired();
    bool spaceInsufficient() const { return m_spaceInsufficient; }
    void clearSpaceInsufficient();
    const std::optional<QString> &addExtractId() const { return m_addExtractId; }
    const std::optional<QString> &addToPid() const { return m_addToPid; }
    // The number of the folder listing on screen: a fresh listing counts up, a further page not.
    quint64 listing() const { return m_listing; }

    void start();
    // The typed password, trimmed of spaces and tabs; blanks only send nothing.
    void submitPassword();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> openFolder(const czk::ExtractEntry &entry, const QString &parentPath);
    void goToPathLevel(int level);
    bool allSelected() const;
    void toggleSelectAll();
    void invertSelection();
    void toggleSelection(const czk::ExtractEntry &entry);
    void extractSelected(const QString &toFolder);
    void extractEntry(const czk::ExtractEntry &entry, const QString &toFolder);
    void extractAll(const QString &toFolder);
    void cancelExtraction();
    // The extraction goes on without the sheet: it stops following it, the service is told nothing.
    void stopFollowingExtraction();
    // The sheet goes: both tasks stop, the service is told nothing.
    void cancelTasks();

    // The service's membership message of an error (its text when it names "VIP").
    static std::optional<QString> vipMessage(const std::exception &error);

signals:
    void changed();

private:
    struct Selected {};
    struct One {
        czk::ExtractEntry entry;
    };
    struct All {};
    using Operation = std::variant<Selected, One, All>;

    void prepare(std::optional<QString> password);
    QCoro::Task<void> runPreparation(std::optional<QString> password, platform::CancelToken token);
    QCoro::Task<void> applyStatus(czk::UnzipStatus status);
    void handlePreparationError(const std::exception &error);
    // A folder's first page (`reset`) or its next one. Listings are numbered: only the latest
    // folder started applies its page, and a next page continues only the folder on screen.
    QCoro::Task<void> loadPage(std::optional<QString> fileName, std::optional<QString> paths, bool reset);
    void runExtraction(Operation operation, const QString &toFolder);
    QCoro::Task<void> extract(Operation operation, QString toFolder, platform::CancelToken token);
    QString text(const QString &key) const;

    // The program's: a cancellation sent as the sheet closes outlives the sheet.
    platform::CancelToken m_programLifetime;
    czk::FileItem m_archive;
    czk::ExtractService m_service;
    std::shared_ptr<platform::Clock> m_clock;
    AppEvents &m_events;
    platform::CancelToken m_lifetime;

    Phase m_phase;
    qint64 m_progress = 0;
    QList<czk::ExtractEntry> m_entries;
    QStringList m_pathNodes;
    QSet<QString> m_selection;
    bool m_isLoadingList = true;
    bool m_didLoadOnce = false;
    bool m_loadingMore = false;
    bool m_hasMore = false;
    QString m_password;
    std::optional<UiText> m_passwordError;
    bool m_isAdding = false;
    qint64 m_addProgress = 0;
    std::optional<UiText> m_finishedMessage;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_vipRequired;
    bool m_spaceInsufficient = false;

    QString m_pickCode;
    QString m_nextMarker;
    std::optional<QString> m_curFileName;
    std::optional<QString> m_curPaths;
    std::optional<QString> m_addExtractId;
    std::optional<QString> m_addToPid;
    std::optional<platform::CancelToken> m_statusTask;
    std::optional<platform::CancelToken> m_addTask;
    // The number of the folder listing on screen.
    quint64 m_listing = 0;
};

} // namespace quorvel
