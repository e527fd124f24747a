#pragma once

#include "Quorvel/features/medialibrary/MediaFilterModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"
#include "Quorvel/features/watch/WatchItemRows.h"

#include <QtQml/qqml.h>

namespace quorvel {

// One browse tab of the video library (by type, by person, by date) over the shared browse
// model. The home's tab makes one and drops it with the tab. Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchFilterViewModel : public quorvel::MediaFilterModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video library's browse tab")
    Q_PROPERTY(quorvel::WatchItemRows *rows READ rows CONSTANT FINAL)
public:
    using Source = MediaFilterSourceOf<czk::WatchLibrary>;

    WatchFilterViewModel(ScreenServices services, Kind kind, QObject *parent = nullptr);

    const QList<czk::WatchItem> &results() const { return static_cast<Source &>(source()).results; }
    WatchItemRows *rows() const { return m_rows; }

protected:
    void entriesChanged() override { m_rows->setItems(results()); }

private:
    WatchItemRows *m_rows;
};

} // namespace quorvel
