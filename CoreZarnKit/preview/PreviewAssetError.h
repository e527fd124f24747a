#pragma once

#include <QString>

#include <stdexcept>

namespace czk {

// The preview asset cache's own failures.
class PreviewAssetError : public std::runtime_error {
public:
    enum class Case { http, insufficientDiskSpace };

    // The download was answered with a status outside 200...299.
    static PreviewAssetError http(int status);
    // The volume of the cache cannot hold the file.
    static PreviewAssetError insufficientDiskSpace();

    Case kind() const { return m_case; }
    int status() const { return m_status; }

    bool operator==(const PreviewAssetError &other) const { return m_case == other.m_case && m_status == other.m_status; }

private:
    PreviewAssetError(Case kind, int status);

    Case m_case;
    int m_status;
};

} // namespace czk
