#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "image.hpp"

namespace sg {

// Normalised within the sprite: (0,0) bottom-left, (1,1) top-right.
struct Pivot {
    float x, y;
};
inline constexpr Pivot kFeet{0.5f, 0.0f};
inline constexpr Pivot kCentre{0.5f, 0.5f};

// "PlayGuitarSlow" -> "play_guitar_slow"; frame names of a clip are this plus "_0", "_1", ...
std::string snakeCase(const std::string& camel);

class Atlas {
public:
    explicit Atlas(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // `border`: pixels kept unstretched on every side when the sprite is drawn 9-sliced.
    void add(const std::string& frame, Image img, Pivot pivot, int border = 0);
    void addClip(const std::string& clip, std::vector<Image> frames, Pivot pivot, int fps, bool loop);
    void setTileOrder(std::vector<std::string> names) { tiles_ = std::move(names); }
    // The image of a frame added so far, or nullptr.
    const Image* find(const std::string& frame) const;

    // Writes NAME.png and NAME.json into dir; an atlas of tiles also writes its Tiled tileset,
    // NAME.tsj, into the maps folder beside dir.
    void write(const std::filesystem::path& dir) const;
    // The atlas' entry of index.json.
    std::string indexJson() const;

private:
public:
    struct Sprite {
        std::string name;
        Image img;
        Pivot pivot;
        int border = 0;
        int x = 0, y = 0;
    };

private:
    struct Clip {
        std::string name;
        std::vector<std::string> frames;
        int fps;
        bool loop;
    };
    bool has(const std::string& frame) const;
    Image pack(std::vector<Sprite>& placed) const;
    void writeTileset(const std::filesystem::path& dir, const std::vector<Sprite>& placed, const Image& sheet) const;

    std::string name_;
    std::vector<Sprite> sprites_;
    std::vector<Clip> clips_;
    std::vector<std::string> tiles_;
};

}  // namespace sg
