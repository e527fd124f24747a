#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace czk {

// What the service refuses in the name of a file or folder, checked before a name is sent by
// every place that makes or changes one (new folder, rename, batch rename and its CSV rows,
// restore, move, copy, upload, saving from a share), so that the user sees why in the
// interface language and keeps the typed name. The service stays the judge: it refuses the same.
enum class FileNameProblem { empty, forbiddenCharacter, tooLong, taken };

struct FileNameRule {
    // The characters of no name, and the most user-perceived characters a name may have.
    static inline const QString kForbiddenCharacters = QStringLiteral("\\/:*?\"<>|");
    static constexpr qsizetype kMostCharacters = 255;

    // The first problem of the name, none when it may be sent. `taken` holds the names already
    // in the folder (the entry's own name left out when it is renamed); names compare exactly.
    static std::optional<FileNameProblem> check(const QString &name, const QSet<QString> &taken = {});
    // The problem's text in the interface language.
    static QString message(FileNameProblem problem);
    // check and message at once: the text of the name's problem, empty when there is none.
    static QString messageFor(const QString &name, const QSet<QString> &taken = {});
};

} // namespace czk
