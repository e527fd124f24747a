#pragma once

#include "CoreZarnKit/support/UserText.h"

namespace czk {

// A source file of an upload that is missing, moved or no longer what the upload planned; its
// text is the task's error. what() is that text in the source language, for the log.
class UploadSourceFileError : public UserTextError {
public:
    using UserTextError::UserTextError;
};

} // namespace czk
