/*
 * Makes the tags page's model a placeholder screen with a fixed title.
 */
#include "Quorvel/tags/TagsViewModel.h"

namespace quorvel {

TagsViewModel::TagsViewModel(std::shared_ptr<platform::Clock> clock, QObject *parent)
    : PlaceholderScreenModel(QStringLiteral("文件标签"), std::move(clock), parent)
{
}

} // namespace quorvel
