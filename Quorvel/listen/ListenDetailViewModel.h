#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "CoreZarnKit/share/Contact.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class ContactService;
}

namespace quorvel {

class AppEnvironment;

// The model of one detail page of the audio library: the entry, all of its files in the chosen
// order, the entries related under it and the library's role categories, and every action of
// the page on them. The opener makes one per opened page; it lives as long as the page and its
// answers land nowhere once it is gone. A load or file reload that began before a newer one
// drops its answer, so a slow earlier load never puts back files a later action changed; only
// the newest load ends `isLoading`. Failed loads go to errorMessage, failed actions to
// actionError, notes to infoMessage (the page clears the last two). Main thread.
class ListenDetailViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
    Q_PROPERTY(qint64 multimediaId READ multimediaId CONSTANT FINAL)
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
    Q_PROPERTY(bool showCover READ showCover NOTIFY changed FINAL)
    Q_PROPERTY(int fileCount READ fileCount NOTIFY changed FINAL)
    Q_PROPERTY(int childCount READ childCount NOTIFY changed FINAL)
    Q_PROPERTY(QString sortRaw READ sortRaw NOTIFY changed FINAL)
    Q_PROPERTY(bool asc READ asc NOTIFY changed FINAL)
    // [{title, coverUrl, isCollection, durationText}] of the children, in order.
    Q_PROPERTY(QVariantList childRows READ childRows NOTIFY changed FINAL)
    // The type chips' names and the extra information's texts ("场景：…").
    Q_PROPERTY(QStringList typeNames READ typeNames NOTIFY changed FINAL)
    Q_PROPERTY(QStringList extraTexts READ extraTexts NOTIFY changed FINAL)
    Q_PROPERTY(QString description READ description NOTIFY changed FINAL)
public:
    static constexpr qint64 kFilePageSize = 100;
    // The last offset a file page is asked for is this plus one page.
    static constexpr qint64 kLastPagedOffset = 20000;

    ListenDetailViewModel(AppEnvironment &env, qint64 multimediaId, QString initialTitle, QUrl initialCoverURL,
                          bool isCollection, QObject *parent = nullptr);
    ~ListenDetailViewModel() override;

    AppEnvironment &env() const;
    qint64 multimediaId() const { return m_multimediaId; }
    const QString &initialTitle() const { return m_initialTitle; }
    const QUrl &initialCoverURL() const { return m_initialCoverURL; }
    const std::optional<czk::ListenDetail> &detail() const { return m_detail; }
    bool hasDetail() const { return m_detail.has_value(); }
    QString title() const;
    QUrl coverUrl() const;
    const QList<czk::ListenFile> &files() const { return m_files; }
    const QList<czk::ListenItem> &children() const { return m_children; }
    const QList<czk::ListenRelatedCategory> &relatedCategories() const { return m_categories; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    const std::optional<QString> &actionError() const { return m_actionError; }
    QString actionErrorText() const { return m_actionError.value_or(QString()); }
    const std::optional<QString> &infoMessage() const { return m_infoMessage; }
    QString infoText() const { return m_infoMessage.value_or(QString()); }
    bool showCover() const { return m_showCover; }
    bool isCollection() const { return m_isCollection; }
    czk::ListenFileSort sort() const { return m_sort; }
    QString sortRaw() const { return czk::toRaw(m_sort); }
    bool asc() const { return m_asc; }
    int fileCount() const { return int(m_files.size()); }
    int childCount() const { return int(m_children.size()); }
    QVariantList childRows() const;
    QStringList typeNames() const;
    QStringList extraTexts() const;
    QString description() const;

    Q_INVOKABLE void clearActionError();
    // A failure of the page's own request (deleting the entry), shown like the model's.
    void setActionError(const std::exception_ptr &failure);
    Q_INVOKABLE void clearInfoMessage();

    // Unforced with a detail shown, the load runs without the loading state.
    QCoro::Task<void> load(bool force);
    Q_INVOKABLE void startLoad(bool force);
    // The same order does nothing; another reloads the files alone.
    void applySort(czk::ListenFileSort sort, bool ascending);
    Q_INVOKABLE void applySortRaw(const QString &sort, bool ascending);

    // Opens the file in the audio player with all files as the playlist, and marks it played.
    void play(const czk::ListenFile &file);
    Q_INVOKABLE void playAt(int index);
    Q_INVOKABLE void playFirst();
    // Queues the file's download (the environment asks where); nothing without a pick code.
    Q_INVOKABLE void downloadAt(int index);

    // Each sets actionError on failure.
    QCoro::Task<void> moveFile(czk::ListenFile file, int by);
    Q_INVOKABLE void moveFileAt(int index, int by);
    QCoro::Task<void> relateFiles(QStringList fileIds);
    QCoro::Task<void> relateDetails(QList<qint64> ids);
    QCoro::Task<void> removeFile(czk::ListenFile file);
    Q_INVOKABLE void removeFileAt(int index);
    QCoro::Task<void> removeChild(czk::ListenItem item);
    Q_INVOKABLE void removeChildAt(int index);
    QCoro::Task<void> generateCovers();
    Q_INVOKABLE void startGenerateCovers();
    QCoro::Task<void> toggleShowCover();
    Q_INVOKABLE void startToggleShowCover();
    QCoro::Task<void> toggleCollection();
    QCoro::Task<void> share(QList<czk::Contact> contacts, bool includeRelated);

    // The given role when not empty, else the name of the category with that id, else "".
    Q_INVOKABLE QString roleName(qint64 categoryId, const QString &preferred) const;
    // Made on first use and kept.
    czk::ContactService &contactService();

signals:
    void changed();
    // A toggle of the playlist mark has ended, whether or not it worked.
    void collectionToggled();

private:
    QCoro::Task<QList<czk::ListenFile>> fetchAllFiles(platform::CancelToken token);
    QCoro::Task<QList<czk::ListenItem>> fetchChildren(platform::CancelToken token);
    QCoro::Task<void> reloadFiles();
    QCoro::Task<void> reloadLater();
    // Runs one action's call; a failure becomes actionError (false).
    QCoro::Task<bool> perform(std::function<QCoro::Task<void>(czk::ListenService &, platform::CancelToken)> call);
    void setFiles(QList<czk::ListenFile> files);

    QPointer<AppEnvironment> m_env;
    qint64 m_multimediaId;
    QString m_initialTitle;
    QUrl m_initialCoverURL;
    std::optional<czk::ListenDetail> m_detail;
    QList<czk::ListenFile> m_files;
    QList<czk::ListenItem> m_children;
    QList<czk::ListenRelatedCategory> m_categories;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_actionError;
    std::optional<QString> m_infoMessage;
    bool m_showCover = true;
    bool m_isCollection;
    czk::ListenFileSort m_sort = czk::ListenFileSort::custom;
    bool m_asc = false;
    // Raised by every load; only the newest one writes the detail and ends the loading state.
    quint64 m_loadGeneration = 0;
    // Raised by everything that writes the files; a fetch lands only under its own number.
    quint64 m_filesGeneration = 0;
    quint64 m_childrenGeneration = 0;
    std::unique_ptr<czk::ContactService> m_contacts;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
