#pragma once

#include "Quorvel/features/files/model/FilesPaneHost.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace czk {
class FileService;
} // namespace czk

namespace quorvel {

// The pane's hidden mode: whether hidden files are shown, the screen's request for the password,
// and switching the mode on the service with the password or off again. Main thread. Without a
// file service (a detached pane) it publishes but switches nothing.
class FilesHiddenMode : public QObject {
    Q_OBJECT

public:
    // Runs a change through the pane's file service (its changeFiles): true when it succeeded
    // and the pane is still there; a failure is shown after the prefix.
    using Change = std::function<QCoro::Task<bool>(std::function<QCoro::Task<void>(czk::FileService &)>,
                                                   std::optional<QString>)>;

    // `relist` drops the pane's cached listings and lists the shown folder again.
    FilesHiddenMode(FilesPaneHost &host, std::shared_ptr<czk::FileService> service, Change change,
                    std::function<QCoro::Task<void>()> relist, QObject *parent = nullptr);

    // 1 while hidden files are shown.
    int show() const { return m_show; }
    void setShow(int show);
    // Set to true, the file list screen asks for the password.
    bool needEnterPassword() const { return m_needEnterPassword; }
    void setNeedEnterPassword(bool need);
    // Why the last password was refused, if it was.
    const std::optional<QString> &lastVerifyError() const { return m_lastVerifyError; }

    // Switches the mode on with the password (trimmed of blanks): true when the service took it.
    QCoro::Task<bool> enter(QString password);
    QCoro::Task<void> exit();
    // The safe key's digest: MD5 of the UTF-8 bytes, 32 lower-case hexadecimal digits.
    static QString safeKeyDigest(const QString &key);

signals:
    void showChanged();
    void needEnterPasswordChanged();
    void lastVerifyErrorChanged();

private:
    void setLastVerifyError(std::optional<QString> error);

    FilesPaneHost &m_host;
    std::shared_ptr<czk::FileService> m_service;
    Change m_change;
    std::function<QCoro::Task<void>()> m_relist;
    int m_show = 0;
    bool m_needEnterPassword = false;
    std::optional<QString> m_lastVerifyError;
};

} // namespace quorvel
