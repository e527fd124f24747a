#pragma once

#include "CoreZarnKit/medialibrary/MediaLibraryEntries.h"
#include "Quorvel/features/listen/ListenItemRows.h"
#include "Quorvel/features/medialibrary/MediaRelateDetailPickerModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// The audio library's picker of entries to relate to an open one (see
// MediaRelateDetailPickerModel). The base is named in full so that the QML tools find its
// properties.
class ListenRelateDetailPickerModel : public quorvel::MediaRelateDetailPickerModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen detail page")
public:
    ListenRelateDetailPickerModel(ScreenServices services, qint64 excludeId, QObject *parent = nullptr)
        : MediaRelateDetailPickerModel(services, excludeId, parent), m_rows(new ListenItemRows(this))
    {
    }

    QString library() const override { return QStringLiteral("listen"); }
    MediaItemRows *itemRows() const override { return m_rows; }
    ListenItemRows *rows() const { return m_rows; }
    const QList<czk::ListenItem> &results() const { return m_results; }

protected:
    QCoro::Task<PageWriter> fetchPage(QString keyword, qint64 offset, platform::CancelToken token) override
    {
        return fetchLibraryPage<czk::ListenLibrary>(std::move(keyword), offset, m_results, m_rows, std::move(token));
    }

private:
    ListenItemRows *m_rows;
    QList<czk::ListenItem> m_results;
};

} // namespace quorvel
