import Quorvel

// `WatchLanguagePickerSheet`: the language picker as the video library's edit form shows it.
LanguagePickerSheet {
    library: "watch"
}
