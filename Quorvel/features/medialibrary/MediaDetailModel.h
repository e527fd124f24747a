#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/share/Contact.h"
#include "Quorvel/features/medialibrary/MediaDetailChildren.h"
#include "Quorvel/foundation/components/FilesToast.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace czk {
class APIClient;
class ContactService;
}

namespace quorvel {

// The model of one detail page of a media library: the entry, all of its files in the chosen
// order, the entries related under it and the library's role categories, and every action of
// the page on them. Shared by the libraries; each library's model hands it the children of its
// own item type (MediaDetailChildrenOf) and plays a file in its own player.
//
// The opener makes one per opened page; it lives as long as the page and its answers land
// nowhere once it is gone. A load or file reload that began before a newer one drops its
// answer, so a slow earlier load never puts back files an action or a sort change replaced;
// only the newest load ends `isLoading`. Failed loads go to errorMessage, failed actions to
// actionError, notes to infoMessage (the page clears the last two); a download refused before any
// byte is a passing toast over the page. Main thread.
class MediaDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a library's home")
    Q_PROPERTY(qint64 multimediaId READ multimediaId CONSTANT FINAL)
    // 1 for the audio library, 5 for the video library.
    Q_PROPERTY(qint64 channelId READ channelId CONSTANT FINAL)
    Q_PROPERTY(QString initialTitle READ initialTitle CONSTANT FINAL)
    Q_PROPERTY(QUrl initialCoverURL READ initialCoverURL CONSTANT FINAL)
    Q_PROPERTY(bool isCollection READ isCollection NOTIFY changed FINAL)
    Q_PROPERTY(bool hasDetail READ hasDetail NOTIFY changed FINAL)
    // The detail's title and cover, the initial ones before it has loaded.
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QUrl coverUrl READ coverUrl NOTIFY changed FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed FINAL)
    Q_PROPERTY(QString actionError READ actionErrorText NOTIFY changed FINAL)
    Q_PROPERTY(QString infoMessage READ infoText NOTIFY changed FINAL)
    // The passing notice over the page, in the language of the moment; empty when none shows.
    Q_PROPERTY(QString toast READ toastText NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastChanged FINAL)
    Q_PROPERTY(bool showCover READ showCover NOTIFY changed FINAL)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY changed FINAL)
    Q_PROPERTY(int childCount READ childCount NOTIFY changed FINAL)
    Q_PROPERTY(QString sortRaw READ sortRaw NOTIFY changed FINAL)
    Q_PROPERTY(bool asc READ asc NOTIFY changed FINAL)
    // [{title, coverUrl, durationText, multimediaId}] of the children, in order.
    Q_PROPERTY(QVariantList childRows READ childRows NOTIFY changed FINAL)
    // The type chips' names and the extra information's texts ("场景：…").
    Q_PROPERTY(QStringList typeNames READ typeNames NOTIFY changed FINAL)
    Q_PROPERTY(QStringList extraTexts READ extraTexts NOTIFY changed FINAL)
    Q_PROPERTY(QString description READ description NOTIFY changed FINAL)
