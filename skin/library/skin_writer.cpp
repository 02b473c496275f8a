// Writes the built-in skins as skin_01.she .. skin_58.she into the directory named on the command line.
#include <cstdio>
#include <string>

#include "skin/library/palettes.h"

// Exits with 2 on wrong usage and 1 at the first failed write, leaving earlier skins in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: skin_writer <output directory>\n");
        return 2;
    }
    for (int number = 1; number <= skin::kBuiltInSkinCount; ++number) {
        const std::vector<std::uint8_t> bytes = skin::EncodeSkin(*skin::BuiltInSkin(number));
        char name[32];
        std::snprintf(name, sizeof name, "/skin_%02d.she", number);
        const std::string path = argv[1] + std::string(name);
        // Binary mode, since text mode on Windows would expand each 0x0A byte and break the
        // checksum.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        // Closing comes first so it happens even after a short write; buffered bytes may fail only
        // here.
        if (file) written = std::fclose(file) == 0 && written;
        if (!written) {
            std::fprintf(stderr, "skin_writer: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
