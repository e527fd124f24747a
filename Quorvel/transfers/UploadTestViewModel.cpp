/*
 * Gives the upload test screen its title, 上传测试, and leaves the rest to PlaceholderScreenModel.
 */
#include "Quorvel/transfers/UploadTestViewModel.h"

namespace quorvel {

UploadTestViewModel::UploadTestViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("上传测试"), std::move(clock), parent)
{
}

} // namespace quorvel
