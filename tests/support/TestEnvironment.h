#pragma once

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testsupport {

// A value CTest hands the test in its environment (the checkout's and the
// build's paths among them); throws when the test was started otherwise.
inline std::string requiredEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set: run the test through ctest");
    return value;
}

} // namespace testsupport
