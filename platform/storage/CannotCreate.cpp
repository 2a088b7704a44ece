/*
 * Builds the message for a file that could not be written: the quoted path, made absolute and
 * normalised, followed by the system's reason.
 */
#include "storage/CannotCreate.h"

#include "storage/PathText.h"

#include <system_error>

namespace storage {

std::string fullPathOf(const std::filesystem::path& path)
{
    std::error_code error;
    const auto absolute = std::filesystem::absolute(path, error);
    return utf8Text(error ? path : absolute.lexically_normal());
}

std::string cannotCreateMessage(const std::filesystem::path& path, std::string_view reason)
{
    std::string message = "Cannot create file \"" + fullPathOf(path) + "\". ";
    message += reason;
    return message;
}

} // namespace storage
