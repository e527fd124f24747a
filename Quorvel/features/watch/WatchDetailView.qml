import QtQuick
import QtQuick.Controls.Basic
import Quorvel

// `WatchDetailView`: the page of one entry of the video library in the home's place (see
// MediaDetailView): the collection's words and looks, its 3:4 cover, its more panel, its tabs,
// grid cells, related entries and action bar. Its rules, sheets and confirmations live in
// WatchDetailPage; `openDetail` asks for a related entry's page.
MediaDetailView {
    id: root

    signal openDetail(int index)

    onOpenRelated: (index) => root.openDetail(index)

    page: WatchDetailPage {
        model: root.model
        view: root
    }
    kind: MediaDetailKind {
        library: "watch"
        removeFileText: qsTr("移出合集")
        removeFileInDanger: true
        scalesIcons: true
        fillsWindowBackground: true
        currentModeFill: Colors.surface
        modesOnPill: true
        sortChevron: true
        scrollBarAlwaysShown: true
        loadingSize: 32
        loadingScale: 0.6
        loadingSpoken: true
        coverFill: "transparent"
        coverFrameOnTop: true
        factLabelColon: true
        factLabelSize: 13
        factsName: "Facts"
        ratingsDivided: true
        tabSpacing: 18
        tabRowHeight: 28
        paddedFileRows: true
        filesEmptyState: true
        filesEmptyDesc: "请先添加视频文件"
        descriptionMore: qsTr("查看更多")
        descriptionToggleSize: 13
        descriptionLineSpacing: 4
        descriptionSpacing: 6
        peopleHeading: qsTr("相关人员")
        peopleChipRadius: 8
        peopleChipFill: Colors.cardBackground
        peopleRoleInParentheses: true
        peopleRoleSize: 12
        peopleRoleColor: Colors.textSecondary
        peopleNameRoleSpacing: 4
        // The pieces are made for the view, as delegates are: they reach it by its id.
        // qmllint disable unqualified
        cover: Component {
            Item {
                CoverBackdrop {
                    anchors.fill: parent
                    radius: 12
                    fill: Qt.rgba(Colors.textTertiary.r, Colors.textTertiary.g, Colors.textTertiary.b, 0.12)
                    artwork: coverImage.hasImage ? "" : "my_watch_default_thumbnail_vertical_3_4"
                    symbol: coverImage.hasImage ? "" : "music.note"
                    symbolSize: AppFontScale.scaledSize(44, AppFontScale.level)
                    symbolColor: Colors.textSecondary
                }
                CachedThumbImage {
                    id: coverImage
                    objectName: "watchDetailCoverImage"
                    anchors.fill: parent
                    cornerRadius: 12
                    animates: true
                    url: root.page.coverUrl
                    visible: root.page.coverUrl != ""
                }
            }
        }
        morePanel: Component { WatchDetailMorePanel { view: root } }
        tab: Component { WatchDetailTabLabel {} }
        fileGridCell: Component { WatchDetailGridCell { view: root } }
        relatedEntries: Component { WatchDetailRelated { view: root } }
        actionBar: Component { WatchDetailActionBar { page: root.page } }
        // qmllint enable unqualified
    }
}
