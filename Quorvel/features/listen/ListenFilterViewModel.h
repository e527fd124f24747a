#pragma once

#include "Quorvel/features/listen/ListenItemRows.h"
#include "Quorvel/features/medialibrary/MediaFilterModel.h"
#include "Quorvel/foundation/ui/ScreenServices.h"

#include <QtQml/qqml.h>

namespace quorvel {

// One browse page of the audio library (by style, by person, by release year) over the shared
// browse model; its entries as rows. The home makes one per browse page. Main thread.
// The base is named in full so that the QML tools find its properties.
class ListenFilterViewModel : public quorvel::MediaFilterModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Listen home")
    Q_PROPERTY(quorvel::ListenItemRows *rows READ rows CONSTANT FINAL)
public:
    using Source = MediaFilterSourceOf<czk::ListenLibrary>;

    ListenFilterViewModel(ScreenServices services, Kind kind, QObject *parent = nullptr);

    ListenItemRows *rows() const { return m_rows; }
    const QList<czk::ListenItem> &results() const { return static_cast<Source &>(source()).results; }

protected:
    void entriesChanged() override { m_rows->setItems(results()); }

private:
    ListenItemRows *m_rows;
};

} // namespace quorvel
