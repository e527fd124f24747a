#pragma once

#include "CoreZarnKit/clouddownload/CloudTask.h"
#include "CoreZarnKit/files/FileItem.h"
#include "Quorvel/features/clouddownload/CloudPrompts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace quorvel {

class CloudDownloadViewModel;

// Adding tasks: links (one, or many with their per-link results and, past a threshold, the
// progress), torrents (a file of the computer or of the drive, parsed by the service, then the
// files chosen), the prompts a refused add raises, and the links handed over from outside that
// prefill the add sheet. The model publishes it (addStateChanged, upsellChanged,
// autoAddPrefillChanged). Main thread.
class CloudTaskAdding {
public:
    explicit CloudTaskAdding(CloudDownloadViewModel &model);

    // The links of a text: its lines trimmed, blank ones dropped, in order, duplicates kept.
    static QStringList linksIn(const QString &text);
    QCoro::Task<std::optional<QString>> addTasks(QString text);
    QCoro::Task<void> importTorrent(QUrl url);
    void prepareTorrentTask(const czk::FileItem &torrent);
    QCoro::Task<void> submitBtTask(BtSelectState state, QList<qint64> fileIndices, std::optional<QString> folderName);
    QCoro::Task<void> prepareForAdding();
    bool applyUpsell(qint64 code);
    void reportAddProgress(qint64 done, qint64 total);
    void refreshAfterAdd();

    const std::optional<QList<czk::CloudTaskAddResult>> &addResults() const { return m_addResults; }
    void clearAddResults();
    const std::optional<CloudAddProgress> &addProgress() const { return m_addProgress; }
    const std::optional<BtSelectState> &btSelect() const { return m_btSelect; }
    void clearBtSelect();
    bool isParsingTorrent() const { return m_isParsingTorrent; }
    const std::optional<CloudUpsellPrompt> &upsell() const { return m_upsell; }
    void clearUpsell();

    const std::optional<QString> &autoAddPrefill() const { return m_autoAddPrefill; }
    void setAutoAddPrefill(std::optional<QString> text);
    void appendAutoAddPrefill(const QString &text);

private:
    void setAddProgress(std::optional<CloudAddProgress> progress);
    void setParsingTorrent(bool parsing);
    void setBtSelect(std::optional<BtSelectState> state);
    QCoro::Task<void> parseDriveTorrent(czk::FileItem torrent);
    std::optional<QString> addFailure(const std::exception_ptr &error);

    CloudDownloadViewModel &m_model;
    std::optional<CloudUpsellPrompt> m_upsell;
    std::optional<QList<czk::CloudTaskAddResult>> m_addResults;
    std::optional<CloudAddProgress> m_addProgress;
    std::optional<BtSelectState> m_btSelect;
    bool m_isParsingTorrent = false;
    std::optional<QString> m_autoAddPrefill;
};

} // namespace quorvel
