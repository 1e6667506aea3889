/*
 * Gives each test a path of its own and reads files back byte for byte for exact comparison.
 */
#pragma once
// A fresh data directory per test under the system's temporary folder, removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tether
{
inline std::filesystem::path FreshTestDirectory(const std::string& prefix)
{
    // Null outside a running test, so call this from a test body or SetUp.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    auto dir = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(::getpid()) + "-" +
                                                         info->test_suite_name() + "-" + info->name());
    // Clears leftovers only; the folder itself is not created.
    std::filesystem::remove_all(dir);
    return dir;
}

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace tether
