/*
 * Helpers that let the tests call outside programs and use scratch files. run joins its arguments
 * into one shell command, each in single quotes, sends standard error along with standard output
 * and collects both through a pipe; validate and pythonWithOpenpyxl are built on it. sourceDir
 * anchors the schema folders and scripts at a folder named by the environment, and TempFolder
 * makes a private folder that is removed with everything in it when the object goes out of scope.
 */
#include "TestTools.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>

namespace xlsxtest {

namespace {

// Inside single quotes the shell expands nothing; a quote within becomes '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& argument)
{
    std::string quoted = "'";
    for (char c : argument) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

CommandResult run(const std::vector<std::string>& arguments)
{
    std::string command;
    for (const auto& argument : arguments)
        command += shellQuoted(argument) + " ";
    // Error output joins the captured output; the space after the last argument separates the
    // redirection.
    command += "2>&1";
    CommandResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("Cannot run " + command);
    char buffer[4096];
    std::size_t n = 0;
    // Reads until fread returns 0, at the end of the output or on an error.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = ::pclose(pipe);
    // A program ended by a signal gives -1; when the shell cannot find the program it exits with
    // 127, which validate looks for.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string pythonWithOpenpyxl()
{
    // The python3 first on the path may be one of its own (a virtual
    // environment, pyenv) without Debian's packages; the system's has them.
    static const std::string found = [] {
        for (const std::string candidate : {"python3", "/usr/bin/python3"})
            if (run({candidate, "-c", "import openpyxl"}).exitCode == 0)
                return candidate;
        return std::string();
    }();
    return found;
}

std::filesystem::path sourceDir()
{
    const char* dir = std::getenv("WMORV_SOURCE_DIR");
    if (!dir)
        throw std::runtime_error("WMORV_SOURCE_DIR is not set; run the tests through ctest");
    return dir;
}

std::filesystem::path schemaDir()
{
    return sourceDir() / "tests/platform/xlsx/ooxml-xsd";
}

std::filesystem::path schemaSupportDir()
{
    return sourceDir() / "tests/platform/xlsx/xsd-support";
}

CommandResult validate(const std::filesystem::path& xml, const std::filesystem::path& schema)
{
    // xmllint would report a missing schema too, but less plainly.
    if (!std::filesystem::exists(schema))
        return {-1, "The schema " + schema.string() + " is missing"};
    CommandResult result = run({"xmllint", "--noout", "--nonet", "--schema", schema.string(), xml.string()});
    if (result.exitCode == 127)
        result.output += "\nxmllint is missing: install the Debian package libxml2-utils";
    return result;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "wmorv-xlsx-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, which is why the writable buffer is passed and then
    // kept as the path.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("Cannot create a temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    // Errors are ignored so the destructor never throws, even when the folder is already gone.
    std::error_code ignored;
    // A test may have taken the write permission away.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted for comparison.
    std::sort(names.begin(), names.end());
    return names;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

} // namespace xlsxtest
