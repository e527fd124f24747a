import QtQuick
import Quorvel

// The page-curl overlay (EbookPageCurlAnimator): the spread now, the target over it and the
// back of the turning page, curled by the reader's own shader as `time` goes from 0 to 1.
ShaderEffect {
    id: curl

    property alias fromTexture: fromPicture
    property alias targetTexture: targetPicture
    property alias backTexture: backPicture
    property variant source: fromPicture
    property variant target: targetPicture
    property variant backside: backPicture
    property real time: 0
    property real angle: Math.PI
    property real radius: 110
    property real shadowSize: 32
    property real shadowAmount: 0.68
    property size viewSize: Qt.size(curl.width, curl.height)
    property rect pageRect: Qt.rect(0, 0, curl.width, curl.height)

    z: 1000
    Accessible.ignored: true
    fragmentShader: "qrc:/quorvel/reader/pagecurl.frag.qsb"

    EbookCurlTexture {
        id: fromPicture

        visible: false
    }
    EbookCurlTexture {
        id: targetPicture

        visible: false
    }
    EbookCurlTexture {
        id: backPicture

        visible: false
    }
}
