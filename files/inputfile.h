#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Reads a file the user named (a websites file, a list, a file to upload) whole, with its size
// limit applied while reading: a device such as /dev/zero, a file that grows while it is
// read, or a pipe can never fill the memory or hang the program. Only regular files are
// read. On failure, error says why, for a sentence that names the file: "it does not exist",
// "it is larger than 16 MB".
std::optional<std::string> ReadInputFile(const std::string &path, std::size_t maxBytes,
                                         std::string *error);

// "16 MB" for sizes in whole megabytes, else "N bytes".
std::string FileSizeText(std::size_t bytes);
