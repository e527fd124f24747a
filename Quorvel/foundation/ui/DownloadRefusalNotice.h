#pragma once

#include "Quorvel/foundation/ui/Destinations.h"
#include "Quorvel/foundation/ui/UiText.h"

#include <QObject>

#include <functional>

namespace quorvel {

// How a place that asks for a download tells the user it was refused before any byte (the disk
// cannot take it, the folder cannot be written, the service refused its address): the answer to
// hand to `Destinations::download…`, which gives `show` the engine's reason, worded in the
// interface language each time it is read. Nothing is told once `receiver` has gone (the viewer
// or the sheet's owner closed before the refusal came). Main thread.
Destinations::DownloadRefused tellDownloadRefusal(QObject *receiver, std::function<void(UiText reason)> show);

// For a place that says a download was added: `start` asks for it with the answer above, then
// `added` says so unless the download was refused as it was asked (the engine's space check
// refuses at once), so that "added" never stands over its refusal; a refusal that comes later is
// shown after it. Nothing is said once `receiver` has gone.
void startDownloadTellingRefusal(QObject *receiver, std::function<void(UiText reason)> show,
                                 const std::function<void(Destinations::DownloadRefused refused)> &start,
                                 const std::function<void()> &added);

} // namespace quorvel
