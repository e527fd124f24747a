#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace quorvel {

// The video player's model, as far as the quit sequence needs it: the one that is open and
// its report of the play position to the play-history service. The player itself comes with
// its own screens; tests stand in for it by implementing reportPlayHistory. Main thread.
class VideoPlayerModel : public QObject {
    Q_OBJECT
public:
    // The open model, or none. Set when a model is made; cleared when it goes, unless another
    // one has taken its place meanwhile.
    static VideoPlayerModel *current();

    explicit VideoPlayerModel(QObject *parent = nullptr);
    ~VideoPlayerModel() override;

    // Reports the current play position; failures are logged here and not passed on.
    virtual QCoro::Task<void> reportPlayHistory() = 0;
};

} // namespace quorvel
