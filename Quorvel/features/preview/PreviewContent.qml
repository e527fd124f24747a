import QtQuick
import Quorvel

// What the preview window shows of its current file, chosen by the model (`view`): the
// loading or error view, a hint, or the file's picture, audio bar, PDF pages, Markdown page or
// plain text. Each new file gets fresh views (the zoom starts at 100 %, the text at its top).
Item {
    id: root

    // One of PreviewViewModel's content views: loading, error, hint, image, audio, pdf,
    // markdown, plainText, none.
    property string view: "none"
    property string hintText: ""
    property string errorMessage: ""
    property real received: 0
    property real total: 0
    property string progressText: ""
    property var image
    property QtObject pdfDocument
    property int pdfPageCount: 0
    property string markdown: ""
    property url textSource
    property url audioSource
    property var audioHeaders: ({})

    signal cancelLoading()

    Loader {
        id: content

        // Every file passes through loading, so each gets fresh views.
        readonly property var views: ({
            "loading": loadingView, "error": errorView, "hint": hintView, "image": imageView,
            "audio": audioView, "pdf": pdfView, "markdown": markdownView, "plainText": textView
        })

        objectName: "previewContentLoader"
        anchors.fill: parent
        sourceComponent: views[root.view] ?? null
    }

    // Qt 6.4's qmllint reads the ids of this file inside its components as unqualified; they
    // resolve, and the screen tests fail on any that does not.
    // qmllint disable unqualified
    Component {
        id: loadingView

        Item {
            PreviewLoadingView {
                objectName: "previewLoading"
                anchors.centerIn: parent
                received: root.received
                total: root.total
                progressText: root.progressText
                onCancel: root.cancelLoading()
            }
        }
    }
    Component {
        id: errorView

        Item {
            PreviewErrorView {
                objectName: "previewError"
                anchors.centerIn: parent
                message: root.errorMessage
            }
        }
    }
    Component {
        id: hintView

        Item {
            Text {
                objectName: "previewHint"
                anchors.centerIn: parent
                text: qsTr(root.hintText)
                color: Colors.textSecondaryReadable
                FontScaled.size: 13
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    Component {
        id: imageView

        ZoomableImageView {
            objectName: "previewImageView"
            image: root.image
        }
    }
    Component {
        id: audioView

        Item {
            PreviewAudioBar {
                objectName: "previewAudioBar"
                anchors.centerIn: parent
                width: Math.min(520, parent.width - 48)
                source: root.audioSource
                headers: root.audioHeaders
            }
        }
    }
    Component {
        id: pdfView

        PreviewPdfView {
            objectName: "previewPdf"
            document: root.pdfDocument
            pageCount: root.pdfPageCount
        }
    }
    Component {
        id: markdownView

        // From its own file: Qt WebEngine is compiled in with a Markdown file's preview, not
        // with every preview.
        Loader {
            id: markdownLoader

            Component.onCompleted: {
                if (WebPages.mayOpen())
                    markdownLoader.setSource("../../foundation/components/markdown/MarkdownPreview.qml",
                                             {objectName: "previewMarkdown", markdown: root.markdown})
            }

            Binding {
                target: markdownLoader.item
                property: "markdown"
                value: root.markdown
                when: markdownLoader.item !== null
            }
        }
    }
    Component {
        id: textView

        PlainTextView {
            objectName: "previewPlainText"
            source: root.textSource
        }
    }
    // qmllint enable unqualified
}
