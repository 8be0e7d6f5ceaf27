// Draws every sprite of the game from code and writes the texture atlases plus index.json.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "art.hpp"

int main(int argc, char** argv) {
    // Icon mode needs exactly three arguments. A size that isn't a number makes std::stoi throw,
    // which ends in the same message and exit code 1 as a failed write.
    if (argc == 4 && std::string(argv[1]) == "--icon") {
        try {
            sg::writeIcon(argv[2], std::stoi(argv[3]));
            std::printf("wrote %s\n", argv[2]);
            return 0;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "spritegen: %s\n", e.what());
            return 1;
        }
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: spritegen OUTPUT_DIR | spritegen --icon FILE.png SIZE\n");
        // Wrong usage returns 2, so a build script can tell it from a drawing or writing error,
        // which returns 1.
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        // The order here is the order of the entries in index.json. A new atlas needs only its
        // function added.
        const std::vector<sg::Atlas (*)()> makers = {
            sg::drawGuy,
            sg::drawFx,
            sg::drawTiles,
            sg::drawProps,
            sg::drawBackgrounds,
            sg::drawEnemies,
            sg::drawBosses,
            sg::drawRagdoll,
            sg::drawSpecial,
            sg::drawUi,
            sg::drawCave,
            sg::drawBase,
            sg::drawBaseProps,
            sg::drawCastle,
            sg::drawCastleProps,
        };
        // Binary mode keeps plain newlines on Windows too, so the file is the same on every
        // platform.
        std::ofstream index((dir / "index.json").string(), std::ios::binary);
        index << "{\n  \"atlases\": {\n";
        for (std::size_t i = 0; i < makers.size(); ++i) {
            const sg::Atlas atlas = makers[i]();
            atlas.write(dir);
            // JSON allows no comma after the last entry, hence the test for the final index.
            index << atlas.indexJson() << (i + 1 < makers.size() ? ",\n" : "\n");
            std::printf("wrote %s\n", atlas.name().c_str());
        }
        index << "  }\n}\n";
    } catch (const std::exception& e) {
        std::fprintf(stderr, "spritegen: %s\n", e.what());
        return 1;
    }
    return 0;
}
