#pragma once

#include <stdexcept>

namespace czk {

// Why the folder upload orchestrator stopped without a folder failing: the upload was
// suspended (the caller treats it as a failure to retry later), or its group is gone (the
// caller treats it as a cancellation). No user text of its own.
class FolderUploadOrchestratorError : public std::runtime_error {
public:
    enum class Case { suspended, groupCancelled };

    static FolderUploadOrchestratorError suspended() { return FolderUploadOrchestratorError(Case::suspended); }
    static FolderUploadOrchestratorError groupCancelled() { return FolderUploadOrchestratorError(Case::groupCancelled); }

    Case kind() const { return m_case; }
    bool operator==(const FolderUploadOrchestratorError &other) const { return m_case == other.m_case; }

private:
    explicit FolderUploadOrchestratorError(Case kind)
        : std::runtime_error(kind == Case::suspended ? "folder upload suspended" : "folder upload group cancelled"),
          m_case(kind)
    {
    }

    Case m_case;
};

} // namespace czk
