#pragma once

namespace czk {

class DownloadEngineInterface;
class UploadEngineInterface;
struct TransferPreferences;

// Resumes the paused and failed transfers of the previous run once per run of the program,
// when the user has asked for it, as soon as a signed-in session is confirmed. The
// composition root keeps one for the life of the process. Main thread only.
struct TransferLaunchResumer {
    // The resumer has acted in this run (also when resuming was switched off).
    bool hasHandledLaunch = false;

    bool operator==(const TransferLaunchResumer &) const = default;

    // Without a session, or once handled, does nothing. Otherwise marks the run handled and,
    // when the preference is on, hands the download engine its paused and failed tasks
    // (folder placeholders left out) and the upload engine its paused and failed tasks
    // (folder-upload members whose remote folder was never created left out), in list
    // order; both engines are called, also with empty lists.
    void resumeIfNeeded(bool hasSession, const TransferPreferences &preferences,
                        DownloadEngineInterface &downloadEngine, UploadEngineInterface &uploadEngine);
};

} // namespace czk
