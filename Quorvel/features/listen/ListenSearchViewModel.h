#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/listen/ListenItemRows.h"
#include "Quorvel/features/medialibrary/MediaSearchModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The audio library's entries that match one keyword (see MediaSearchModel).
// The base is named in full so that the QML tools find its properties.
class ListenSearchViewModel : public quorvel::MediaSearchModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
public:
    ListenSearchViewModel(ScreenServices services, QString keyword, QObject *parent = nullptr)
        : MediaSearchModel(services, std::move(keyword), parent), m_rows(new ListenItemRows(this))
    {
    }

    ListenItemRows *rows() const { return m_rows; }
    MediaItemRows *itemRows() const override { return m_rows; }
    const QList<czk::ListenItem> &results() const { return m_results; }

protected:
    qsizetype resultCount() const override { return m_results.size(); }
    QCoro::Task<PageApplier> fetchPage(qint64 offset, platform::CancelToken token) override
    {
        return fetchLibraryPage<czk::ListenLibrary>(offset, m_results, m_rows, std::move(token));
    }

private:
    ListenItemRows *m_rows;
    QList<czk::ListenItem> m_results;
};

} // namespace quorvel
