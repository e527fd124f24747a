#pragma once

#include "CoreZarnKit/support/UserText.h"

#include <QString>

#include <stdexcept>

namespace czk {

// A source file of an upload that is missing, moved or no longer what the upload planned; its
// text is the task's error. what() is that text in the source language, for the log.
class UploadSourceFileError : public std::runtime_error {
public:
    explicit UploadSourceFileError(UserText text);
    const UserText &text() const { return m_text; }
    // The text worded now.
    QString message() const { return m_text.worded(); }

private:
    UserText m_text;
};

} // namespace czk
