#pragma once

#include "CoreZarnKit/fileops/RecentOperationGroup.h"
#include "CoreZarnKit/fileops/RecentOperationTab.h"
#include "CoreZarnKit/fileops/RecentOperationsPage.h"
#include "CoreZarnKit/fileops/RecentOperationsService.h"
#include "Quorvel/foundation/ui/UiText.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace quorvel {


// The recent-operations log: its groups, 30 at a time along the service's cursor, for one
// operation type (a tab); the selection of files, deleting records (the selected ones, a
// group's, or all), the server's recording switch, and the toast. The main window keeps one
// for its whole life; the page reads and drives it. Main thread.
class RecentOperationsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged FINAL)
    Q_PROPERTY(int count READ countForView NOTIFY stateChanged FINAL)
    Q_PROPERTY(int selectedType READ selectedTypeForView WRITE setSelectedTypeForView NOTIFY stateChanged FINAL)
    Q_PROPERTY(int thumbnailReloadToken READ thumbnailReloadToken NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool recordsHidden READ recordsHidden WRITE setRecordsHidden NOTIFY stateChanged FINAL)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged FINAL)
public:
    enum class SelectionState { none, some, all };

    // Groups asked for per request.
    static constexpr qint64 kPageSize = 30;
    // Items a group row asks for when it shows all its files.
    static constexpr qint64 kAllItemsLimit = 100;
    // A list older than this (seconds) is loaded again when the user comes back.
    static constexpr double kStaleAge = 2700;

    explicit RecentOperationsViewModel(ScreenServices services, QObject *parent = nullptr);
    ~RecentOperationsViewModel() override;

    static QList<czk::RecentOperationTab> defaultTabs();

    const QList<czk::RecentOperationGroup> &groups() const { return m_groups; }
    const QList<czk::RecentOperationTab> &tabs() const { return m_tabs; }
    qint64 selectedType() const { return m_selectedType; }
    void setSelectedType(qint64 type);
    int selectedTypeForView() const { return int(m_selectedType); }
    void setSelectedTypeForView(int type) { setSelectedType(type); }
    const QSet<QString> &selectedIds() const { return m_selectedIds; }
    void setSelectedIds(QSet<QString> ids);
    int selectionCount() const { return int(m_selectedIds.size()); }
    qint64 count() const { return m_count; }
    int countForView() const { return int(std::min<qint64>(m_count, INT_MAX)); }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool hasMore() const { return m_hasMore; }
    int thumbnailReloadToken() const { return m_thumbnailReloadToken; }
    const std::optional<bool> &recordingEnabled() const { return m_recordingEnabled; }
    // The toast's text in the interface language of this moment.
    std::optional<QString> toast() const { return m_toast ? std::optional<QString>(m_toast->text()) : std::nullopt; }
    QString toastText() const { return m_toast ? m_toast->text() : QString(); }
    // Counts the toasts of new texts (the same text shown again keeps its number): the page's
    // timer takes away only the toast it was started for, in whatever language it reads.
    quint64 toastSerial() const { return m_toastSerial; }
    bool toastIsError() const { return m_toastIsError; }
    // The page shows and hides it; the model keeps it while it lives.
    void setToast(UiText text, bool isError);
    // A text shown as it stands.
    Q_INVOKABLE void setToast(const QString &text, bool isError) { setToast(UiText::verbatim(text), isError); }
    Q_INVOKABLE void clearToast();
    bool recordsHidden() const { return m_recordsHidden; }
    void setRecordsHidden(bool hidden);

    // Asks for the recording switch while it is unknown, then reloads.
    QCoro::Task<void> loadInitial();
    // The first page of the selected type, replacing the groups.
    QCoro::Task<void> reload();
    // The next page, appended; only while more can load and nothing is loading.
    QCoro::Task<void> loadMore();
    // Reloads a shown list older than kStaleAge when nothing loads.
    QCoro::Task<void> refreshStaleThumbnails();

    QStringList itemIds(const QString &date) const;
    SelectionState selectionState(const QString &date) const;
    void toggleSelection(const QString &date);
    void toggleSelection(const czk::RecentOperationGroup &group);

    QCoro::Task<void> deleteSelected();
    QCoro::Task<void> deleteGroup(czk::RecentOperationGroup group);
    QCoro::Task<void> clearAll();
    QCoro::Task<void> toggleRecording();
    // Up to 100 files of one group, not kept by the model; none after a failure (with a toast).
    QCoro::Task<QList<czk::RecentOperationItem>> loadAllItems(QString date, QString behaviorType);

signals:
    void stateChanged();
    void groupsChanged();
    void selectionChanged();
    void toastChanged();

private:
    void apply(const czk::RecentOperationsPage &page, bool replace);
    void showError(const std::exception_ptr &error);
    // Runs the call; false, with the error toasted, when it failed (or the model went).
    QCoro::Task<bool> attempt(QCoro::Task<void> call);
    QCoro::Task<void> deleteRecords(QList<czk::RecentOperationsService::DeleteEntry> records, UiText successText);

    ScreenServices m_services;
    platform::CancelToken m_lifetime;
    czk::RecentOperationsService m_service;

    QList<czk::RecentOperationGroup> m_groups;
    QList<czk::RecentOperationTab> m_tabs;
    qint64 m_selectedType = 0;
    QSet<QString> m_selectedIds;
    qint64 m_count = 0;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_hasMore = false;
    int m_thumbnailReloadToken = 0;
    std::optional<bool> m_recordingEnabled;
    std::optional<UiText> m_toast;
    quint64 m_toastSerial = 0;
    bool m_toastIsError = false;
    bool m_recordsHidden = false;

    std::optional<QString> m_lastData;
    qint64 m_loadedGroupCount = 0;
    std::optional<QDateTime> m_lastLoadedAt;
    QHash<QString, QString> m_behaviorIndex;
    // Every first-page load starts a generation; answers of an older one are dropped.
    int m_loadGeneration = 0;
};

} // namespace quorvel
