#include "CoreZarnKit/upload/UploadSourceFileError.h"

namespace czk {

UploadSourceFileError::UploadSourceFileError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

} // namespace czk
