import Quorvel

// `WatchCountryRegionPickerSheet`: the country and region picker as the video library's edit form
// shows it, over a CountryRegionPickerModel keeping its recents under kWatchRecentKey.
CountryRegionPickerSheet {
    library: "watch"
}
