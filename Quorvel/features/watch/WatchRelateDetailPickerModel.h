#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/medialibrary/MediaRelateDetailPickerModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchItemRows.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The video library's picker of entries to relate to an open one (see
// MediaRelateDetailPickerModel). The base is named in full so that the QML tools find its
// properties.
class WatchRelateDetailPickerModel : public quorvel::MediaRelateDetailPickerModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Watch detail page")
public:
    WatchRelateDetailPickerModel(ScreenServices services, qint64 excludeId, QObject *parent = nullptr)
        : MediaRelateDetailPickerModel(services, excludeId, parent), m_rows(new WatchItemRows(this))
    {
    }

    QString library() const override { return QStringLiteral("watch"); }
    MediaItemRows *itemRows() const override { return m_rows; }
    WatchItemRows *rows() const { return m_rows; }
    const QList<czk::WatchItem> &results() const { return m_results; }

protected:
    QCoro::Task<PageWriter> fetchPage(QString keyword, qint64 offset, platform::CancelToken token) override
    {
        return fetchLibraryPage<czk::WatchLibrary>(std::move(keyword), offset, m_results, m_rows, std::move(token));
    }

private:
    WatchItemRows *m_rows;
    QList<czk::WatchItem> m_results;
};

} // namespace quorvel
