#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "CoreZarnKit/rename/BatchRenameRecords.h"
#include "CoreZarnKit/upload/UploadOutcome.h"
#include "platform/async/CancelToken.h"
#include "platform/async/Clock.h"
#include "platform/log/Logger.h"

#include <QObject>
#include <QSet>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <QColor>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {
class APIClient;
class UploadService;
} // namespace czk

namespace quorvel {

class BatchRenameHistoryModel;
class BatchRenameRowsModel;
class BatchRenameRulesModel;
class FileChooser;

// The state of one batch-rename dialog: a row per chosen file with its proposed name, the rule
// list the rules panel edits, the rename session on the service that computes the names, the
// rename history, the CSV rule's upload and the saved rule combinations.
//
// Held by a std::shared_ptr that the rename, restore and session tasks share, so closing the
// dialog neither stops them nor frees the model under them; the preview task holds it weakly.
// Main thread. Late answers are dropped by two generation counters, never by locks.
// What the dialog's model uses: the API client, the uploads (the CSV rule's file) and the clock.
struct BatchRenameServices {
    czk::APIClient &api;
    czk::UploadService &uploads;
    std::shared_ptr<platform::Clock> clock;
};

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
    Q_PROPERTY(bool showsSaveCommonRule READ showsSaveCommonRule WRITE setShowsSaveCommonRule NOTIFY
                   showsSaveCommonRuleChanged)
    Q_PROPERTY(bool showsCSVDialog READ showsCSVDialog WRITE setShowsCSVDialog NOTIFY showsCSVDialogChanged)
    Q_PROPERTY(bool managingCommonRules READ managingCommonRules WRITE setManagingCommonRules NOTIFY
                   managingCommonRulesChanged)
    Q_PROPERTY(int selectedRestoreCount READ selectedRestoreCountForView NOTIFY selectedHistoryIdsChanged)
    Q_PROPERTY(int historyCount READ historyCount NOTIFY historyItemsChanged)
    Q_PROPERTY(bool hasMoreHistory READ hasMoreHistory NOTIFY historyItemsChanged)
    Q_PROPERTY(int ruleCount READ ruleCount NOTIFY rulesChanged)
    Q_PROPERTY(bool canAddRule READ canAddRule NOTIFY rulesChanged)
    // Saved combinations for the strip and the management list: [{id, name}], in list order.
    Q_PROPERTY(QVariantList commonRuleList READ commonRuleList NOTIFY commonRulesChanged)
    // Rule position (as text) to the name of the CSV file imported for it.
    Q_PROPERTY(QVariantMap csvImportedNameMap READ csvImportedNameMap NOTIFY csvImportedNamesChanged)
    // The texts with a count, in the interface language.
    Q_PROPERTY(QString countLineText READ countLineText NOTIFY textsChanged)
    Q_PROPERTY(QString restoreTitleText READ restoreTitleText NOTIFY textsChanged)
    Q_PROPERTY(QString restoreSelectionText READ restoreSelectionText NOTIFY textsChanged)
    Q_PROPERTY(quorvel::BatchRenameRowsModel *rowsModel READ rowsModel CONSTANT)
    Q_PROPERTY(quorvel::BatchRenameHistoryModel *historyModel READ historyModel CONSTANT)
    Q_PROPERTY(quorvel::BatchRenameRulesModel *rulesModel READ rulesModel CONSTANT)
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
    static constexpr double kToastDuration = 2.0;
    // The add-rule button adds at most the rule of this number.
    static constexpr qsizetype kMostRules = 15;
    static constexpr qint64 kHistoryPageSize = 100;
    static constexpr qint64 kNoMatchErrno = 10010;
    // The service's folder for files that only feed a feature.
    static inline const QString kCSVTargetFolder = QStringLiteral("-11");

    static std::shared_ptr<BatchRenameViewModel> create(BatchRenameServices services, QList<czk::FileItem> items);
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
    // The names the rows' folder holds besides what the rows say (the file list's loaded
    // entries): a new name that one of them keeps is a clash.
    void setFolderNames(QSet<QString> names);
    // Per row, why its new name cannot be sent (a clash with a name the folder keeps or another
    // row's new name, or a name the service refuses), in the interface language; empty for a
    // row that stays or may be sent.
    QStringList rowProblems() const;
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

    // ---- The dialog (host, overlays, rules panel and forms)

    ~BatchRenameViewModel() override;
    BatchRenameRowsModel *rowsModel() const { return m_rowsModel; }
    BatchRenameHistoryModel *historyModel() const { return m_historyModel; }
    BatchRenameRulesModel *rulesModel() const { return m_rulesModel; }
    // What the dialog reports to its host; a rename or restore that ends after the dialog
    // closed still reports.
    std::function<void(qint64)> onFinished;
    std::function<void(qint64)> onRestored;
    // The CSV overlay's open and save panels.
    void setFileChooser(std::shared_ptr<FileChooser> chooser) { m_chooser = std::move(chooser); }

    // The dialog came on screen: opens the session, lists the saved combinations (a failure
    // leaves none), then schedules the first preview.
    Q_INVOKABLE void start();
    // The rename and restore buttons: run to their end even when the dialog closes.
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void restore();
    Q_INVOKABLE void dismissAlert() { setErrorAlert(std::nullopt); }

