#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/medialibrary/MediaSearchModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchItemRows.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The video library's entries that match one keyword (see MediaSearchModel).
// The base is named in full so that the QML tools find its properties.
class WatchSearchViewModel : public quorvel::MediaSearchModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Watch home")
public:
    WatchSearchViewModel(ScreenServices services, QString keyword, QObject *parent = nullptr)
        : MediaSearchModel(services, std::move(keyword), parent), m_rows(new WatchItemRows(this))
    {
    }

    WatchItemRows *rows() const { return m_rows; }
    MediaItemRows *itemRows() const override { return m_rows; }
    const QList<czk::WatchItem> &results() const { return m_results; }

protected:
    qsizetype resultCount() const override { return m_results.size(); }
    QCoro::Task<PageApplier> fetchPage(qint64 offset, platform::CancelToken token) override
    {
        return fetchLibraryPage<czk::WatchLibrary>(offset, m_results, m_rows, std::move(token));
    }

private:
    WatchItemRows *m_rows;
    QList<czk::WatchItem> m_results;
};

} // namespace quorvel
