/*
 * Gathers named images and clips, packs them onto one padded sheet and writes that sheet with the
 * JSON that says where the frames lie. Frames, clips and the tile order must be in place before
 * write runs; it packs a copy, so the positions are not kept in the atlas. An atlas with a tile
 * order also gets a Tiled tileset, whose margin and spacing come from the same padding the packer
 * uses. indexJson needs just the names and clips, so it does not depend on write having run.
 * Duplicate frames, a failed PNG and misplaced tiles throw std::runtime_error.
 */
#include "atlas.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <sstream>
#include <stdexcept>

#include <stb_image_write.h>

namespace sg {

namespace {

// Pixels left free on each side of a sprite, so neighbours on the sheet stand 2 apart.
// writeTileset derives its margin and spacing from it.
constexpr int kPad = 1;

std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// Nothing is escaped, so names must not hold quotes or backslashes.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string frameRef(const std::string& atlas, const std::string& frame) {
    return "sprites/" + atlas + ".png#" + frame;
}

}  // namespace

// A run of capitals is split letter by letter: "HPBar" gives "h_p_bar". The cast to unsigned char
// matters because isupper and tolower are undefined for negative values.
std::string snakeCase(const std::string& camel) {
    std::string out;
    for (char ch : camel) {
        const unsigned char u = static_cast<unsigned char>(ch);
        if (std::isupper(u)) {
            if (!out.empty()) out += '_';
            out += static_cast<char>(std::tolower(u));
        } else {
            out += ch;
        }
    }
    return out;
}

// The pointer goes into sprites_, so a later add or addClip may invalidate it.
const Image* Atlas::find(const std::string& frame) const {
    for (const Sprite& s : sprites_) {
        if (s.name == frame) return &s.img;
    }
    return nullptr;
}

bool Atlas::has(const std::string& frame) const {
    return std::any_of(sprites_.begin(), sprites_.end(), [&](const Sprite& s) { return s.name == frame; });
}

void Atlas::add(const std::string& frame, Image img, Pivot pivot, int border) {
    if (has(frame)) throw std::runtime_error(name_ + ": duplicate frame " + frame);
    sprites_.push_back({frame, std::move(img), pivot, border});
}

// Frames go through add, so they share one name space with single sprites, and two clips with the
// same snake case name throw. The clip keeps its original spelling and is recorded after its
// frames are in.
void Atlas::addClip(const std::string& clip, std::vector<Image> frames, Pivot pivot, int fps, bool loop) {
    std::vector<std::string> names;
    const std::string base = snakeCase(clip);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        names.push_back(base + "_" + std::to_string(i));
        add(names.back(), std::move(frames[i]), pivot);
    }
    clips_.push_back({clip, std::move(names), fps, loop});
}

namespace {

// Shelf packing of the given order at a fixed width; returns the sheet height.
int shelve(std::vector<Atlas::Sprite>& placed, const std::vector<std::size_t>& order, int width) {
    int x = 0, y = 0, shelf = 0;
    for (std::size_t i : order) {
        auto& s = placed[i];
        const int w = s.img.width() + 2 * kPad, h = s.img.height() + 2 * kPad;
        if (x + w > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        s.x = x + kPad;
        s.y = y + kPad;
        x += w;
        shelf = std::max(shelf, h);
    }
    return y + shelf;
}

}  // namespace

Image Atlas::pack(std::vector<Sprite>& placed) const {
    // Tallest first, at whichever power-of-two width gives the smallest sheet.
    std::vector<std::size_t> order(placed.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so sprites of equal height keep the order they were added in and the sheet layout is
    // repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return placed[a].img.height() > placed[b].img.height();
    });
    int widest = 0;
    for (const Sprite& s : placed) widest = std::max(widest, s.img.width() + 2 * kPad);
    int best = 0;
    long bestArea = 0;
    // Eleven 32x32 tiles need 34 pixels each way. Width 64 gives 11 rows and area 23936; 128 gives
    // 4 rows of up to 3, 128 x 136 = 17408. Widths 256 and 512 tie with that, and the strict
    // comparison keeps the narrowest. A sprite must fit 4096 with its padding.
    for (int width = 64; width <= 4096; width *= 2) {
        if (width < widest) continue;
        const long area = static_cast<long>(width) * shelve(placed, order, width);
        if (best == 0 || area < bestArea) best = width, bestArea = area;
    }
    // Needed again because the trials left the coordinates of the last width tried, not of the
    // best one.
    const int height = shelve(placed, order, best);
    Image sheet(best, height);
    for (const Sprite& s : placed) {
        for (int j = 0; j < s.img.height(); ++j)
            for (int i = 0; i < s.img.width(); ++i) sheet.set(s.x + i, s.y + j, s.img.get(i, j));
    }
    return sheet;
}

