#pragma once

#include <QString>

#include <stdexcept>

namespace czk {

// A source file of an upload that is missing, moved or no longer what the upload planned; its
// message is shown as the task's error as it stands.
class UploadSourceFileError : public std::runtime_error {
public:
    explicit UploadSourceFileError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace czk
