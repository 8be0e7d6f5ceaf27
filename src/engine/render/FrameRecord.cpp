#include "engine/render/FrameRecord.h"

#include <algorithm>
#include <cstring>

namespace engine {
namespace {
bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool Same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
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

void FrameRecord::Play(SDL_Renderer* renderer) const {
  for (const Step& s : steps_) {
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
