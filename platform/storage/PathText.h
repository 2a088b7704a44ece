#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace storage {

// Paths to and from UTF-8 text, the encoding of every std::string of the
// program (QString::toStdString, messages). A std::filesystem::path made
// from a std::string, and its string(), use the system's narrow encoding
// instead, which on Windows is the ANSI code page: a folder "Ștefan" would
// not survive the trip.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8Text(const std::filesystem::path& path);

} // namespace storage
