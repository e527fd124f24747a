/*
 * Turns the resume state of a multipart upload into one JSON object and back. toJson nests the
 * parts and the source identity in it; decode checks the shape first and reads each key through
 * the strict helpers, so a required key that is missing ends the decode before any state is
 * returned. Writer and reader spell the same key names, so the two have to change together.
 */
#include "CoreZarnKit/upload/MultipartResumeState.h"

#include "CoreZarnKit/support/StrictJson.h"

namespace czk {

namespace {

// The device and inode go as the signed 64-bit numbers of their bits.
nlohmann::json sourceJson(const std::optional<UploadSourceIdentity> &source)
{
    // No source is written as null, which decode reads back as none, so it stays distinct from an
    // identity whose numbers are zero.
    if (!source)
        return nullptr;
    // With a 64-bit ino_t, an inode of 2^64 - 1 is written as -1, and the cast in decode brings
    // 2^64 - 1 back.
    return {{"device", qint64(source->device)}, {"inode", qint64(source->inode)}, {"size", source->size},
            {"modified", source->modified}, {"changed", source->changed}};
}

} // namespace

nlohmann::json MultipartResumeState::CompletedPart::toJson() const
{
    return {{"partNumber", partNumber}, {"etag", etag.toStdString()}};
}

MultipartResumeState::CompletedPart MultipartResumeState::CompletedPart::decode(const nlohmann::json &value)
{
    using namespace strict;
    requireObject(value, "completed part");
    return {requiredInteger(value, "partNumber"), requiredString(value, "etag")};
}

nlohmann::json MultipartResumeState::toJson() const
{
    // An explicit array makes a state without parts write []; a default-made value would stay
    // null, which is no array for decode.
    nlohmann::json list = nlohmann::json::array();
    for (const CompletedPart &part : parts)
        list.push_back(part.toJson());
    return {{"uploadId", uploadId.toStdString()}, {"bucket", bucket.toStdString()},
            {"object", object.toStdString()},     {"callback", callback.toStdString()},
            {"callbackVar", callbackVar.toStdString()}, {"partSize", partSize},
            {"parts", std::move(list)},           {"fileSize", fileSize},
            {"completionSent", completionSent},   {"source", sourceJson(source)}};
}

MultipartResumeState MultipartResumeState::decode(const nlohmann::json &value)
{
    using namespace strict;
    requireObject(value, "resume state");
    MultipartResumeState state;
    state.uploadId = requiredString(value, "uploadId");
    state.bucket = requiredString(value, "bucket");
    state.object = requiredString(value, "object");
    state.callback = requiredString(value, "callback");
    state.callbackVar = requiredString(value, "callbackVar");
    state.partSize = requiredInteger(value, "partSize");
    // The stored order is kept, and parts are neither sorted by number nor merged here.
    for (const auto &part : requiredArray(value, "parts"))
        state.parts.append(CompletedPart::decode(part));
    // The member's default of 0 is a possible file size, so an unknown size needs a value no file
    // can have.
    state.fileSize = optionalInteger(value, "fileSize").value_or(-1);
    state.completionSent = optionalBool(value, "completionSent").value_or(false);
    // Once a source is present all five of its numbers are required; one missing fails the whole
    // state.
    if (const nlohmann::json *source = optionalMember(value, "source"); source) {
        requireObject(*source, "resume source");
        state.source = UploadSourceIdentity{dev_t(requiredInteger(*source, "device")),
                                            ino_t(requiredInteger(*source, "inode")), requiredInteger(*source, "size"),
                                            requiredInteger(*source, "modified"), requiredInteger(*source, "changed")};
    }
    return state;
}

} // namespace czk
