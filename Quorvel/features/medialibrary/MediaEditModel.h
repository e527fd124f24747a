#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

namespace quorvel {

// The score texts a rating's value list offers: from `from` towards `through` in steps of `by`
// (each value from + i × by, so no error adds up), `through` included when reached exactly;
// whole values without a fraction ("10"), others with one decimal ("9.5").
QStringList ratingScoreLabels(double from, double through, double by);

// The form of the sheet that edits one entry of a media library: its texts, types, people,
// ratings and cover as the user changes them, the type tree and role categories that name them,
// the checks and the save through the library's own channel. Each library names its own form
// (ListenEditViewModel, WatchEditViewModel). Made from the entry's detail when the sheet opens;
// lives as long as the sheet. Main thread.
class MediaEditModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by a library's edit sheet")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed FINAL)
    Q_PROPERTY(QString country READ country WRITE setCountry NOTIFY changed FINAL)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed FINAL)
    Q_PROPERTY(QString releaseDate READ releaseDate WRITE setReleaseDate NOTIFY changed FINAL)
    Q_PROPERTY(QString version READ version WRITE setVersion NOTIFY changed FINAL)
    Q_PROPERTY(QString timbre READ timbre WRITE setTimbre NOTIFY changed FINAL)
    Q_PROPERTY(QString track READ track WRITE setTrack NOTIFY changed FINAL)
    Q_PROPERTY(QString scene READ scene WRITE setScene NOTIFY changed FINAL)
    Q_PROPERTY(QUrl coverThumbURL READ coverThumbURLOrEmpty NOTIFY changed FINAL)
    Q_PROPERTY(bool hasCover READ hasCover NOTIFY changed FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY changed FINAL)
    Q_PROPERTY(QString validationMessage READ validationText NOTIFY changed FINAL)
public:
    struct PersonEntry {
        QUuid id;
        qint64 categoryId = 0;
        QString name;
        bool operator==(const PersonEntry &) const = default;
    };

    ~MediaEditModel() override;

    // The text without blanks (tabs and Unicode space separators, line breaks excepted) at its
    // ends; nothing when nothing is left.
    static std::optional<QString> trimmedOrNil(const QString &text);
    // What a failed save shows: the service's user message, else the error's own text.
    static QString errorText(const std::exception_ptr &failure);

    qint64 multimediaId() const { return m_multimediaId; }
    // 1 for the audio library, 5 for the video library.
    qint64 channelId() const { return m_channelId; }
    const ScreenServices &services() const { return m_services; }

    const QString &title() const { return m_title; }
    void setTitle(const QString &value) { assign(m_title, value); }
    const QString &description() const { return m_description; }
    void setDescription(const QString &value) { assign(m_description, value); }
    const QString &country() const { return m_country; }
    void setCountry(const QString &value) { assign(m_country, value); }
    const QString &language() const { return m_language; }
    void setLanguage(const QString &value) { assign(m_language, value); }
    const QString &releaseDate() const { return m_releaseDate; }
    void setReleaseDate(const QString &value) { assign(m_releaseDate, value); }
    const QString &version() const { return m_version; }
    void setVersion(const QString &value) { assign(m_version, value); }
    const QString &timbre() const { return m_timbre; }
    void setTimbre(const QString &value) { assign(m_timbre, value); }
    const QString &track() const { return m_track; }
    void setTrack(const QString &value) { assign(m_track, value); }
    const QString &scene() const { return m_scene; }
    void setScene(const QString &value) { assign(m_scene, value); }

    const QSet<qint64> &selectedTypeIds() const { return m_selectedTypeIds; }
    void setSelectedTypeIds(QSet<qint64> ids);
    const QList<PersonEntry> &people() const { return m_people; }
    void setPeople(QList<PersonEntry> people);
    // Platform number → the text typed or picked.
    const QMap<qint64, QString> &ratings() const { return m_ratings; }
    void setRating(qint64 platform, const QString &text);
    void removeRating(qint64 platform);

    const std::optional<QString> &coverPickCode() const { return m_coverPickCode; }
    const std::optional<QUrl> &coverThumbURL() const { return m_coverThumbURL; }
    QUrl coverThumbURLOrEmpty() const { return m_coverThumbURL.value_or(QUrl()); }
    bool hasCover() const { return m_coverThumbURL.has_value(); }
    void setCover(std::optional<QString> pickCode, std::optional<QUrl> thumbURL);

    const QList<czk::ListenType> &allTypes() const { return m_allTypes; }
    const QList<czk::ListenRelatedCategory> &categories() const { return m_categories; }
    bool isSaving() const { return m_isSaving; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    // The failed check's key of the tables; its text in the interface language of this moment.
    const std::optional<QString> &validationMessage() const { return m_validationMessage; }
    QString validationText() const;
    void clearValidationMessage();

    // allTypes followed by `fetched`, the last copy of each id kept, sorted by id. Changes nothing.
    QList<czk::ListenType> mergeTypes(const QList<czk::ListenType> &fetched) const;

    // The type tree and the role categories, asked for at once; a failed one keeps its list.
    // Only the newest call writes.
    QCoro::Task<void> loadOptions();
    Q_INVOKABLE void startLoadOptions();

    // The role's name, else "分类" and the id.
    Q_INVOKABLE QString categoryName(qint64 id) const;
    // The type's name behind its parent's ("流行" under "风格": "风格/流行"), the bare name
    // without a named parent, "#" and the id for an unknown type.
    Q_INVOKABLE QString typeDisplayName(qint64 id) const;

    // Whether the form differs from the entry it was filled from: what leaving it would drop.
    bool hasEdits() const { return form() != m_initial; }

    // Checks the form (the first failed check goes to validationMessage and nothing is sent),
    // sends it and calls onSaved once the service accepted it; a failure goes to errorMessage.
    QCoro::Task<void> save(std::function<void()> onSaved);

signals:
    void changed();

protected:
    MediaEditModel(ScreenServices services, const czk::ListenDetail &detail, qint64 channelId, QObject *parent);

private:
    // The fields a user edits, people by role and name (each entry's id is made anew).
    struct Form {
        QStringList texts;
        QSet<qint64> types;
        QList<std::pair<qint64, QString>> people;
        QMap<qint64, QString> ratings;
        std::optional<QString> coverPickCode;
        bool operator==(const Form &) const = default;
    };
    Form form() const;

    void assign(QString &field, const QString &value);
    czk::ListenDetailEdit payload(const QString &title, const QString &description) const;

    ScreenServices m_services;
    qint64 m_channelId = 0;
    qint64 m_multimediaId = 0;
    // The collection entry that holds the entry: a save sends it back, so an edit never takes the
    // entry out of its collection (the service reads `parent_id` as where the entry belongs).
    qint64 m_parentId = 0;
    QString m_title;
    QString m_description;
    QString m_country;
    QString m_language;
    QString m_releaseDate;
    QSet<qint64> m_selectedTypeIds;
    QList<PersonEntry> m_people;
    QMap<qint64, QString> m_ratings;
    QString m_version;
    QString m_timbre;
    QString m_track;
    QString m_scene;
    std::optional<QString> m_coverPickCode;
    std::optional<QUrl> m_coverThumbURL;
    QList<czk::ListenType> m_allTypes;
    QList<czk::ListenRelatedCategory> m_categories;
    bool m_isSaving = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_validationMessage;
    quint64 m_optionsGeneration = 0;
    platform::CancelToken m_lifetime;
    Form m_initial;
};

} // namespace quorvel
