/*
 * Copies a shared entry field by field into the viewers' record; folder flag, uploader and review
 * value are not carried over.
 */
#include "CoreZarnKit/sharedfolder/ShareDetailFile.h"

namespace czk {

FileItem fileItem(const ShareDetailFile &file)
{
    FileItem item;
    item.id = file.fid;
    item.name = file.name;
    item.size = file.size;
    item.modifiedTime = file.modTime;
    item.ext = file.ext;
    item.sha1 = file.sha1;
    item.pickCode = file.pickCode;
    item.thumbURL = file.thumbURL;
    item.playDuration = file.playLong;
    return item;
}

} // namespace czk
