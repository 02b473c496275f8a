#pragma once
// Setting a few keys of one section in a settings file's bytes, every other byte kept as it was:
// comments, blank lines, other sections and keys, line ends, the encoding and its byte-order mark.
// Portable: no Windows header.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// file: the bytes as read (empty for a file not there). A UTF-16 file (little- or big-endian, by its
// byte-order mark) is edited in UTF-16; any other is edited byte by byte, which suits UTF-8 and the
// ANSI code pages alike since section names, keys and values here are ASCII. In the first section of
// that name (as the profile API reads), each key's first line gets the new value; a key not there
// goes after the section's last line that holds a key, and a section not there at the file's end.
// New lines end as the file's first line does ("\r\n" in a file that has no line end yet).
std::string WithSectionKeys(std::string_view file, std::string_view section,
                            const std::vector<std::pair<std::string, std::string>>& keys);
