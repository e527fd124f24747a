#pragma once

#include <QString>

namespace czk {

// The text file a finished directory-tree export produced.
struct DirTreeExport {
    QString fileId;
    QString fileName;
    QString pickCode;
};

} // namespace czk
