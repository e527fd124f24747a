#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

namespace quorvel {

// The audio player's model, as far as the quit sequence and the file lists need it: the one
// that is open, its report of the play position to the play-history service, and the tracks
// it was opened with. The player itself comes with its own screens; tests stand in for the
// report by overriding reportPlayHistory. Main thread.
class AudioPlayerModel : public QObject {
    Q_OBJECT
public:
    // The open model, or none. Set when a model is made; cleared when it goes, unless another
    // one has taken its place meanwhile.
    static AudioPlayerModel *current();

    explicit AudioPlayerModel(QObject *parent = nullptr);
    // A player of the tracks starting at `index`.
    AudioPlayerModel(QList<czk::FileItem> tracks, qsizetype index, QObject *parent = nullptr);
    ~AudioPlayerModel() override;

    // Reports the current play position; failures are logged here and not passed on. Nothing
    // is reported before anything played.
    virtual QCoro::Task<void> reportPlayHistory();
    virtual void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }

    const QList<czk::FileItem> &tracks() const { return m_tracks; }
    qsizetype index() const { return m_index; }

private:
    QList<czk::FileItem> m_tracks;
    qsizetype m_index = 0;
    bool m_stopped = false;
};

} // namespace quorvel
