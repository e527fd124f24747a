#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace czk::clouddownload {

// What an answer of the offline download API says of itself: whether the call succeeded,
// else its code and the message it carried (a present message counts even when empty).
struct AnswerVerdict {
    bool succeeded = false;
    qint64 code = 0;
    std::optional<QString> message;
    bool operator==(const AnswerVerdict &) const = default;
};

// An answer's verdict and what it holds (meaningful only when it succeeded).
template<typename T>
struct Answer {
    AnswerVerdict verdict;
    T value;
};

// The readers of each call's answer. Plain JSON: the keys each record lists must have their
// JSON type (a required key must be there), other keys are ignored, and only the lenient
// scalars forgive a value. A body that does not read throws JsonDecodingError or a JSON
// library error; one bad task or result fails the whole answer. Pure; any thread.

// The task list; succeeds without "state". A page missing from the answer is `requestedPage`.
Answer<CloudTaskPage> decodeTaskList(const QByteArray &body, qint64 requestedPage);
Answer<CloudTaskCounts> decodeTaskCounts(const QByteArray &body);
// A single link: the code is "errcode" when it is present and not 0, else "errno".
Answer<CloudTaskAdded> decodeAddTask(const QByteArray &body);
// A batch of links: an entry without "url" takes the link sent at its position, if any.
Answer<QList<CloudTaskAddResult>> decodeAddTaskBatch(const QByteArray &body, const QStringList &sentURLs);
Answer<TorrentInfo> decodeTorrent(const QByteArray &body);
Answer<CloudTaskAdded> decodeAddBTTask(const QByteArray &body);
// Pause, resume, restart, delete and clear.
AnswerVerdict decodeAction(const QByteArray &body);
// Save folders: entries without a folder id are left out; codes in "errno", texts in "error".
Answer<QList<CloudSavePath>> decodeSavePaths(const QByteArray &body);
AnswerVerdict decodeSetSavePath(const QByteArray &body);
// The quota answer has no state: missing keys read as 0, packages in the numeric order of
// their member names (a name that is no 64-bit decimal integer counts as 0).
CloudQuotaInfo decodeQuota(const QByteArray &body);

} // namespace czk::clouddownload
