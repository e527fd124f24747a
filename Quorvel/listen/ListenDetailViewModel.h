#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryService.h"
#include "Quorvel/medialibrary/MediaDetailChildren.h"
#include "Quorvel/medialibrary/MediaDetailModel.h"
#include "Quorvel/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The model of one detail page of the audio library: the shared detail model with the entry's
// child entries, its description trimmed, and its files played in the audio player with all of
// them as the playlist. Main thread.
// The base is named in full so that the QML tools find its properties.
class ListenDetailViewModel : public quorvel::MediaDetailModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
public:
    ListenDetailViewModel(ScreenServices services, qint64 multimediaId, QString initialTitle, QUrl initialCoverURL,
                          bool isCollection, QObject *parent = nullptr);

    const QList<czk::ListenItem> &children() const { return m_children.items; }
    int childCount() const override { return m_children.count(); }
    QVariantList childRows() const override { return m_children.rows(); }

    void play(const czk::ListenFile &file) override;

    // The audio page's names of the shared actions.
    void applySort(czk::ListenFileSort sort, bool ascending) { setSort(sort, ascending); }
    QCoro::Task<void> removeFile(czk::ListenFile file) { return unrelateFile(std::move(file)); }
    QCoro::Task<void> toggleShowCover() { return toggleCoverDisplay(); }
    QCoro::Task<void> toggleCollection() { return toggleCollected(); }

protected:
    QCoro::Task<ChildrenWriter> fetchChildren(platform::CancelToken token) override
    {
        return fetchLibraryChildren<czk::ListenLibrary>(m_children.items, std::move(token));
    }
    std::optional<std::pair<qint64, qint64>> childAt(int index) const override { return m_children.at(index); }
    void dropChild(qint64 id) override { m_children.drop(id); }

private:
    MediaDetailChildren<czk::ListenItem> m_children;
};

} // namespace quorvel
