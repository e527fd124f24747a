#include "CoreZarnKit/upload/UploadSourceFileError.h"

namespace czk {

UploadSourceFileError::UploadSourceFileError(UserText text)
    : std::runtime_error(text.source().toStdString()), m_text(std::move(text))
{
}

} // namespace czk
