// Reading host files whole, as the tests check what a run left behind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A host file's whole contents; empty when it cannot be read.
std::vector<uint8_t> ReadHostFile(const std::filesystem::path& path);
std::string ReadHostText(const std::filesystem::path& path);
// Its lines, without their line ends.
std::vector<std::string> ReadHostLines(const std::filesystem::path& path);
