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
    // The volume of the cache cannot hold the file; needed is the size asked for.
    static PreviewAssetError insufficientDiskSpace(qint64 needed = 0);

    Case kind() const { return m_case; }
    int status() const { return m_status; }
    qint64 needed() const { return m_needed; }
    // The text shown to the user, in the interface language of now (what() holds it in the
    // language of when the error was made).
    QString errorDescription() const;

    bool operator==(const PreviewAssetError &other) const
    {
        return m_case == other.m_case && m_status == other.m_status && m_needed == other.m_needed;
    }

private:
    PreviewAssetError(Case kind, int status, qint64 needed);

    Case m_case;
    int m_status;
    qint64 m_needed;
};

} // namespace czk
