/*
 * Each setter and resume call appends one line of text to a string list that the test owns and
 * both engines hold by reference, so that list must outlive them. Given the same list, calls to
 * either engine land in it in call order. The two task getters hand back public lists the test
 * fills beforehand and add no entry.
 */
#pragma once

// Download and upload engines that record every call the transfer infrastructure makes, in
// one shared list, so tests see the order across both engines.
#include "CoreZarnKit/download/DownloadEngineInterface.h"
#include "CoreZarnKit/upload/UploadEngineInterface.h"

#include <QStringList>

namespace transfertest {

class RecordingDownloadEngine : public czk::DownloadEngineInterface {
public:
    explicit RecordingDownloadEngine(QStringList &calls) : m_calls(calls) {}
    QList<czk::DownloadTaskState> taskList;

    QList<czk::DownloadTaskState> tasks() const override { return taskList; }
    // The bool is formatted as a number, so switching the check on records download.integrity=1.
    void setIntegrityCheckEnabled(bool on) override { m_calls << QStringLiteral("download.integrity=%1").arg(on); }
    void setSpeedLimitBytesPerSec(qint64 limit) override { m_calls << QStringLiteral("download.limit=%1").arg(limit); }
    void setMaxConcurrent(qint64 count) override { m_calls << QStringLiteral("download.concurrent=%1").arg(count); }
    // Ids a and b give download.resume=[a,b]; an empty list still records download.resume=[].
    void resume(const QStringList &ids) override { m_calls << QStringLiteral("download.resume=[%1]").arg(ids.join(u',')); }

private:
    QStringList &m_calls;
};

class RecordingUploadEngine : public czk::UploadEngineInterface {
public:
    explicit RecordingUploadEngine(QStringList &calls) : m_calls(calls) {}
    QList<TaskSummary> summaries;

    QList<TaskSummary> taskSummaries() const override { return summaries; }
    void setSpeedLimitBytesPerSec(qint64 limit) override { m_calls << QStringLiteral("upload.limit=%1").arg(limit); }
    void setMaxConcurrent(qint64 count) override { m_calls << QStringLiteral("upload.concurrent=%1").arg(count); }
    void resume(const QStringList &ids) override { m_calls << QStringLiteral("upload.resume=[%1]").arg(ids.join(u',')); }

private:
    QStringList &m_calls;
};

} // namespace transfertest
