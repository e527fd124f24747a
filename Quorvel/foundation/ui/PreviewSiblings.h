#pragma once

#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/preview/PreviewKind.h"

#include <QList>

#include <initializer_list>
#include <utility>

namespace quorvel {

// The files of a list whose kind is one of `kinds` (folders left out), and the item's position
// among them (the first with its id; 0 when it is not there): what a viewer opened on one file
// of a list steps through.
std::pair<QList<czk::FileItem>, qsizetype> previewSiblings(const QList<czk::FileItem> &items, const czk::FileItem &item,
                                                           std::initializer_list<czk::PreviewKind> kinds);

} // namespace quorvel
