#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/files/model/LabelDialogHost.h"
#include "Quorvel/listen/ListenItemRows.h"
#include "platform/async/CancelToken.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>

namespace quorvel {

class AppEnvironment;

// The audio library home's state: one preview page of each of the four sections, fetched
// together, whether a first load runs and what failed. The main window keeps one for its whole
// life and reloads it when it shows the library again after 45 minutes. Only the newest load
// writes: an older one that answers late is dropped, so it never puts back shelves a newer load
// replaced, and only the newest clears `isLoading`. Main thread.
class ListenShelfViewModel : public QObject, public StaleThumbRefreshable {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorMessageChanged FINAL)
    // Some section is held (a load has succeeded).
    Q_PROPERTY(bool holdsSections READ holdsSections NOTIFY sectionsChanged FINAL)
    // Some held section has an entry.
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY sectionsChanged FINAL)
public:
    // Each section's preview asks for this many entries.
    static constexpr qint64 kPreviewLimit = 20;
    // Shelves older than this (seconds) are reloaded when the library shows again.
    static constexpr double kStaleAge = 2700;

    explicit ListenShelfViewModel(AppEnvironment &env, QObject *parent = nullptr);
    ~ListenShelfViewModel() override;

    AppEnvironment &env() const;
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    bool holdsSections() const { return m_sections[0].has_value(); }
    bool hasEntries() const;
    bool didLoad() const { return m_didLoad; }
    const std::optional<QDateTime> &lastLoadedAt() const { return m_lastLoadedAt; }

    // Without force nothing once a load has succeeded; otherwise the four sections at once, all
    // applied together or (on any failure) none.
    QCoro::Task<void> load(bool force);
    // For the views: starts load(force) without waiting.
    Q_INVOKABLE void startLoad(bool force);
    QList<czk::ListenItem> items(czk::ListenSection section) const;
    std::optional<qint64> total(czk::ListenSection section) const;
    // The section's entries as rows for a shelf.
    ListenItemRows *rows(czk::ListenSection section) const;
    Q_INVOKABLE quorvel::ListenItemRows *rowsFor(const QString &sectionRaw) const;
    // "%lld" of the section's total, or empty when the section is not held.
    Q_INVOKABLE QString totalText(const QString &sectionRaw) const;
    // The section's heading (a key of the string tables).
    Q_INVOKABLE static QString sectionTitle(const QString &sectionRaw);

    // Reloads when the shelves have loaded, are not loading and are more than 45 minutes old.
    QCoro::Task<void> refreshStaleThumbnails() override;
    // After the home played a recent entry: marks its file listened and, a second later, moves
    // it to the front of the recent shelf (when it is there and not first).
    void notePlayed(const czk::ListenItem &item);

signals:
    void isLoadingChanged();
    void errorMessageChanged();
    void sectionsChanged();

private:
    static QCoro::Task<void> moveToFrontLater(QPointer<ListenShelfViewModel> self, QString fileId);
    void setLoading(bool loading);
    void setError(std::optional<QString> message);
    void publishSections();

    QPointer<AppEnvironment> m_env;
    // By section, in the order of kAllListenSections; all four held or none.
    std::array<std::optional<czk::ListenPage>, 4> m_sections;
    std::array<ListenItemRows *, 4> m_rows{};
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    bool m_didLoad = false;
    std::optional<QDateTime> m_lastLoadedAt;
    quint64 m_loadGeneration = 0;
    int m_loadsRunning = 0;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
