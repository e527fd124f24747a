#pragma once

#include "CoreZarnKit/fileops/DuplicateFile.h"
#include "CoreZarnKit/fileops/FileProperties.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/foundation/components/filelist/FileThumbIcon.h"
#include "Quorvel/features/files/details/duplicates/DuplicateFilesSheetModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimeZone>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace quorvel {

class FilesViewModel;
class DuplicateFilesSheetModel;

// The properties of one cloud entry (`FilePropertiesContent`), in the properties sheet and,
// compact, in the detail sidebar: what the entry carries until the service's properties arrive
// (or for good when they never do), then theirs; the changes of its rating, play length and
// cover display through the pane; the SHA-1 line, its copy and the lookup of the entry's
// copies. One model per shown entry: a new entry gets a new model. Main thread.
class FilePropertiesModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the sheet or the sidebar that shows it")
    Q_PROPERTY(QString name READ name NOTIFY infoChanged FINAL)
    Q_PROPERTY(bool isFolder READ isFolder CONSTANT FINAL)
    // The entry's picture at 40 points, with its cover.
    Q_PROPERTY(quorvel::FileThumb thumb READ thumb CONSTANT FINAL)
    Q_PROPERTY(QString typeText READ typeText NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString sha1 READ sha1 NOTIFY infoChanged FINAL)
    // "|" SHA1 显示 | 复制: files with a SHA-1 only.
    Q_PROPERTY(bool showsSha1Controls READ showsSha1Controls NOTIFY infoChanged FINAL)
    Q_PROPERTY(bool showSha1 READ showSha1 NOTIFY sha1StateChanged FINAL)
    Q_PROPERTY(bool sha1Copied READ sha1Copied NOTIFY sha1StateChanged FINAL)
    // The location as links ({id, name, help} per step) while there are steps and a place to
    // open them; else `locationText`.
    Q_PROPERTY(QVariantList locationSteps READ locationSteps NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString locationText READ locationText NOTIFY infoChanged FINAL)
    Q_PROPERTY(bool showsContents READ showsContents NOTIFY infoChanged FINAL)
    Q_PROPERTY(QString countsText READ countsText NOTIFY textsChanged FINAL)
    Q_PROPERTY(bool showDuration READ showDuration NOTIFY durationChanged FINAL)
    // "视频：" and the play length, or empty while it is hidden or 0.
    Q_PROPERTY(QString durationText READ durationText NOTIFY durationChanged FINAL)
    Q_PROPERTY(int score READ score NOTIFY scoreChanged FINAL)
    // {label, value} per time row, labels as text keys.
    Q_PROPERTY(QVariantList timeRows READ timeRows NOTIFY textsChanged FINAL)
    // {id, name, color} per label.
    Q_PROPERTY(QVariantList labels READ labels NOTIFY infoChanged FINAL)
    // The cover capsule and switch: folders and video or audio files.
    Q_PROPERTY(bool showsCoverActions READ showsCoverActions CONSTANT FINAL)
    Q_PROPERTY(bool showsCoverSwitch READ showsCoverSwitch CONSTANT FINAL)
    Q_PROPERTY(QString coverTitle READ coverTitle CONSTANT FINAL)
    Q_PROPERTY(bool coverShown READ coverShown NOTIFY coverShownChanged FINAL)
    Q_PROPERTY(bool hasRename READ hasRename CONSTANT FINAL)
    Q_PROPERTY(bool hasEditTags READ hasEditTags CONSTANT FINAL)
    Q_PROPERTY(bool hasEditCover READ hasEditCover CONSTANT FINAL)
    Q_PROPERTY(bool isLookingUpDuplicates READ isLookingUpDuplicates NOTIFY duplicateLookupChanged FINAL)
    Q_PROPERTY(bool showsDuplicates READ showsDuplicates NOTIFY duplicateLookupChanged FINAL)
    // The duplicates sheet of the last lookup; none while it is closed.
    Q_PROPERTY(quorvel::DuplicateFilesSheetModel *duplicates READ duplicates NOTIFY duplicateLookupChanged FINAL)
    Q_PROPERTY(bool hasDuplicateLookupError READ hasDuplicateLookupError NOTIFY duplicateLookupChanged FINAL)
    Q_PROPERTY(QString duplicateLookupError READ duplicateLookupErrorText NOTIFY duplicateLookupChanged FINAL)

