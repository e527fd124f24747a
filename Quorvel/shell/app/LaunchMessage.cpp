/*
 * Collects what a start was given and carries it between processes as JSON. current() fills the
 * message from the process, encode() turns it into bytes, and decode() checks size, shape and
 * types before it builds a message, so a caller gets a complete one or nothing.
 */
#include "Quorvel/shell/app/LaunchMessage.h"

#include <QDir>

#include <nlohmann/json.hpp>

namespace quorvel {

LaunchMessage LaunchMessage::current(const QStringList &commandLine)
{
    LaunchMessage message;
    // mid(1) also copes with an empty command line, giving no arguments.
    message.arguments = commandLine.mid(1);
    message.workingDirectory = QDir::currentPath();
    message.activationToken = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    if (message.activationToken.isEmpty())
        message.activationToken = qEnvironmentVariable("DESKTOP_STARTUP_ID");
    return message;
}

QByteArray LaunchMessage::encode() const
{
    nlohmann::json arguments = nlohmann::json::array();
    for (const QString &argument : this->arguments)
        arguments.push_back(argument.toStdString());
    const nlohmann::json object{{"arguments", arguments},
                                {"workingDirectory", workingDirectory.toStdString()},
                                {"activationToken", activationToken.toStdString()}};
    // With the replace handler, invalid UTF-8 is substituted; the default handler would throw.
    return QByteArray::fromStdString(object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

std::optional<LaunchMessage> LaunchMessage::decode(const QByteArray &bytes)
{
    // Checked before parsing, so an oversized input costs no parse.
    if (bytes.size() > kMaxBytes)
        return std::nullopt;
    // With exceptions turned off, malformed text gives a discarded value, which the is_object()
    // test rejects.
    const nlohmann::json object = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (!object.is_object())
        return std::nullopt;
    const auto arguments = object.find("arguments");
    const auto folder = object.find("workingDirectory");
    const auto token = object.find("activationToken");
    // All three keys are required; additional keys are ignored.
    if (arguments == object.end() || !arguments->is_array() || folder == object.end() || !folder->is_string()
        || token == object.end() || !token->is_string())
        return std::nullopt;
    LaunchMessage message;
    for (const auto &argument : *arguments) {
        // One argument that is no text rejects the whole message.
        if (!argument.is_string())
            return std::nullopt;
        message.arguments.append(QString::fromStdString(argument.get<std::string>()));
    }
    message.workingDirectory = QString::fromStdString(folder->get<std::string>());
    message.activationToken = QString::fromStdString(token->get<std::string>());
    return message;
}

} // namespace quorvel
