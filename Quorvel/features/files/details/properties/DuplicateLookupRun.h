#pragma once

#include "CoreZarnKit/fileops/DuplicateFile.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace quorvel {

class FilesViewModel;

// How a lookup of a file's copies ended: the copies (an empty list too), the text of the
// failure alert, or neither (the login expired and the user was signed out, keeping the saved
// login; the request was cancelled; the pane went).
struct DuplicateLookupOutcome {
    std::optional<QList<czk::DuplicateFile>> files;
    std::optional<QString> error;
};

// The folder a copy lies in, as the duplicates name it ("根目录" for the root, and for a copy
// without its folder's name).
QString duplicateCopyFolder(const czk::DuplicateFile &copy);
// One copy as the duplicates list names it: its name and, in full-width brackets, its folder.
QString duplicateCopyLine(const czk::DuplicateFile &copy);

// What a failed call of the duplicates says: the alert's text, or nothing when the login
// expired (the user is signed out of the pane's environment, keeping the saved login) or the
// call was cancelled.
std::optional<QString> duplicateFailureText(const std::exception_ptr &failure, FilesViewModel *pane);

// Asks the pane's file service for the files with the same content as `fileId`. Main thread.
QCoro::Task<DuplicateLookupOutcome> lookUpDuplicateFiles(QPointer<FilesViewModel> pane, QString fileId);

} // namespace quorvel
