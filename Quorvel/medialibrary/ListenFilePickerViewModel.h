#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/FileSort.h"
#include "CoreZarnKit/files/PathNode.h"
#include "Quorvel/components/PickerRowModel.h"
#include "Quorvel/components/PickerSearch.h"
#include "Quorvel/components/PickerSearch.h"
#include "Quorvel/ui/ScreenServices.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace czk {
class FileService;
}

namespace quorvel {

// The cloud-file picker's model: one folder of the drive at a time (its folders, to walk on, and
// its files of the mode's kind) and a search over the whole drive keeping the same. It hands
// nothing back itself; the picker's view does. The audio library adds audio files with it, the
// video library video files (WatchFilePickerView), their sheets pick a cover image, the video
// player a subtitle file. Only the newest listing is
// shown (a folder left before its answer came never replaces the one shown), and a keystroke
// restarts the search's pause. Main thread.
class ListenFilePickerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the picker's opener")
    Q_PROPERTY(QString mode READ modeRaw CONSTANT FINAL)
    Q_PROPERTY(bool multiple READ multiple CONSTANT FINAL)
    // "音频", "视频", "图片" or "字幕", in the interface language.
    Q_PROPERTY(QString kindLabel READ kindLabel NOTIFY languageChanged FINAL)
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool loadingMoreSearch READ loadingMoreSearch NOTIFY searchChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY entriesChanged FINAL)
    // The rows shown: the hits while the field holds any text (blanks too), else the folder's.
    Q_PROPERTY(quorvel::PickerRowModel *rows READ rows CONSTANT FINAL)
    // {id, name} of the path's steps below the root.
    Q_PROPERTY(QVariantList crumbs READ crumbs NOTIFY entriesChanged FINAL)
    Q_PROPERTY(int sortIndex READ sortIndex WRITE setSortIndex NOTIFY sortChanged FINAL)
    Q_PROPERTY(bool isCustomSort READ isCustomSort NOTIFY sortChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorText NOTIFY errorMessageChanged FINAL)
public:
    // Several audio files, one image, one subtitle file, several video files.
    enum class Mode { audioMulti, imageSingle, subtitleSingle, videoMulti };
    enum class SortKey { nameAsc, dateNew, sizeBig, nameDesc, dateOld, sizeSmall };
    // At most this many entries of one folder are listed (folders first).
    static constexpr qint64 kListingLimit = 1000;

    ListenFilePickerViewModel(ScreenServices services, Mode mode, QObject *parent = nullptr);
    ~ListenFilePickerViewModel() override;

    Mode mode() const { return m_mode; }
    QString modeRaw() const;
    bool multiple() const { return m_mode == Mode::audioMulti || m_mode == Mode::videoMulti; }
    QString kindLabel() const;
    // Folders always; files of the mode's kind (audio, video or image by preview kind, subtitles
    // by extension).
    bool accepts(const czk::FileItem &item) const;

    const QList<czk::FileItem> &entries() const { return m_listing.entries; }
    const QList<czk::PathNode> &path() const { return m_listing.path; }
    const QString &currentId() const { return m_currentId; }
    bool isLoading() const { return m_listing.isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    QString errorText() const { return m_errorMessage.value_or(QString()); }
    Q_INVOKABLE void clearError();

    SortKey sort() const { return m_sort; }
    // Every choice reloads, the same key too.
    void setSort(SortKey sort);
    int sortIndex() const { return int(m_sort); }
    void setSortIndex(int index);
    bool isCustomSort() const { return m_sort != SortKey::dateNew; }
    static czk::FileSort fileSort(SortKey key);

    PickerSearch &searchBox() { return m_searchBox; }
    const QString &search() const { return m_searchBox.text(); }
    void setSearch(const QString &text) { m_searchBox.setText(text); }
    bool isSearchActive() const { return m_searchBox.hasText(); }
    bool searching() const { return m_searchBox.searching(); }
    bool loadingMoreSearch() const { return m_searchBox.loadingMore(); }
    const QList<czk::FileItem> &searchResults() const { return m_searchBox.results(); }
    // What the list shows now.
    const QList<czk::FileItem> &shownItems() const;

    // Lists a folder (the root is "0") and shows it once its answer comes.
    Q_INVOKABLE void open(const QString &folderId);
    QCoro::Task<void> load(QString folderId);
    // The search again when one is shown, else the folder again.
    void reload();
    // A row or cell came into view: one of the last eight hits pages the search on.
    Q_INVOKABLE void rowDidAppear(const QString &id) { m_searchBox.rowDidAppear(id); }

    PickerRowModel *rows() { return &m_rows; }
    QVariantList crumbs() const;
    // The name with every occurrence of the trimmed search text (case and diacritics aside) in
    // bold `highlight`, as styled text.
    Q_INVOKABLE QString nameHtml(const QString &name, const QColor &highlight) const;
    // The file's size as the picker writes it ("31.5 MB").
    Q_INVOKABLE QString sizeText(const QString &id) const;

signals:
    void languageChanged();
    void searchChanged();
    void entriesChanged();
    void rowsChanged();
    void sortChanged();
    void errorMessageChanged();

private:
    ScreenServices m_services;
    Mode m_mode;
    std::unique_ptr<czk::FileService> m_fileService;
    PickerSearch m_searchBox;
    PickerListing m_listing;
    std::optional<QString> m_errorMessage;
    SortKey m_sort = SortKey::dateNew;
    QString m_currentId = QStringLiteral("0");
    PickerRowModel m_rows{34, 84, this};
};

} // namespace quorvel
