/*
 * Turns a lookup of a file's copies into an outcome the caller can show without handling
 * exceptions. The lookup awaits the file service, catches whatever it throws and has the failure
 * sorted into an alert text or silence. Two helpers word a copy and its folder for display.
 */
#include "Quorvel/features/files/details/properties/DuplicateLookupRun.h"

#include "CoreZarnKit/api/APIError.h"
#include "CoreZarnKit/fileops/FileService.h"
#include "Quorvel/features/files/model/FilesViewModel.h"
#include "Quorvel/foundation/components/DisplayFormatters.h"
#include "Quorvel/foundation/ui/ErrorText.h"
#include "platform/async/CancelToken.h"

namespace quorvel {

QString duplicateCopyFolder(const czk::DuplicateFile &copy)
{
    // A copy without its folder's name lies in the root.
    return shownFolderName(copy.parentName.isEmpty() ? QStringLiteral("0") : copy.parentId, copy.parentName);
}

QString duplicateCopyLine(const czk::DuplicateFile &copy)
{
    return QStringLiteral("%1（%2）").arg(copy.name, duplicateCopyFolder(copy));
}

std::optional<QString> duplicateFailureText(const std::exception_ptr &failure, FilesViewModel *pane)
{
    // Cancellation is sorted out before the rethrow, so it never reaches the alert text below.
    if (platform::isCancellation(failure))
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const czk::APIError &error) {
        // An expired login ends the pane's session instead of raising an alert; with the pane
        // gone, only the silence remains.
        if (error.isLoginExpired()) {
            if (pane)
                pane->endExpiredSession();
            return std::nullopt;
        }
        if (error.isCancelled())
            return std::nullopt;
    } catch (...) {
    }
    // Reached by API errors that are neither an expired login nor a cancellation, and by every
    // other exception type, which the empty handler lets through.
    return errorText(failure);
}

QCoro::Task<DuplicateLookupOutcome> lookUpDuplicateFiles(QPointer<FilesViewModel> pane, QString fileId)
{
    if (!pane || !pane->fileService())
        co_return DuplicateLookupOutcome{};
    // The pane (and with it its service) may go while the answer is on its way.
    const std::shared_ptr<czk::FileService> service = pane->sharedFileService();
    std::exception_ptr failure;
    try {
        co_return DuplicateLookupOutcome{co_await service->fetchDuplicates(fileId), std::nullopt};
    } catch (...) {
        failure = std::current_exception();
    }
    // `pane` is a QPointer, so it reads as null here if the pane was destroyed during the await.
    co_return DuplicateLookupOutcome{std::nullopt, duplicateFailureText(failure, pane)};
}

} // namespace quorvel