void Atlas::write(const std::filesystem::path& dir) const {
    std::vector<Sprite> placed = sprites_;
    const Image sheet = pack(placed);
    const std::string png = (dir / (name_ + ".png")).string();
    if (!stbi_write_png(png.c_str(), sheet.width(), sheet.height(), 4, sheet.pixels().data(), sheet.width() * 4))
        throw std::runtime_error("cannot write " + png);

    std::ostringstream js;
    js << "{\n  \"image\": " << quoted(name_ + ".png") << ",\n  \"pixelsPerUnit\": 32,\n  \"sprites\": {\n";
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Sprite& s = placed[i];
        js << "    " << quoted(s.name) << ": { \"x\": " << s.x << ", \"y\": " << s.y << ", \"w\": " << s.img.width()
           << ", \"h\": " << s.img.height() << ", \"pivot\": [" << num(s.pivot.x) << ", " << num(s.pivot.y) << "]";
        // One number serves for the four sides; without a border the key is left out.
        if (s.border > 0) js << ", \"border\": [" << s.border << ", " << s.border << ", " << s.border << ", " << s.border << "]";
        js << " }" << (i + 1 < placed.size() ? ",\n" : "\n");
    }
    js << "  }";
    if (!tiles_.empty()) {
        js << ",\n  \"tiles\": [";
        for (std::size_t i = 0; i < tiles_.size(); ++i) js << (i ? ", " : "") << quoted(tiles_[i]);
        js << "]";
    }
    js << "\n}\n";
    // Binary mode keeps the line ends as "\n" on Windows too.
    std::ofstream((dir / (name_ + ".json")).string(), std::ios::binary) << js.str();
    if (!tiles_.empty()) writeTileset(dir, placed, sheet);
}

// Tiled cuts the sheet into a grid; packing puts 32-pixel-wide sprites on that grid, so a tile's
// grid cell is its sprite. The "sprite" property names it for the game, whose tile numbers are
// the order of the "tiles" list, not the grid's.
void Atlas::writeTileset(const std::filesystem::path& into, const std::vector<Sprite>& placed,
                         const Image& sheet) const {
    // A trailing slash leaves the path without a file name: "out/sprites/" is cut to
    // "out/sprites", so that the folder name is "sprites" and maps lands in "out/maps".
    std::filesystem::path dir = into.lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();
    constexpr int kTile = 32, kStride = kTile + 2 * kPad;
    // The padding terms cancel: n tiles of 32 with 1 pixel outside and 2 between take exactly 34n.
    // A 128 x 136 sheet gives 3 columns and 4 rows.
    const int columns = (sheet.width() - 2 * kPad + 2 * kPad) / kStride;
    const int rows = (sheet.height() - 2 * kPad + 2 * kPad) / kStride;
    std::vector<std::pair<int, std::string>> cells;
    for (const std::string& tile : tiles_) {
        const auto s = std::find_if(placed.begin(), placed.end(), [&](const Sprite& p) { return p.name == tile; });
        if (s == placed.end()) throw std::runtime_error(name_ + ": tile " + tile + " is not a sprite");
        // A tile may be shorter than 32 but not narrower, and its padded corner must fall on a
        // multiple of 34; taller sprites packed above it can push it off.
        if (s->img.width() != kTile || s->img.height() > kTile || (s->x - kPad) % kStride || (s->y - kPad) % kStride)
            throw std::runtime_error(name_ + ": tile " + tile + " is off the 32-pixel grid Tiled cuts the sheet into");
        // Cells count row by row. On a 3-column sheet a tile at (35, 35) is in row 1, column 1, so
        // its id is 1 * 3 + 1 = 4.
        cells.emplace_back((s->y - kPad) / kStride * columns + (s->x - kPad) / kStride, tile);
    }
    std::sort(cells.begin(), cells.end());
    std::ostringstream js;
    // The image path is relative to the maps folder, hence the step up. The tile count covers the
    // whole grid, empty cells included.
    js << "{ \"type\": \"tileset\", \"version\": \"1.8\", \"tiledversion\": \"1.8.2\", \"name\": " << quoted(name_)
       << ",\n  \"image\": " << quoted("../" + dir.filename().string() + "/" + name_ + ".png")
       << ", \"imagewidth\": " << sheet.width() << ", \"imageheight\": " << sheet.height()
       << ",\n  \"tilewidth\": " << kTile << ", \"tileheight\": " << kTile << ", \"margin\": " << kPad
       << ", \"spacing\": " << 2 * kPad << ", \"columns\": " << columns << ", \"tilecount\": " << columns * rows
       << ",\n  \"tiles\": [\n";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        js << "    { \"id\": " << cells[i].first << ", \"properties\": [{ \"name\": \"sprite\", \"type\": \"string\", \"value\": "
           << quoted(cells[i].second) << " }] }" << (i + 1 < cells.size() ? ",\n" : "\n");
    }
    js << "  ]\n}\n";
    const std::filesystem::path maps = dir.parent_path() / "maps";
    std::filesystem::create_directories(maps);
    std::ofstream((maps / (name_ + ".tsj")).string(), std::ios::binary) << js.str();
}

// Returns a bare key and object, indented for its place, without a trailing comma; the caller adds
// the separators and outer braces. The "sprites/" paths are fixed, whatever folder write was
// given.
std::string Atlas::indexJson() const {
    std::ostringstream js;
    js << "    " << quoted(name_) << ": {\n      \"image\": " << quoted("sprites/" + name_ + ".png")
       << ",\n      \"json\": " << quoted("sprites/" + name_ + ".json") << ",\n      \"animations\": {";
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        const Clip& c = clips_[i];
        js << (i ? "," : "") << "\n        " << quoted(c.name) << ": {\"frames\": [";
        for (std::size_t f = 0; f < c.frames.size(); ++f) js << (f ? ", " : "") << quoted(frameRef(name_, c.frames[f]));
        js << "], \"fps\": " << c.fps << ", \"loop\": " << (c.loop ? "true" : "false") << "}";
    }
    js << (clips_.empty() ? "" : "\n      ") << "}\n    }";
    return js.str();
}

}  // namespace sg
