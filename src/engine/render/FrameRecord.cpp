#include "engine/render/FrameRecord.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace engine {
namespace {
bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool Same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out{};
  return SDL_IntersectRect(&a, &b, &out) ? out : SDL_Rect{};
}

/// Half-open runs of columns [first, second), sorted and apart.
using Spans = std::vector<std::pair<int, int>>;

/// What of the screen later opaque drawing overwrites, row by row.
class Cover {
 public:
  void Reset(int height) {
    rows_.resize(static_cast<std::size_t>(height));
    for (Spans& row : rows_) row.clear();  // keeping their room for the next frame
  }

  void Add(const SDL_Rect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
      Spans& row = rows_[static_cast<std::size_t>(y)];
      int from = r.x, to = r.x + r.w;
      auto first = std::find_if(row.begin(), row.end(), [&](const auto& s) { return s.second >= from; });
      auto last = first;
      for (; last != row.end() && last->first <= to; ++last) {
        from = std::min(from, last->first);
        to = std::max(to, last->second);
      }
      row.insert(row.erase(first, last), {from, to});
    }
  }

  /// The columns of [from, to) in row `y` that nothing later overwrites.
  void Open(int y, int from, int to, Spans& out) const {
    out.clear();
    for (const auto& [start, end] : rows_[static_cast<std::size_t>(y)]) {
      if (end <= from) continue;
      if (start >= to) break;
      if (start > from) out.emplace_back(from, start);
      from = std::max(from, end);
    }
    if (from < to) out.emplace_back(from, to);
  }

 private:
  std::vector<Spans> rows_;
};
}  // namespace

bool FrameRecord::Step::operator==(const Step& o) const {
  return kind == o.kind && texture == o.texture && blend == o.blend && whole == o.whole && Same(source, o.source) &&
         Same(at, o.at) && Same(color, o.color) && firstVertex == o.firstVertex && vertices == o.vertices &&
         firstIndex == o.firstIndex && indices == o.indices;
}

void FrameRecord::DrawGeometry(SDL_Renderer* renderer, SDL_Texture* texture, std::span<const SDL_Vertex> vertices,
                               std::span<const int> indices) {
  // Untextured triangles blend by the renderer's draw mode rather than a texture's.
  if (!texture) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

void FrameRecord::DrawCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& at,
                           SDL_Color color) {
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopy(renderer, texture, &source, &at);
}

void FrameRecord::DrawFill(SDL_Renderer* renderer, const SDL_Rect* rect, SDL_Color color) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
  SDL_RenderFillRect(renderer, rect);
}

