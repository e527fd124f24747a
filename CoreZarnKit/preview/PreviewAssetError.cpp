#include "CoreZarnKit/preview/PreviewAssetError.h"

#include <string>

namespace czk {

PreviewAssetError::PreviewAssetError(Case kind, int status)
    : std::runtime_error(kind == Case::http ? "http(" + std::to_string(status) + ")" : std::string("insufficientDiskSpace")),
      m_case(kind), m_status(status)
{
}

PreviewAssetError PreviewAssetError::http(int status) { return PreviewAssetError(Case::http, status); }
PreviewAssetError PreviewAssetError::insufficientDiskSpace() { return PreviewAssetError(Case::insufficientDiskSpace, 0); }

} // namespace czk
