#pragma once

#include <QString>

#include <optional>

namespace czk {

// The rolling JSON-lines log of transfer failures in the logs folder. Here only its place and
// limits are kept; the records, their writing and rolling come with the transfer
// infrastructure, behind this constructor.
class TransferFailureLogger {
public:
    TransferFailureLogger(QString directory, QString appVersion, std::optional<QString> buildVersion,
                          std::optional<QString> sourceRevision, qint64 maxBytes, qint64 maxRolled);

    const QString &directory() const { return m_directory; }
    const QString &appVersion() const { return m_appVersion; }
    qint64 maxBytes() const { return m_maxBytes; }
    qint64 maxRolled() const { return m_maxRolled; }

private:
    QString m_directory;
    QString m_appVersion;
    std::optional<QString> m_buildVersion;
    std::optional<QString> m_sourceRevision;
    qint64 m_maxBytes;
    qint64 m_maxRolled;
};

} // namespace czk