public:
    // The caller's actions; an absent one hides its button or link. Every one that leaves the
    // content runs `dismiss` first.
    struct Actions {
        std::function<void()> rename;
        std::function<void()> editTags;
        std::function<void()> editCover;
        std::function<void(const QString &folderId)> openLocation;
        std::function<void()> dismiss;
    };
    struct DuplicateLookup {
        QUuid id;
        QList<czk::DuplicateFile> files;
    };

    FilePropertiesModel(FilesViewModel *pane, czk::FileItem item, Actions actions, QObject *parent = nullptr);
    ~FilePropertiesModel() override;

    // The zone the times are shown in (the system's unless a test names another).
    void setTimeZone(const QTimeZone &zone);

    const czk::FileItem &item() const { return m_item; }
    FilesViewModel *pane() const;
    const std::optional<czk::FileProperties> &info() const { return m_info; }
    QString name() const;
    bool isFolder() const { return m_item.isFolder; }
    FileThumb thumb() const;
    QString typeText() const;
    QString sizeText() const;
    QString sha1() const;
    bool showsSha1Controls() const;
    bool showSha1() const { return m_showSha1; }
    bool sha1Copied() const { return m_sha1Copied; }
    QVariantList locationSteps() const;
    QString locationText() const;
    bool showsContents() const { return m_item.isFolder && m_info.has_value(); }
    QString countsText() const;
    bool showDuration() const { return m_showDuration; }
    qint64 durationSeconds() const { return m_durationSeconds; }
    QString durationText() const;
    int score() const { return int(m_score); }
    QVariantList timeRows() const;
    QVariantList labels() const;
    bool showsCoverActions() const;
    bool showsCoverSwitch() const;
    QString coverTitle() const;
    bool coverShown() const { return m_coverShown; }
    bool hasRename() const { return bool(m_actions.rename); }
    bool hasEditTags() const { return bool(m_actions.editTags); }
    bool hasEditCover() const { return bool(m_actions.editCover); }
    bool isLookingUpDuplicates() const { return m_isLookingUpDuplicates; }
    const std::optional<DuplicateLookup> &duplicateLookup() const { return m_duplicateLookup; }
    bool showsDuplicates() const { return m_duplicateLookup.has_value(); }
    DuplicateFilesSheetModel *duplicates() const { return m_duplicates; }
    bool hasDuplicateLookupError() const { return m_duplicateLookupError.has_value(); }
    QString duplicateLookupErrorText() const { return m_duplicateLookupError.value_or(QString()); }

    // Reads the properties (started by the view when it shows; again on every showing).
    Q_INVOKABLE void load();
    QCoro::Task<void> loading();

    Q_INVOKABLE void toggleSha1();
    // Exactly the SHA-1, alone, onto the clipboard; the button reads "已复制" from then on.
    Q_INVOKABLE void copySha1();
    // The stars: shown at once, sent through the pane.
    Q_INVOKABLE void rate(int score);
    // The folder's play length: flipped at once; switched on, the length is read again.
    Q_INVOKABLE void togglePlayLength();
    Q_INVOKABLE void setCoverShown(bool shown);
    // One lookup at a time; its answer opens the duplicates (an empty one too).
    Q_INVOKABLE void lookUpDuplicates();
    Q_INVOKABLE void closeDuplicates();
    Q_INVOKABLE void closeDuplicateLookupError();
    // A duplicate's folder: the duplicates close, then the content, then the folder opens.
    Q_INVOKABLE void openDuplicateLocation(const QString &folderId);
    // The leaving actions.
    Q_INVOKABLE void openLocationStep(int index);
    Q_INVOKABLE void rename();
    Q_INVOKABLE void editTags();
    Q_INVOKABLE void editCover();

signals:
    void infoChanged();
    void textsChanged();
    void sha1StateChanged();
    void durationChanged();
    void scoreChanged();
    void coverShownChanged();
    void duplicateLookupChanged();

private:
    QCoro::Task<void> readFolderPlayDuration();
    QCoro::Task<void> runDuplicateLookup();
    void leave(const std::function<void()> &action);
    void setScoreValue(qint64 score);
    void setDuration(bool shown, qint64 seconds);

    QPointer<FilesViewModel> m_pane;
    czk::FileItem m_item;
    Actions m_actions;
    QTimeZone m_zone;
    std::optional<czk::FileProperties> m_info;
    qint64 m_score = 0;
    bool m_sha1Copied = false;
    bool m_showSha1 = false;
    bool m_isLookingUpDuplicates = false;
    std::optional<DuplicateLookup> m_duplicateLookup;
    std::optional<QString> m_duplicateLookupError;
    QPointer<DuplicateFilesSheetModel> m_duplicates;
    bool m_coverShown = true;
    bool m_showDuration = false;
    qint64 m_durationSeconds = 0;
    // Ends the load when the content goes or loads again.
    quint64 m_loadGeneration = 0;
};

} // namespace quorvel
