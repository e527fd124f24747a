#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/listen/ListenDetailViewModel.h"
#include "Quorvel/listen/ListenFilterViewModel.h"
#include "Quorvel/listen/ListenFullListViewModel.h"
#include "Quorvel/listen/ListenSearchViewModel.h"
#include "Quorvel/listen/ListenShelfViewModel.h"
#include "Quorvel/medialibrary/MediaFullListActions.h"
#include "Quorvel/medialibrary/MediaShelfLayout.h"
#include "Quorvel/medialibrary/MediaShelfScreen.h"
#include "Quorvel/ui/ScreenServices.h"
#include "platform/async/CancelToken.h"

#include <QtQml/qqml.h>

#include <functional>
#include <optional>

namespace quorvel {

// The audio library home over the shared home screen: its models and pages, what a card does
// (a recent entry with a file plays with the recent shelf as its list, any other opens its
// page), the detail page's related entries and the create-playlist sheet. Main thread.
// The base is named in full so that the QML tools find its properties.
class ListenShelfScreen : public quorvel::MediaShelfScreen {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quorvel::ListenShelfViewModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(quorvel::ListenDetailViewModel *detailModel READ detailModel NOTIFY screenChanged FINAL)
    Q_PROPERTY(quorvel::ListenFullListViewModel *fullListModel READ fullListModel NOTIFY screenChanged FINAL)
    Q_PROPERTY(quorvel::ListenSearchViewModel *searchModel READ searchModel NOTIFY screenChanged FINAL)
    // The browse page's model while a browse tab shows (a new one after each refresh).
    Q_PROPERTY(quorvel::ListenFilterViewModel *filterModel READ filterModel NOTIFY screenChanged FINAL)
public:
    explicit ListenShelfScreen(QObject *parent = nullptr);

    ListenShelfViewModel *model() const { return static_cast<ListenShelfViewModel *>(shelfModel()); }
    void setModel(ListenShelfViewModel *model) { setShelfModel(model); }
    ListenDetailViewModel *detailModel() const { return static_cast<ListenDetailViewModel *>(detail()); }
    ListenFullListViewModel *fullListModel() const { return static_cast<ListenFullListViewModel *>(fullList()); }
    ListenSearchViewModel *searchModel() const { return static_cast<ListenSearchViewModel *>(search()); }
    ListenFilterViewModel *filterModel() const { return static_cast<ListenFilterViewModel *>(filter()); }

    // The tab of exactly this title.
    static std::optional<Tab> tabFromTitle(const QString &title) { return tabOfTitle(title, kStyleTabTitle); }

    MediaItemRows *rowsFor(const QString &sectionRaw) const override;
    QString totalText(const QString &sectionRaw) const override;
    QString sectionTitle(const QString &sectionRaw) const override;
    void cardTapped(const QString &sectionRaw, int index) override;

    // ---- screens
    void openDetail(const czk::ListenItem &item, czk::ListenSection section) { openDetailOf(item, czk::toRaw(section)); }
    // The open detail page's related entry at that index takes the page's place.
    Q_INVOKABLE void openChildOfDetail(int index);
    Q_INVOKABLE void openSearchResult(int index);
    Q_INVOKABLE void openFilterResult(int index);
    // After a playlist was made: its detail page opens at once.
    Q_INVOKABLE void playlistCreated(qint64 multimediaId) { openCreated(multimediaId); }

    // ---- the full list's entries
    // Plays a recent entry (a detail page for one without a playable file), opens the others.
    Q_INVOKABLE void activateInFullList(int index);
    Q_INVOKABLE void openFromFullList(int index);
    Q_INVOKABLE void removeFromRecent(int index) { MediaFullListActions::deleteRecordAt(fullListModel(), index); }
    Q_INVOKABLE void removeFromCollection(int index)
    {
        MediaFullListActions::cancelCollectionAt(fullListModel(), index);
    }

    // ---- shelf rows
    static int pageBackward(int firstIndex, int perPage) { return shelfPageBackward(firstIndex, perPage); }
    static int pageForward(int firstIndex, int perPage, int count) { return shelfPageForward(firstIndex, perPage, count); }
    static bool overflows(int count, double cardWidth, double rowWidth)
    {
        return shelfRowOverflows(count, cardWidth, rowWidth);
    }
    // The hovered list row after the pointer left `row`: unchanged when another row was entered
    // meanwhile (its enter may come before this leave), else none.
    Q_INVOKABLE static QVariant hoverAfterLeaving(const QVariant &hovered, int row);
    // The card's identity in its row.
    static QString cardID(czk::ListenSection section, const czk::ListenItem &item, qsizetype position);

    // How recent entries are played (the program's audio player unless set).
    std::function<void(const czk::FileItem &, const QList<czk::FileItem> &)> playAudio;

protected:
    QObject *makeDetail(qint64 multimediaId, const QString &title, const QUrl &cover, bool isCollection) override;
    MediaFullListModel *makeFullList(ScreenServices services, const QString &sectionRaw) override;
    MediaSearchModel *makeSearch(ScreenServices services, const QString &keyword) override;
    MediaFilterModel *makeFilter(ScreenServices services, MediaFilterModel::Kind kind) override;
    qsizetype entryCount(const QString &sectionRaw) const override;
    QCoro::Task<void> relateFiles(czk::APIClient &client, QStringList ids, bool oneByOne,
                                  platform::CancelToken token) override;
    void createShownChanged(bool shown) override;

private:
    static inline const QString kStyleTabTitle = QStringLiteral("风格");

    // The create sheet: a created playlist opens its page.
    static QCoro::Task<void> runCreateFlow(QPointer<ListenShelfScreen> self, platform::CancelToken token);
    void play(const czk::FileItem &file, const QList<czk::FileItem> &list);

    // Ends the create sheet when the screen closes it.
    platform::CancelToken m_createFlow;
};

} // namespace quorvel
