#pragma once

class QQuickItem;

namespace quorvel {

class CloudDownloadViewModel;

// An entry of the save folder menu (a position in the model's recent save folders).
void chooseCloudSavePath(CloudDownloadViewModel *model, int index);

// "选择其他文件夹…" of the add and BT sheets: the folder picker (select mode, the recent folders
// of moves and copies) opens over the sheet `from` is in. A confirmed folder becomes the model's
// save folder and joins those recent folders for the signed-in user; a cancel changes nothing.
// Main thread.
void pickCloudSaveFolder(CloudDownloadViewModel *model, QQuickItem *from);

} // namespace quorvel
