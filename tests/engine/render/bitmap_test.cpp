#include <gtest/gtest.h>

#include <SDL_image.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

/// A PNG written byte by byte, so that each case has exactly the chunks and pixel layout it
/// names. Rows are unfiltered.
class PngFile {
 public:
  PngFile(int width, int height, int depth, int colourType) : width_(width), height_(height) {
    std::string header = Big(width) + Big(height);
    header += {static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0};
    chunks_ = Chunk("IHDR", header);
  }
  void Add(const char* type, const std::string& data) { chunks_ += Chunk(type, data); }
  /// `rows` are the raw bytes of each row; `keep` cuts the compressed data short.
  std::string Bytes(const std::vector<std::string>& rows, double keep = 1) const {
    std::string raw;
    for (const std::string& row : rows) raw += '\0' + row;
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(static_cast<std::size_t>(static_cast<double>(size) * keep));
    return "\x89PNG\r\n\x1a\n" + chunks_ + Chunk("IDAT", packed) + Chunk("IEND", "");
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  static std::string Big(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
  }
  static std::string Chunk(const char* type, const std::string& data) {
    const std::string body = type + data;
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return Big(static_cast<std::uint32_t>(data.size())) + body + Big(static_cast<std::uint32_t>(crc));
  }
  int width_, height_;
  std::string chunks_;
};

/// Bytes of a row of `width` pixels of `channels` samples of `bytes` each, every sample
/// different from its neighbours.
std::string Row(int y, int width, int channels, int bytes) {
  std::string row;
  for (int x = 0; x < width; ++x) {
    for (int c = 0; c < channels * bytes; ++c) row += static_cast<char>((x * 53 + y * 29 + c * 71 + 5) % 256);
  }
  return row;
}

class Bitmaps : public WorldTest {
 protected:
  void TearDown() override { fs::remove(file_); }
  std::string Write(const std::string& bytes) {
    std::ofstream(file_, std::ios::binary) << bytes;
    return file_.string();
  }
  fs::path file_ = fs::temp_directory_path() / ("riffrun_bitmap_test_" + std::to_string(getpid()) + ".png");
};

// The atlases (8-bit RGBA) are decoded apart from SDL_image; every kind of PNG must still read
// to the bytes SDL_image gives, gamma chunk or not.
TEST_F(Bitmaps, EveryKindOfPngReadsAsSdlImageReadsIt) {
  struct Case {
    const char* what;
    int depth, colourType, channels;
    const char* extraType;
    std::string extra;
  };
  const std::string halfGamma{0, 0, static_cast<char>(0xc3), 0x50};  // 0.5
  const std::string palette = Row(0, 256, 3, 1);
  for (const Case& c : {Case{"RGBA", 8, 6, 4, nullptr, ""}, Case{"RGBA with a gamma", 8, 6, 4, "gAMA", halfGamma},
                        Case{"RGB with a gamma", 8, 2, 3, "gAMA", halfGamma}, Case{"16-bit RGBA", 16, 6, 4, nullptr, ""},
                        Case{"grey and alpha", 8, 4, 2, nullptr, ""}, Case{"palette", 8, 3, 1, "PLTE", palette}}) {
    SCOPED_TRACE(c.what);
    PngFile png(7, 5, c.depth, c.colourType);
    if (c.extraType) png.Add(c.extraType, c.extra);
    std::vector<std::string> rows;
    for (int y = 0; y < png.height(); ++y) rows.push_back(Row(y, png.width(), c.channels, c.depth / 8));
    const std::string file = Write(png.Bytes(rows));

    std::string error;
    auto bitmap = Bitmap::Load(file, error);
    ASSERT_NE(bitmap, nullptr) << error;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(expected, nullptr) << SDL_GetError();
    EXPECT_EQ(bitmap->width(), expected->w);
    EXPECT_EQ(bitmap->height(), expected->h);
    SDL_Surface* got = bitmap->surface();
    ASSERT_NE(got, nullptr);
    for (int y = 0; y < expected->h; ++y) {
      const auto* a = static_cast<const Uint8*>(got->pixels) + static_cast<std::ptrdiff_t>(y) * got->pitch;
      const auto* b = static_cast<const Uint8*>(expected->pixels) + static_cast<std::ptrdiff_t>(y) * expected->pitch;
      EXPECT_EQ(std::vector<Uint8>(a, a + expected->w * 4), std::vector<Uint8>(b, b + expected->w * 4)) << "row " << y;
    }
    SDL_FreeSurface(expected);
  }
}

// A header that reads but pixels that do not: the size stands, the picture is transparent (so
// nothing draws and nothing counts as opaque), and the log names the file once it is looked at.
TEST_F(Bitmaps, PixelsThatCannotBeDecodedLeaveATransparentBitmapOfItsSize) {
  PngFile png(6, 3, 8, 6);
  std::vector<std::string> rows;
  for (int y = 0; y < png.height(); ++y) rows.push_back(std::string(png.width() * 4, '\xff'));
  const std::string file = Write(png.Bytes(rows, 0.5));

  std::string error;
  auto bitmap = Bitmap::Load(file, error);
  ASSERT_NE(bitmap, nullptr) << error;
  EXPECT_EQ(bitmap->width(), 6);
  EXPECT_EQ(bitmap->height(), 3);
  for (int y = 0; y < 3; ++y) {
    std::vector<Uint8> alpha(6, 1);
    bitmap->ReadAlpha(y, alpha.data());
    EXPECT_EQ(alpha, std::vector<Uint8>(6, 0)) << "row " << y;
  }
  EXPECT_TRUE(Logged(file + ": cannot read image"));
}

// Released pixels keep their alpha in runs: rows wider than the longest run, clear and opaque
// stretches, and a value changing at every pixel all read back as they were.
TEST_F(Bitmaps, TheAlphaKeptAfterTheTextureTookTheColoursReadsAsThePixelsDid) {
  PngFile png(600, 4, 8, 6);
  std::vector<std::string> rows(4);
  for (int x = 0; x < png.width(); ++x) {
    const auto colour = static_cast<char>(x * 7);
    const char alpha[4] = {'\xff', static_cast<char>(x < 300 ? 0 : 255), static_cast<char>(x * 37),
                           static_cast<char>(x / 100 * 40)};
    for (int y = 0; y < 4; ++y) rows[static_cast<std::size_t>(y)] += {colour, colour, colour, alpha[y]};
  }
  std::string error;
  auto bitmap = Bitmap::Load(Write(png.Bytes(rows)), error);
  ASSERT_NE(bitmap, nullptr) << error;
  std::vector<std::vector<Uint8>> before(4, std::vector<Uint8>(600));
  for (int y = 0; y < 4; ++y) bitmap->ReadAlpha(y, before[static_cast<std::size_t>(y)].data());

  bitmap->ReleasePixels();
  ASSERT_TRUE(bitmap->released());
  for (int y = 0; y < 4; ++y) {
    std::vector<Uint8> after(600);
    bitmap->ReadAlpha(y, after.data());
    EXPECT_EQ(after, before[static_cast<std::size_t>(y)]) << "row " << y;
    EXPECT_EQ(after[450], static_cast<Uint8>(rows[static_cast<std::size_t>(y)][450 * 4 + 3])) << "row " << y;
  }
}

TEST_F(Bitmaps, AFileThatIsNoImageIsRefusedAtOnceByName) {
  const std::string file = Write("\x89PNG\r\n\x1a\n not really");
  std::string error;
  EXPECT_EQ(Bitmap::Load(file, error), nullptr);
  EXPECT_NE(error.find(file + ": cannot read image"), std::string::npos) << error;
}

}  // namespace
