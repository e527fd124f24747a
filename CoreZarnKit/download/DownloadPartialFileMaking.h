#pragma once

#include "CoreZarnKit/download/DownloadActiveAddress.h"
#include "CoreZarnKit/download/DownloadSegment.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace czk {

class DownloadTaskBook;

// Makes a task's partial file before its first transfer: the task takes the first free name of
// its destination's series, its record names it in the store, then the file is made exclusively
// (a file that appeared at the name meanwhile moves it on to the next one). Only then does the
// transfer that waited for it launch, when the task still runs. Main thread.
class DownloadPartialFileMaking : public QObject {
public:
    using Launch = std::function<void(const QString &id, const DownloadActiveAddress &active, qint64 size,
                                      QList<DownloadSegment> segments)>;

    DownloadPartialFileMaking(DownloadTaskBook &book, Launch launch, QObject *parent = nullptr);

    // One making a task at a time: a start that comes meanwhile replaces what the earlier one
    // planned, and that is launched once the file is made.
    void make(const QString &id, const DownloadActiveAddress &active, qint64 size, QList<DownloadSegment> segments);
    bool isMaking(const QString &id) const { return m_waits.contains(id); }

    // What stands at the partial file name the task's record holds is not its own (a link, a
    // second name of another file, a pipe, a folder, DownloadPartialFiles::Standing): it is
    // left as it is, the record lets the name and its bytes go, and the task starts over from
    // nothing in a file of its own, under the next free name of its series. True when so.
    bool leaveIfNotOwn(const QString &id);
    // The same found as a running task's answer was taken (its transfers stopped): it waits for
    // its start again.
    void startOver(const QString &id);

private:
    struct PlannedLaunch {
        DownloadActiveAddress active;
        qint64 size = 0;
        QList<DownloadSegment> segments;
    };

    static QCoro::Task<void> run(QPointer<DownloadPartialFileMaking> self, QString id);
    void leave(const QString &id);

    DownloadTaskBook &m_book;
    Launch m_launch;
    QHash<QString, PlannedLaunch> m_waits;
};

} // namespace czk
