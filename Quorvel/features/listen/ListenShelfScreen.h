#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/listen/ListenDetailViewModel.h"
#include "Quorvel/features/listen/ListenFilterViewModel.h"
#include "Quorvel/features/listen/ListenFullListViewModel.h"
#include "Quorvel/features/listen/ListenSearchViewModel.h"
#include "Quorvel/features/listen/ListenShelfViewModel.h"
#include "Quorvel/features/medialibrary/MediaShelfLayout.h"
#include "Quorvel/features/medialibrary/MediaShelfScreen.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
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

    // A recent entry plays with the recent shelf's playable files as its list.
    void cardTapped(const QString &sectionRaw, int index) override;
    // Plays a recent entry with the full list's playable files (a detail page for one without a
    // playable file), opens the others.
    void activateInFullList(int index) override;

    // ---- screens
    void openDetail(const czk::ListenItem &item, czk::ListenSection section) { openDetailOf(item, czk::toRaw(section)); }
    // After a playlist was made: its detail page opens at once.
    Q_INVOKABLE void playlistCreated(qint64 multimediaId) { openCreated(multimediaId); }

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
