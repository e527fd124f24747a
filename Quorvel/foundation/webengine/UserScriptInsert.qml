import QtQml
import QtWebEngine

// One user script into a web view's `userScripts`, for weblink::insertUserScript (the
// collection's type has no public C++ header): made with the view and the script, it inserts it
// as it is made.
QtObject {
    required property WebEngineView view
    required property string name
    required property int injectionPoint
    required property int worldId
    required property bool runsOnSubFrames
    required property string sourceCode
    required property url sourceUrl

    Component.onCompleted: {
        const script = WebEngine.script()
        script.name = name
        script.injectionPoint = injectionPoint
        script.worldId = worldId
        script.runsOnSubFrames = runsOnSubFrames
        if (sourceUrl.toString() !== "")
            script.sourceUrl = sourceUrl
        else
            script.sourceCode = sourceCode
        view.userScripts.insert(script)
    }
}
