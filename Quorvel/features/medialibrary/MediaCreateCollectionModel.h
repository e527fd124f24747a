#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryDetails.h"
#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <optional>

class QQuickItem;

namespace czk {
class APIClient;
}

namespace quorvel {

// What a library's create sheet says and calls: its drive picker (shown in image mode for the
// cover), the error of a blank name (a key of the string tables), and its calls that save the
// entry (its new id) and set the collection mark. The calls touch no model: it may be gone when
// they answer. `of<Library>` makes them over the library's service.
struct MediaCreateCollectionKind {
    using SaveEntry = QCoro::Task<qint64> (*)(czk::APIClient &, czk::ListenDetailEdit, platform::CancelToken);
    using MarkCollection = QCoro::Task<void> (*)(czk::APIClient &, qint64, platform::CancelToken);

    QUrl pickerView;
    QString nameRequired;
    SaveEntry saveEntry = nullptr;
    MarkCollection markCollection = nullptr;

    template<typename Library>
    static MediaCreateCollectionKind of(QUrl pickerView, QString nameRequired)
    {
        return {std::move(pickerView), std::move(nameRequired), &save<Library>, &mark<Library>};
    }

private:
    template<typename Library>
    static QCoro::Task<qint64> save(czk::APIClient &client, czk::ListenDetailEdit edit, platform::CancelToken token)
    {
        czk::MediaLibraryService<Library> service(client);
        co_return co_await service.saveDetail(std::move(edit), std::move(token));
    }
    template<typename Library>
    static QCoro::Task<void> mark(czk::APIClient &client, qint64 multimediaId, platform::CancelToken token)
    {
        czk::MediaLibraryService<Library> service(client);
        co_await service.setCollected(true, multimediaId, std::move(token));
    }
};

// The sheet that makes a library's collection: a name (20 characters), a description (200) and
// a cover picked from the drive, saved as a new entry of the library and then given the
// collection mark. Lengths are counted in characters as a reader sees them (grapheme clusters).
// When the entry was saved but the mark failed, creating again only marks the saved entry, so
// no second entry is made. Shared by the libraries; each one's model gives its kind. Made for
// one showing of the sheet. Main thread.
class MediaCreateCollectionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a library's home")
    // What the fields deliver, kept to their first 20 and 200 characters.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY formChanged FINAL)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY formChanged FINAL)
    // "12/20", "0/200".
    Q_PROPERTY(QString titleCounter READ titleCounter NOTIFY formChanged FINAL)
    Q_PROPERTY(QString descriptionCounter READ descriptionCounter NOTIFY formChanged FINAL)
    Q_PROPERTY(QString coverName READ coverNameText NOTIFY formChanged FINAL)
    Q_PROPERTY(QUrl coverThumbUrl READ coverThumbUrl NOTIFY formChanged FINAL)
    // The chosen cover has a thumbnail (the tile shows it and its clear button).
    Q_PROPERTY(bool hasCoverThumb READ hasCoverThumb NOTIFY formChanged FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY formChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY formChanged FINAL)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY formChanged FINAL)
    // The cover picker shows over the sheet.
    Q_PROPERTY(bool showCoverPicker READ showCoverPicker NOTIFY formChanged FINAL)
public:
    static constexpr qsizetype kTitleLimit = 20;
    static constexpr qsizetype kDescriptionLimit = 200;

    ~MediaCreateCollectionModel() override;

    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    const QString &description() const { return m_description; }
    void setDescription(const QString &description);
    QString titleCounter() const;
    QString descriptionCounter() const;
    const std::optional<QString> &coverPickCode() const { return m_coverPickCode; }
    const std::optional<QString> &coverName() const { return m_coverName; }
    QString coverNameText() const { return m_coverName.value_or(QString()); }
    QUrl coverThumbUrl() const { return m_coverThumbURL.value_or(QUrl()); }
    bool hasCoverThumb() const { return m_coverThumbURL.has_value() && !m_coverThumbURL->isEmpty(); }
    bool isSaving() const { return m_isSaving; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    // A name left when blanks (spaces of every kind and tabs) go from both ends, and no save
    // running.
    bool canCreate() const;
    bool showCoverPicker() const { return m_showCoverPicker; }

    // The drive file becomes the cover: its pick code is sent, its thumbnail shown.
    void applyCover(const czk::FileItem &file);
    Q_INVOKABLE void clearCover();
    // The new entry's id (0 when the service named none), or nothing when it failed; the
    // failure's text, or the library's blank-name text, is the error message.
    QCoro::Task<std::optional<qint64>> create();
    // "创建": creates, and says `created` when it worked.
    Q_INVOKABLE void submit();
    // The drive's image picker over the sheet `from` belongs to; the first image picked is the
    // cover.
    Q_INVOKABLE void pickCover(QQuickItem *from);

signals:
    void formChanged();
    void created(qint64 multimediaId);

protected:
    MediaCreateCollectionModel(ScreenServices services, MediaCreateCollectionKind kind, QObject *parent);

private:
    static QCoro::Task<void> runCoverPicker(QPointer<MediaCreateCollectionModel> self, QQuickItem *from);

    ScreenServices m_services;
    MediaCreateCollectionKind m_kind;
    QString m_title;
    QString m_description;
    std::optional<QString> m_coverPickCode;
    std::optional<QString> m_coverName;
    std::optional<QUrl> m_coverThumbURL;
    bool m_isSaving = false;
    std::optional<QString> m_errorMessage;
    bool m_showCoverPicker = false;
    // The entry saved by a create whose collection mark failed: the next create only marks it.
    std::optional<qint64> m_savedId;
    platform::CancelToken m_lifetime;
};

} // namespace quorvel