public:
    static constexpr qint64 kFilePageSize = 100;
    // The last offset a file page is asked for is this plus one page.
    static constexpr qint64 kLastPagedOffset = 20000;

    ~MediaDetailModel() override;

    const ScreenServices &services() const { return m_services; }
    qint64 multimediaId() const { return m_multimediaId; }
    qint64 channelId() const { return m_channelId; }
    const QString &initialTitle() const { return m_initialTitle; }
    const QUrl &initialCoverURL() const { return m_initialCoverURL; }
    const std::optional<czk::ListenDetail> &detail() const { return m_detail; }
    bool hasDetail() const { return m_detail.has_value(); }
    QString title() const;
    QUrl coverUrl() const;
    const QList<czk::ListenFile> &files() const { return m_files; }
    // The sum of the files' sizes.
    qint64 totalFilesSize() const;
    const QList<czk::ListenRelatedCategory> &relatedCategories() const { return m_categories; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    const std::optional<QString> &actionError() const { return m_actionError; }
    QString actionErrorText() const { return m_actionError.value_or(QString()); }
    const std::optional<QString> &infoMessage() const { return m_infoMessage; }
    QString infoText() const { return m_infoMessage.value_or(QString()); }
    QString toastText() const { return m_toast->current() ? m_toast->current()->text() : QString(); }
    bool toastIsError() const { return m_toast->current() && m_toast->current()->isError; }
    bool showCover() const { return m_showCover; }
    bool isCollection() const { return m_isCollection; }
    czk::ListenFileSort sort() const { return m_sort; }
    QString sortRaw() const { return czk::toRaw(m_sort); }
    bool asc() const { return m_asc; }
    int fileCount() const { return int(m_files.size()); }
    int childCount() const { return m_children->count(); }
    QVariantList childRows() const { return m_children->rows(); }
    QStringList typeNames() const;
    QStringList extraTexts() const;
    // Trimmed in the audio library, as written in the video library.
    QString description() const;

    // The text a failed request shows.
    static QString errorText(const std::exception_ptr &failure);
    Q_INVOKABLE void clearActionError();
    // A failure of the page's own request, shown like the model's.
    void setActionError(const std::exception_ptr &failure);
    Q_INVOKABLE void clearInfoMessage();

    // Unforced with a detail shown, the load runs without the loading state.
    QCoro::Task<void> load(bool showsLoading);
    Q_INVOKABLE void startLoad(bool showsLoading);
    // The same order does nothing; another (the direction alone too) reloads the files alone.
    void setSort(czk::ListenFileSort sort, bool ascending);
    Q_INVOKABLE void setSortRaw(const QString &sort, bool ascending);
    QCoro::Task<void> reloadFiles();

    // Opens the file in the library's player with all files as the playlist, and marks it
    // played in every case.
    virtual void play(const czk::ListenFile &file) = 0;
    Q_INVOKABLE void playAt(int index);
    // The first file; nothing without files.
    Q_INVOKABLE void playAll();
    // Queues the file's download (the program asks where); nothing without a pick code. A refusal
    // before any byte (the disk cannot take it, the folder cannot be written) is the toast.
    Q_INVOKABLE void downloadAt(int index);

    // Each sets actionError on failure.
    QCoro::Task<void> relateFiles(QStringList fileIds);
    // Removed from the list once the service agrees.
    QCoro::Task<void> unrelateFile(czk::ListenFile file);
    Q_INVOKABLE void unrelateFileAt(int index);
    // One place up (-1) or down (+1) at once, then the whole order is sent from 1.
    QCoro::Task<void> moveFile(czk::ListenFile file, int by);
    Q_INVOKABLE void moveFileAt(int index, int by);
    // The entry's own id is dropped; the children are read again after.
    QCoro::Task<void> relateDetails(QList<qint64> ids);
    Q_INVOKABLE void unrelateDetailAt(int index);
    QCoro::Task<void> toggleCollected();
    Q_INVOKABLE void startToggleCollected();
    // Flips at once; back on failure, a quiet load after success.
    QCoro::Task<void> toggleCoverDisplay();
    Q_INVOKABLE void startToggleCoverDisplay();
    // A note either way; a submitted request reloads the page quietly 3 s later.
    QCoro::Task<void> generateCovers();
    Q_INVOKABLE void startGenerateCovers();
    // One card per friend in order, stopping at the first failure; a note when all went.
    QCoro::Task<void> share(QList<czk::Contact> contacts, bool includeSubLevel);
    // Deletes the entry; false (and actionError) when that failed.
    QCoro::Task<bool> deleteEntry();

    // The given role when not empty, else the name of the category with that id, else "".
    Q_INVOKABLE QString roleName(qint64 categoryId, const QString &preferred) const;
    // Made on first use and kept.
    czk::ContactService &contactService();

signals:
    void changed();
    // A toggle of the collection mark has ended, whether or not it worked.
    void collectionToggled();
    void toastChanged();

protected:
    MediaDetailModel(ScreenServices services, qint64 channelId, bool trimsDescription, qint64 multimediaId,
                     QString initialTitle, QUrl initialCoverURL, bool isCollection,
                     std::unique_ptr<MediaDetailChildren> children, QObject *parent);

    // The library's model reads its typed entries through its own MediaDetailChildrenOf.
    MediaDetailChildren &childEntries() const { return *m_children; }
    // Takes the child out of the entry; removed from the list once the service agrees.
    QCoro::Task<void> unrelateChild(qint64 id, qint64 childMultimediaId);
    // Marks the file played on the service; the answer is not awaited and a failure is ignored.
    void markVisited(const czk::ListenFile &file);
    // The services' client (it outlives the model).
    czk::APIClient &client() const;
    const platform::CancelToken &lifetime() const { return m_lifetime; }

private:
    QCoro::Task<QList<czk::ListenFile>> fetchAllFiles(platform::CancelToken token);
    QCoro::Task<void> reloadAfterCoverRequest();
    // Awaits one action's call (begun over a service of its own); a failure becomes
    // actionError (false).
    QCoro::Task<bool> perform(QCoro::Task<void> call);
    void setFiles(QList<czk::ListenFile> files);

    ScreenServices m_services;
    qint64 m_channelId;
    bool m_trimsDescription;
    qint64 m_multimediaId;
    QString m_initialTitle;
    QUrl m_initialCoverURL;
    std::optional<czk::ListenDetail> m_detail;
    QList<czk::ListenFile> m_files;
    QList<czk::ListenRelatedCategory> m_categories;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_actionError;
    std::optional<QString> m_infoMessage;
    bool m_showCover = true;
    bool m_isCollection;
    std::unique_ptr<MediaDetailChildren> m_children;
    czk::ListenFileSort m_sort = czk::ListenFileSort::custom;
    bool m_asc = false;
    // Raised by every load; only the newest one writes the detail and ends the loading state.
    quint64 m_loadGeneration = 0;
    // Raised by everything that writes the files; a fetch lands only under its own number.
    quint64 m_filesGeneration = 0;
    quint64 m_childrenGeneration = 0;
    std::unique_ptr<czk::ContactService> m_contacts;
    platform::CancelToken m_lifetime;
    FilesToast *m_toast;
};

} // namespace quorvel