    bool showsSaveCommonRule() const { return m_showsSaveCommonRule; }
    void setShowsSaveCommonRule(bool shows);
    bool showsCSVDialog() const { return m_showsCSVDialog; }
    void setShowsCSVDialog(bool shows);
    bool managingCommonRules() const { return m_managingCommonRules; }
    void setManagingCommonRules(bool managing);
    const std::optional<qint64> &csvDialogRuleIndex() const { return m_csvDialogRuleIndex; }
    int selectedRestoreCountForView() const { return int(restorableCount()); }
    int historyCount() const { return int(m_historyItems.size()); }
    bool hasMoreHistory() const { return m_historyItems.size() < m_historyTotal; }
    int ruleCount() const { return int(m_rules.size()); }
    bool canAddRule() const { return m_rules.size() < kMostRules; }
    QVariantList commonRuleList() const;
    QVariantMap csvImportedNameMap() const;
    Q_INVOKABLE void loadMoreHistory();
    QString countLineText() const;
    QString restoreTitleText() const;
    QString restoreSelectionText() const;

    // Rule cards: every change schedules a preview.
    Q_INVOKABLE void addRule();
    // Refused for the last rule.
    Q_INVOKABLE void deleteRule(int index);
    // A fresh rule of the kind in its place (new id); the token kinds start with "原文件名".
    Q_INVOKABLE void changeType(int index, const QString &kind);
    // The kinds in picker order: [{kind, title}].
    Q_INVOKABLE static QVariantList ruleKinds();
    // A form's option table by name: [{value, label}].
    Q_INVOKABLE static QVariantList options(const QString &table);

    // Config of one rule: nothing outside the list. Setting nothing removes the key; a write
    // outside the list does nothing, any other schedules a preview.
    std::optional<czk::RuleConfigValue> configValue(int index, const QString &key) const;
    void setConfigValue(int index, const QString &key, std::optional<czk::RuleConfigValue> value);
    Q_INVOKABLE void setConfigInt(int index, const QString &key, int value);
    Q_INVOKABLE void setConfigText(int index, const QString &key, const QString &text);
    Q_INVOKABLE void setConfigFlag(int index, const QString &key, bool on);
    // Readers of a rule's config as the rules model gives it (BatchRenameRulesModel::configMap).
    Q_INVOKABLE static int configInt(const QVariantMap &config, const QString &key, int fallback);
    Q_INVOKABLE static QString configText(const QVariantMap &config, const QString &key);
    Q_INVOKABLE static bool configFlag(const QVariantMap &config, const QString &key);

    // Form rules.
    // Find and replace: the match-case box is "ignore" read false; the regular-expression
    // method clears first-match-only.
    Q_INVOKABLE static bool matchesCase(const QVariantMap &config);
    Q_INVOKABLE void setMatchCase(int index, bool on);
    Q_INVOKABLE void setFindMethod(int index, int method);
    // New base name: cut to 255 characters, with the flag that says whether one is given.
    Q_INVOKABLE void setResetFileName(int index, const QString &text);
    // Delete text: the ticked classes, and the position range switched on or off.
    Q_INVOKABLE static QVariantList deleteTypes(const QVariantMap &config);
    Q_INVOKABLE void setDeleteType(int index, int code, bool on);
    Q_INVOKABLE void setPositionRange(int index, bool on);
    // One-of-several: on stores the value, off (of the chosen one) removes the key.
    Q_INVOKABLE void setChoice(int index, const QString &key, int value, bool on);
    // Token composer over "rename_str".
    Q_INVOKABLE static QStringList selectedTokens(const QVariantMap &config);
    Q_INVOKABLE static QStringList availableTokens(const QString &kind, const QVariantMap &config);
    Q_INVOKABLE static QString tokenLabel(const QString &kind, const QString &token);
    Q_INVOKABLE static QColor tokenColor(const QString &kind, const QString &token);
    Q_INVOKABLE void addToken(int index, const QString &token);
    Q_INVOKABLE void removeToken(int index, const QString &token);
    // A dragged chosen token entering another chosen chip takes that chip's place.
    Q_INVOKABLE void moveToken(int index, const QString &dragged, const QString &onto);
    // The CSV form: which rule the overlay works for, then the overlay.
    Q_INVOKABLE void openCSVDialog(int index);

    // CSV overlay.
    Q_INVOKABLE void chooseCSVFile();
    Q_INVOKABLE void downloadTemplate();

    // Saved combinations.
    // A combination's name on its chip: 14 characters at most, else 14 and "…".
    Q_INVOKABLE static QString chipName(const QString &name);
    // The save overlay's first name: the rules' titles joined by "+".
    Q_INVOKABLE QString commonRuleNamePrefill() const;
    Q_INVOKABLE void applyCommonRuleById(qint64 id);
    // Blanks trimmed; a blank name is not sent.
    Q_INVOKABLE void renameCommonRuleById(qint64 id, const QString &name);
    Q_INVOKABLE void deleteCommonRuleById(qint64 id);
    // Saves and closes the overlay; a blank name, or a failure, keeps it open.
    Q_INVOKABLE void saveCommonRuleNamed(const QString &name);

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
    void showsSaveCommonRuleChanged();
    void showsCSVDialogChanged();
    void managingCommonRulesChanged();
    void textsChanged();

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
    // A preview's names into the rows that follow the rules.
    void applyPreviewNames(const QList<czk::BatchRenamePreviewName> &names);
    friend struct BatchRenameViewModelBenchAccess;

    czk::FileService m_fileService;
    CSVUploader m_uploader;
    std::shared_ptr<platform::Clock> m_clock;

    QList<Row> m_rows;
    QSet<QString> m_folderNames;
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

    platform::CancelToken m_toastToken;
    bool m_showsSaveCommonRule = false;
    bool m_showsCSVDialog = false;
    bool m_managingCommonRules = false;
    std::optional<qint64> m_csvDialogRuleIndex;
    std::shared_ptr<FileChooser> m_chooser;
    BatchRenameRowsModel *m_rowsModel = nullptr;
    BatchRenameHistoryModel *m_historyModel = nullptr;
    BatchRenameRulesModel *m_rulesModel = nullptr;
};

} // namespace quorvel
