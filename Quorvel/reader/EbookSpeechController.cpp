/*
 * Construction only hands on the parent; the model passed is ignored.
 */
#include "Quorvel/reader/EbookSpeechController.h"

namespace quorvel {

EbookSpeechController::EbookSpeechController(EbookReaderModel *, QObject *parent) : QObject(parent) {}

} // namespace quorvel
