#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace storage {

// The one message for a file the program could not write, whatever wrote it
// (the remembered file, the sheet's layout, a workbook, a PDF):
//   Cannot create file "<full path>". <reason>
// The path is made absolute and clean, so the operator sees where the file
// was to go even when it was given relative to the working folder.
std::string cannotCreateMessage(const std::filesystem::path& path, std::string_view reason);

// `path` absolute and without "." or ".." parts; as given when the working
// folder cannot be read.
std::string fullPathOf(const std::filesystem::path& path);

} // namespace storage
