#include "CoreZarnKit/transfer/TransferFailureLogger.h"

namespace czk {

TransferFailureLogger::TransferFailureLogger(QString directory, QString appVersion,
                                             std::optional<QString> buildVersion,
                                             std::optional<QString> sourceRevision, qint64 maxBytes,
                                             qint64 maxRolled)
    : m_directory(std::move(directory)), m_appVersion(std::move(appVersion)), m_buildVersion(std::move(buildVersion)),
      m_sourceRevision(std::move(sourceRevision)), m_maxBytes(maxBytes), m_maxRolled(maxRolled)
{
}

} // namespace czk
