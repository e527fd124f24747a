#pragma once

#include "Quorvel/medialibrary/MediaFilterModel.h"

#include <QtQml/qqml.h>

namespace quorvel {

// One browse tab of the video library (by type, by person, by date) over the shared browse
// model. The home's tab makes one and drops it with the tab. Main thread.
// The base is named in full so that the QML tools find its properties.
class WatchFilterViewModel : public quorvel::MediaFilterModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the video library's browse tab")
public:
    using Source = MediaFilterSourceOf<czk::WatchLibrary>;

    WatchFilterViewModel(AppEnvironment &env, Kind kind, QObject *parent = nullptr);

    const QList<czk::WatchItem> &results() const { return static_cast<Source &>(source()).results; }

signals:
    void itemsChanged();

protected:
    void entriesChanged() override { emit itemsChanged(); }
};

} // namespace quorvel