void FrameRecord::Geometry(SDL_Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices) {
  Step step{Kind::Geometry, texture};
  if (texture) SDL_GetTextureBlendMode(texture, &step.blend);
  step.firstVertex = static_cast<int>(vertices_.size());
  step.vertices = static_cast<int>(vertices.size());
  step.firstIndex = static_cast<int>(indices_.size());
  step.indices = static_cast<int>(indices.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  steps_.push_back(step);
}

void FrameRecord::Copy(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& at, SDL_Color color) {
  Step step{Kind::Copy, texture};
  SDL_GetTextureBlendMode(texture, &step.blend);
  step.source = source;
  step.at = at;
  step.color = color;
  steps_.push_back(step);
}

void FrameRecord::Fill(const SDL_Rect* rect, SDL_Color color) {
  Step step{Kind::Fill};
  step.whole = rect == nullptr;
  if (rect) step.at = *rect;
  step.color = color;
  steps_.push_back(step);
}

void FrameRecord::Clip(const SDL_Rect* rect) {
  Step step{Kind::Clip};
  step.whole = rect == nullptr;
  if (rect) step.at = *rect;
  steps_.push_back(step);
}

struct FrameRecord::Cuts {
  /// Per step: its first piece and their number, or -1 for a step drawn as recorded.
  std::vector<std::pair<std::size_t, int>> ofStep;
  std::vector<SDL_Rect> pieces;  // parts of the target a copy still draws
  std::vector<SDL_Rect> clips;   // the clip each step is drawn under
  Cover cover;
  Spans open, above;
};

const FrameRecord::Cuts* FrameRecord::Cut(SDL_Renderer* renderer) const {
  float scaleX = 1, scaleY = 1;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  SDL_Rect screen{};
  SDL_RenderGetViewport(renderer, &screen);
  screen.x = screen.y = 0;
  if (scaleX != 1 || scaleY != 1 || screen.w <= 0 || screen.h <= 0) return nullptr;
  // Kept from frame to frame, so that a frame allocates nothing once the first few have.
  static thread_local Cuts cuts;
  cuts.ofStep.assign(steps_.size(), {0, -1});
  cuts.pieces.clear();
  cuts.clips.assign(steps_.size(), screen);
  for (std::size_t i = 0, n = steps_.size(); i < n; ++i) {
    if (i > 0) cuts.clips[i] = cuts.clips[i - 1];
    if (steps_[i].kind == Kind::Clip) cuts.clips[i] = steps_[i].whole ? screen : Intersection(steps_[i].at, screen);
  }
  cuts.cover.Reset(screen.h);
  Spans& open = cuts.open;
  Spans& above = cuts.above;
  for (std::size_t i = steps_.size(); i-- > 0;) {
    const Step& s = steps_[i];
    const SDL_Rect& clip = cuts.clips[i];
    if (s.kind == Kind::Copy && s.source.w == s.at.w && s.source.h == s.at.h) {
      // Only a copy the texture holds whole is cut: SDL would stretch one that reaches past it.
      int w = 0, h = 0;
      SDL_QueryTexture(s.texture, nullptr, nullptr, &w, &h);
      if (s.source.x >= 0 && s.source.y >= 0 && s.source.x + s.source.w <= w && s.source.y + s.source.h <= h) {
        const std::size_t first = cuts.pieces.size();
        const SDL_Rect seen = Intersection(s.at, clip);
        // Rows left open alike go in one piece per run of columns.
        auto close = [&](int top, int bottom) {
          for (const auto& [from, to] : above) cuts.pieces.push_back({from, top, to - from, bottom - top});
        };
        int top = seen.y;
        above.clear();
        for (int y = seen.y; y < seen.y + seen.h; ++y) {
          cuts.cover.Open(y, seen.x, seen.x + seen.w, open);
          if (open != above) {
            close(top, y);
            top = y;
            std::swap(open, above);
          }
        }
        close(top, seen.y + seen.h);
        cuts.ofStep[i] = {first, static_cast<int>(cuts.pieces.size() - first)};
      }
    }
    // What replaces its pixels whatever they held hides what came before it.
    if ((s.kind == Kind::Copy && s.blend == SDL_BLENDMODE_NONE) || s.kind == Kind::Fill) {
      const SDL_Rect over = Intersection(s.whole ? screen : s.at, clip);
      if (over.w > 0 && over.h > 0) cuts.cover.Add(over);
    }
  }
  return &cuts;
}

void FrameRecord::Play(SDL_Renderer* renderer) const {
  // Copies drawn over by opaque ones are left out where they would be hidden: the same picture for
  // less blending, as a level's sky and far hills mostly lie under nearer layers.
  const Cuts* cuts = Cut(renderer);
  for (std::size_t i = 0, n = steps_.size(); i < n; ++i) {
    const Step& s = steps_[i];
    if (cuts && cuts->ofStep[i].second >= 0) {
      SDL_SetTextureBlendMode(s.texture, s.blend);
      const auto [first, count] = cuts->ofStep[i];
      for (std::size_t p = first; p < first + static_cast<std::size_t>(count); ++p) {
        const SDL_Rect& piece = cuts->pieces[p];
        const SDL_Rect source{s.source.x + piece.x - s.at.x, s.source.y + piece.y - s.at.y, piece.w, piece.h};
        DrawCopy(renderer, s.texture, source, piece, s.color);
      }
      continue;
    }
    switch (s.kind) {
      case Kind::Geometry: {
        if (s.texture) SDL_SetTextureBlendMode(s.texture, s.blend);
        const std::span<const SDL_Vertex> vertices(vertices_.data() + s.firstVertex, static_cast<std::size_t>(s.vertices));
        const std::span<const int> indices(indices_.data() + s.firstIndex, static_cast<std::size_t>(s.indices));
        DrawGeometry(renderer, s.texture, vertices, indices);
        break;
      }
      case Kind::Copy:
        SDL_SetTextureBlendMode(s.texture, s.blend);
        DrawCopy(renderer, s.texture, s.source, s.at, s.color);
        break;
      case Kind::Fill:
        DrawFill(renderer, s.whole ? nullptr : &s.at, s.color);
        break;
      case Kind::Clip:
        SDL_RenderSetClipRect(renderer, s.whole ? nullptr : &s.at);
        break;
    }
  }
}

void FrameRecord::Clear() {
  steps_.clear();
  vertices_.clear();
  indices_.clear();
}

bool FrameRecord::operator==(const FrameRecord& other) const {
  // Vertices are plain floats and bytes, so equal bits are an equal picture.
  return steps_ == other.steps_ && indices_ == other.indices_ && vertices_.size() == other.vertices_.size() &&
         (vertices_.empty() ||
          std::memcmp(vertices_.data(), other.vertices_.data(), vertices_.size() * sizeof(SDL_Vertex)) == 0);
}

}  // namespace engine
