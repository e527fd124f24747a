#pragma once

#include "CoreZarnKit/files/FileItem.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace quorvel {

// What FileThumbIcon.qml draws for one entry at one side: the cover (of a file, or set into a
// folder icon) or the type icon, the definition and duration badges and the pin mark, with
// their sizes. Every rule is here; the view only places it.
struct FileThumb {
    Q_GADGET
    QML_VALUE_TYPE(fileThumb)
    Q_PROPERTY(double side MEMBER side FINAL)
    Q_PROPERTY(bool isTypeIcon READ isTypeIcon FINAL)
    Q_PROPERTY(bool isFileCover READ isFileCover FINAL)
    Q_PROPERTY(bool isFolderCover READ isFolderCover FINAL)
    Q_PROPERTY(QString assetName MEMBER assetName FINAL)
    Q_PROPERTY(QUrl coverUrl MEMBER coverUrl FINAL)
    Q_PROPERTY(QString resolutionLabel MEMBER resolutionLabel FINAL)
    Q_PROPERTY(QColor resolutionColor MEMBER resolutionColor FINAL)
    Q_PROPERTY(QString durationText MEMBER durationText FINAL)
    Q_PROPERTY(bool pinned MEMBER pinned FINAL)
    Q_PROPERTY(double pinSide MEMBER pinSide FINAL)
    Q_PROPERTY(double pinOffset MEMBER pinOffset FINAL)
    Q_PROPERTY(double coverRadius MEMBER coverRadius FINAL)
    Q_PROPERTY(double folderCoverWidth MEMBER folderCoverWidth FINAL)
    Q_PROPERTY(double folderCoverHeight MEMBER folderCoverHeight FINAL)
    Q_PROPERTY(double folderCoverRadius MEMBER folderCoverRadius FINAL)
    Q_PROPERTY(double folderCoverStroke MEMBER folderCoverStroke FINAL)
    Q_PROPERTY(double folderCoverDrop MEMBER folderCoverDrop FINAL)
    Q_PROPERTY(double durationFontSize MEMBER durationFontSize FINAL)
    Q_PROPERTY(double durationVPadding MEMBER durationVPadding FINAL)
    Q_PROPERTY(double resolutionFontSize MEMBER resolutionFontSize FINAL)
    Q_PROPERTY(double resolutionHPadding MEMBER resolutionHPadding FINAL)
    Q_PROPERTY(double resolutionVPadding MEMBER resolutionVPadding FINAL)
    Q_PROPERTY(double resolutionRadius MEMBER resolutionRadius FINAL)
public:
    enum class Content { typeIcon, fileCover, folderCover };
    bool isTypeIcon() const { return content == Content::typeIcon; }
    bool isFileCover() const { return content == Content::fileCover; }
    bool isFolderCover() const { return content == Content::folderCover; }

    double side = 0;
    Content content = Content::typeIcon;
    QString assetName;
    QUrl coverUrl;
    // Only over a file's cover.
    QString resolutionLabel;
    QColor resolutionColor;
    // Empty: no duration strip.
    QString durationText;
    bool pinned = false;
    double pinSide = 0;
    double pinOffset = 0;
    double coverRadius = 0;
    double folderCoverWidth = 0;
    double folderCoverHeight = 0;
    double folderCoverRadius = 0;
    double folderCoverStroke = 0;
    double folderCoverDrop = 0;
    double durationFontSize = 0;
    double durationVPadding = 0;
    double resolutionFontSize = 0;
    double resolutionHPadding = 0;
    double resolutionVPadding = 0;
    double resolutionRadius = 0;

    bool operator==(const FileThumb &) const = default;
};

namespace FileThumbIcon {

// The thumbnail of an entry at side `size`, with covers when the pane shows them.
FileThumb describe(const czk::FileItem &item, double size, bool showCover);
// The badge fill of a definition code; any other code (or none) the fill of code 3.
QColor definitionColor(std::optional<qint64> code);

} // namespace FileThumbIcon

} // namespace quorvel
