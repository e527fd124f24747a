#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileService.h"
#include "CoreZarnKit/rename/BatchRenameRecords.h"
#include "CoreZarnKit/upload/UploadOutcome.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorvel {

class AppEnvironment;

// The state of one batch-rename dialog: a row per chosen file with its proposed name, the rule
// list the rules panel edits, the rename session on the service that computes the names, the
// rename history, the CSV rule's upload and the saved rule combinations.
//
// Held by a std::shared_ptr that the rename, restore and session tasks share, so closing the
// dialog neither stops them nor frees the model under them; the preview task holds it weakly.
// Main thread. Late answers are dropped by two generation counters, never by locks.
class BatchRenameViewModel : public QObject, public std::enable_shared_from_this<BatchRenameViewModel> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the file list for one batch rename")
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(bool isPreviewing READ isPreviewing NOTIFY isPreviewingChanged)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged)
    Q_PROPERTY(QString errorAlert READ errorAlertText NOTIFY errorAlertChanged)
    Q_PROPERTY(int changedCount READ changedCountForView NOTIFY rowsChanged)
    Q_PROPERTY(bool showsHistory READ showsHistory WRITE setShowsHistory NOTIFY showsHistoryChanged)
    Q_PROPERTY(bool isLoadingHistory READ isLoadingHistory NOTIFY isLoadingHistoryChanged)
    Q_PROPERTY(bool isRestoringHistory READ isRestoringHistory NOTIFY isRestoringHistoryChanged)
    Q_PROPERTY(bool isCSVUploading READ isCSVUploading NOTIFY isCSVUploadingChanged)
public:
    struct Row {
        czk::FileItem item;
        QString newName;
        bool ignored = false;
        bool manuallyEdited = false;

        // A non-empty name other than the file's own.
        bool isChanged() const { return !newName.isEmpty() && newName != item.name; }
        bool operator==(const Row &) const = default;
    };

    // Puts a file into the drive's feature folder: (local path, file name, target folder id).
    using CSVUploader = std::function<QCoro::Task<czk::UploadOutcome>(QString, QString, QString)>;

    static constexpr double kPreviewPause = 0.5;
    static constexpr qint64 kHistoryPageSize = 100;
    static constexpr qint64 kNoMatchErrno = 10010;
    // The service's folder for files that only feed a feature.
    static inline const QString kCSVTargetFolder = QStringLiteral("-11");

    static std::shared_ptr<BatchRenameViewModel> create(AppEnvironment &env, QList<czk::FileItem> items);
    static std::shared_ptr<BatchRenameViewModel> create(czk::APIClient &client, CSVUploader uploader,
                                                        std::shared_ptr<platform::Clock> clock,
                                                        QList<czk::FileItem> items);

    const QList<Row> &rows() const { return m_rows; }
    const QList<czk::RenameRule> &rules() const { return m_rules; }
    // Replaces the rule list (the rules panel and forms); schedules nothing by itself.
    void setRules(QList<czk::RenameRule> rules);
    const QList<czk::BatchRenameCommonRule> &commonRules() const { return m_commonRules; }
    void setCommonRules(QList<czk::BatchRenameCommonRule> rules);
    bool isSubmitting() const { return m_isSubmitting; }
    bool isPreviewing() const { return m_isPreviewing; }
    const std::optional<QString> &toast() const { return m_toast; }
    void setToast(std::optional<QString> text);
    const std::optional<QString> &errorAlert() const { return m_errorAlert; }
    void setErrorAlert(std::optional<QString> text);
    QString toastText() const { return m_toast.value_or(QString()); }
    QString errorAlertText() const { return m_errorAlert.value_or(QString()); }
    bool showsHistory() const { return m_showsHistory; }
    void setShowsHistory(bool shows);
    const QList<czk::RenameHistoryEntry> &historyItems() const { return m_historyItems; }
    qint64 historyTotal() const { return m_historyTotal; }
    bool isLoadingHistory() const { return m_isLoadingHistory; }
    const QSet<QUuid> &selectedHistoryIds() const { return m_selectedHistoryIds; }
    void setSelectedHistoryIds(QSet<QUuid> ids);
    bool isRestoringHistory() const { return m_isRestoringHistory; }
    bool isCSVUploading() const { return m_isCSVUploading; }
    const QMap<qint64, QString> &csvImportedNames() const { return m_csvImportedNames; }
    const std::optional<QString> &reqId() const { return m_reqId; }
    czk::FileService &fileService() { return m_fileService; }

    // ---- Session, preview and submit

    QCoro::Task<void> openSession(bool quiet);
    // Ends the model for good: no preview is sent afterwards and the session is closed.
    void closeSession();
    // Sends the rules after kPreviewPause of quiet; every call restarts the wait.
    Q_INVOKABLE void schedulePreview();
    QCoro::Task<void> refreshPreview(qint64 generation);
    // The typed name, trimmed, keeps the file's extension; the row then takes no generated name.
    Q_INVOKABLE void commitManualEdit(const QString &id, const QString &name);
    Q_INVOKABLE void toggleIgnored(const QString &id);
    qint64 changedCount() const;
    int changedCountForView() const { return int(changedCount()); }
    // The number of files sent, or nothing (nothing changed, or the rename failed).
    QCoro::Task<std::optional<qint64>> submit();

    // ---- History, CSV rule, saved combinations

    Q_INVOKABLE void openHistory();
    QCoro::Task<void> loadHistory(bool reset);
    qint64 restorableCount() const;
    QCoro::Task<std::optional<qint64>> restoreHistory();
    QCoro::Task<void> uploadCSV(qint64 ruleIndex, QString filePath);
    QCoro::Task<void> loadCommonRules();
    QCoro::Task<void> applyCommonRule(qint64 id);
    QCoro::Task<bool> saveCommonRule(QString name);
    QCoro::Task<void> renameCommonRule(qint64 id, QString name);
    QCoro::Task<void> deleteCommonRule(qint64 id);

    static const platform::Logger &logger();

