// The lenient decoders of the files API: the input is read as a listing or search answer (its
// entries and path steps), as a history or received-files answer, and as one entry of each kind;
// every entry that decodes is made a file record, whose stored form must read back equal (see
// FileRecordCheck.h).
#include "CoreZarnKit/fileops/FileOperationAnswers.h"
#include "CoreZarnKit/files/FileItem.h"
#include "CoreZarnKit/files/HistoryEntry.h"
#include "CoreZarnKit/files/RawEntry.h"
#include "CoreZarnKit/support/StrictJson.h"
#include "FileRecordCheck.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

void checkStored(const czk::FileItem &item)
{
    const czk::FileItem again = czk::FileItem::decode(item.toJson());
    FUZZ_CHECK(again == item || !recordfuzz::storedExactly(item));
}

template<typename Decode>
void each(const nlohmann::json &list, Decode decode)
{
    if (!list.is_array())
        return;
    for (const auto &element : list) {
        try {
            decode(element);
        } catch (const czk::JsonDecodingError &) {
        }
    }
}

void asEntry(const nlohmann::json &value)
{
    const czk::RawEntry entry = czk::RawEntry::decode(value);
    checkStored(entry.toFileItem(false));
    checkStored(entry.toFileItem(true));
}

void asHistory(const nlohmann::json &value)
{
    checkStored(czk::HistoryEntry::decode(value).toFileItem());
    checkStored(czk::ReceiveEntry::decode(value).toFileItem());
}

void asPathStep(const nlohmann::json &value) { czk::RawPathNode::decode(value).toPathNode(); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    nlohmann::json answer;
    try {
        answer = czk::strict::parseBody(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const czk::JsonDecodingError &) {
        return 0;
    }
    each(nlohmann::json::array({answer}), asEntry);
    each(nlohmann::json::array({answer}), asHistory);
    for (const bool labelSearch : {false, true}) {
        try {
            czk::answers::SearchResponse::decode(answer, labelSearch);
        } catch (const czk::JsonDecodingError &) {
        }
    }
    if (!answer.is_object())
        return 0;
    if (auto it = answer.find("data"); it != answer.end()) {
        each(*it, asEntry);
        if (it->is_object()) {
            if (auto list = it->find("list"); list != it->end())
                each(*list, asHistory);
        }
    }
    if (auto it = answer.find("path"); it != answer.end())
        each(*it, asPathStep);
    return 0;
}
