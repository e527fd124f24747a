#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/foundation/ui/LabelDialogHost.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>

namespace quorvel {

// The state of a media library's home: one preview page of each of its four sections, fetched
// together, whether a first load runs and what failed. The main window keeps one per library for
// its whole life and reloads it when it shows the library again after 45 minutes. Only the
// newest load writes: an older one that answers late is dropped, so it never puts back shelves a
// newer load replaced, and only the newest clears `isLoading`. The library's own model holds the
// pages (a MediaShelfPages). Main thread.
class MediaShelfModel : public QObject, public StaleThumbRefreshable {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the libraries' shelf models")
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

    explicit MediaShelfModel(ScreenServices services, QObject *parent = nullptr);
    ~MediaShelfModel() override;

    const ScreenServices &services() const { return m_services; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    virtual bool holdsSections() const = 0;
    virtual bool hasEntries() const = 0;
    bool didLoad() const { return m_didLoad; }
    const std::optional<QDateTime> &lastLoadedAt() const { return m_lastLoadedAt; }

    // Without force nothing once a load has succeeded (or while one runs); otherwise the four
    // sections at once, all applied together or (on any failure) none.
    QCoro::Task<void> load(bool force);
    // For the views: starts load(force) without waiting.
    Q_INVOKABLE void startLoad(bool force);
    // Reloads when the shelves have loaded, are not loading and are more than 45 minutes old.
    QCoro::Task<void> refreshStaleThumbnails() override;

signals:
    void isLoadingChanged();
    void errorMessageChanged();
    void sectionsChanged();

protected:
    // Fetches the four previews; what it returns writes them into the model, called only while
    // the model lives and the load is the newest. Touches no member after its first suspension.
    virtual QCoro::Task<std::function<void()>> fetchSections(platform::CancelToken token) = 0;
    // Brings the recent entry of the file to the front; false when nothing moved.
    virtual bool moveRecentToFront(const QString &fileId) = 0;
    // A second from now, moves the recent entry of the file to the front (when it is there and
    // not first).
    void moveToFrontLater(const QString &fileId);

    ScreenServices m_services;
    platform::CancelToken m_lifetime;

private:
    void setLoading(bool loading);
    void setError(std::optional<QString> message);

    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    bool m_didLoad = false;
    std::optional<QDateTime> m_lastLoadedAt;
    quint64 m_loadGeneration = 0;
    int m_loadsRunning = 0;
};

// The four preview pages of a library, by section in their declared order: all four held or
// none.
template<typename Library, typename Section>
class MediaShelfPages {
public:
    using Item = typename Library::Item;
    using Page = czk::MediaPage<Item>;
    using Pages = std::array<Page, 4>;

    bool holds() const { return m_pages[0].has_value(); }
    bool hasEntries() const
    {
        return std::any_of(m_pages.begin(), m_pages.end(),
                           [](const auto &page) { return page && !page->items.isEmpty(); });
    }
    QList<Item> items(Section section) const
    {
        const auto &page = m_pages[int(section)];
        return page ? page->items : QList<Item>();
    }
    std::optional<qint64> total(Section section) const
    {
        const auto &page = m_pages[int(section)];
        return page ? std::optional<qint64>(page->totalCount) : std::nullopt;
    }
    void set(const Pages &pages)
    {
        for (int i = 0; i < 4; ++i)
            m_pages[i] = pages[i];
    }
    bool moveToFront(Section recent, const QString &fileId);

    // The four previews of `limit` entries, asked at once and awaited in section order. The first
    // failure is thrown once the requests still running have been cancelled and have ended. The
    // client must outlive the call.
    static QCoro::Task<Pages> fetch(czk::APIClient &client, qint64 limit, platform::CancelToken token);
    // For MediaShelfModel::fetchSections: fetches the previews and returns what writes them into
    // these pages while their owner lives.
    QCoro::Task<std::function<void()>> fetchForModel(MediaShelfModel &owner, platform::CancelToken token);

private:
    std::array<std::optional<Page>, 4> m_pages;
};

} // namespace quorvel