signals:
    void rowsChanged();
    void rulesChanged();
    void commonRulesChanged();
    void isSubmittingChanged();
    void isPreviewingChanged();
    void toastChanged();
    void errorAlertChanged();
    void showsHistoryChanged();
    void historyItemsChanged();
    void isLoadingHistoryChanged();
    void selectedHistoryIdsChanged();
    void isRestoringHistoryChanged();
    void isCSVUploadingChanged();
    void csvImportedNamesChanged();

private:
    BatchRenameViewModel(czk::APIClient &client, CSVUploader uploader, std::shared_ptr<platform::Clock> clock,
                         QList<czk::FileItem> items);

    template<typename T>
    void assign(T &field, T value, void (BatchRenameViewModel::*changed)())
    {
        if (field == value)
            return;
        field = std::move(value);
        emit(this->*changed)();
    }
    void setSubmitting(bool on) { assign(m_isSubmitting, on, &BatchRenameViewModel::isSubmittingChanged); }
    void setPreviewing(bool on) { assign(m_isPreviewing, on, &BatchRenameViewModel::isPreviewingChanged); }
    qsizetype rowIndex(const QString &id) const;
    // Opens the session again in the background (after a typed name or a left-out row).
    void reopenSession(bool thenPreview);

    czk::FileService m_fileService;
    CSVUploader m_uploader;
    std::shared_ptr<platform::Clock> m_clock;

    QList<Row> m_rows;
    QList<czk::RenameRule> m_rules;
    QList<czk::BatchRenameCommonRule> m_commonRules;
    bool m_isSubmitting = false;
    bool m_isPreviewing = false;
    std::optional<QString> m_toast;
    std::optional<QString> m_errorAlert;
    bool m_showsHistory = false;
    QList<czk::RenameHistoryEntry> m_historyItems;
    qint64 m_historyTotal = 0;
    bool m_isLoadingHistory = false;
    QSet<QUuid> m_selectedHistoryIds;
    bool m_isRestoringHistory = false;
    bool m_isCSVUploading = false;
    QMap<qint64, QString> m_csvImportedNames;

    std::optional<QString> m_reqId;
    platform::CancelToken m_previewToken;
    qint64 m_previewGeneration = 0;
    qint64 m_sessionGeneration = 0;
    // Pages of history asked for and not answered yet; a reset supersedes them.
    qint64 m_historyGeneration = 0;
    bool m_isFinished = false;
};

} // namespace quorvel
