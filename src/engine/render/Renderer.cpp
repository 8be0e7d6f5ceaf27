#include "engine/render/Renderer.h"

#include "engine/core/World.h"

namespace engine {
namespace {
const std::shared_ptr<const Material>& DefaultMaterial() {
  static const std::shared_ptr<const Material> material = std::make_shared<Material>();
  return material;
}
}  // namespace

void Renderer::JoinLists() { world().Live<Renderer>().Add(*this, live_); }

Material& Renderer::material() {
  if (!own_) own_ = std::make_unique<Material>(sharedMaterial());
  return *own_;
}

const Material& Renderer::sharedMaterial() const { return shared_ ? *shared_ : *DefaultMaterial(); }

void Renderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
  shared_ = std::move(material);
  own_.reset();
}

void Renderer::Fields(FieldVisitor& v) {
  v("sortingLayer", sortingLayer);
  v("sortingOrder", sortingOrder);
}

std::optional<Rect> Renderer::DrawBounds(std::uint64_t) const { return WorldBounds(); }
std::uint64_t Renderer::BatchTexture(bool) const { return 0; }
bool Renderer::CoversOpaquely(const Rect&) const { return false; }

bool Upright(const Mat4& m) { return m[0][1] == 0 && m[1][0] == 0 && m[0][0] > 0 && m[1][1] < 0; }

bool DrawKept(DrawContext& context, const ChunkCache::Key& key, std::span<const std::int64_t> content,
              const SDL_Rect& at, Color tint, SDL_Texture* source, const std::function<void()>& draw,
              const std::function<bool()>& sameDrawnDirectly) {
  // Drawing a chunk aims the renderer elsewhere: what is queued goes to the frame first (a
  // chunk is copied on its own anyway).
  context.batch.Flush();
  const ChunkCache::Chunk* chunk = context.chunks->Get(key, content, at.w, at.h, [&] {
    const SpriteBatch::Direct now(context.batch);  // into the chunk, whether or not the frame is kept
    if (source) SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    draw();
    context.batch.Flush();
    if (source) SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
  }, sameDrawnDirectly);
  if (!chunk) return false;
  if (!chunk->texture) return true;  // nothing shows
  // The opaque rows are copied as they are, the rest blended: most of a background's picture,
  // and all of a chunk of ground, costs a plain copy.
  const SDL_Rect& shown = chunk->shown;
  const int solidTop = tint.a >= 1 ? std::max(chunk->solidTop, shown.y) : shown.y;
  const int solidEnd = tint.a >= 1 ? std::min(chunk->solidTop + chunk->solidRows, shown.y + shown.h) : shown.y;
  const SDL_Color color = ToSdl(tint);
  auto copy = [&](int from, int to, SDL_BlendMode mode) {
    if (to <= from) return;
    SDL_SetTextureBlendMode(chunk->texture, mode);
    // A stretch of rows the texture holds one after the other goes in one copy.
    for (int y = from; y < to;) {
      const int row = chunk->KeptRow(y);
      int end = y + 1;
      while (end < to && chunk->KeptRow(end) == row + (end - y)) ++end;
      context.batch.Copy(chunk->texture, {0, row, shown.w, end - y}, at.x + shown.x, at.y + y, color);
      y = end;
    }
  };
  copy(shown.y, solidTop, SDL_BLENDMODE_BLEND);
  copy(solidTop, solidEnd, SDL_BLENDMODE_NONE);
  copy(std::max(solidEnd, shown.y), shown.y + shown.h, SDL_BLENDMODE_BLEND);
  return true;
}

Mat4 WorldMatrixOf(const Transform& transform) {
  Mat4 local;
  if (transform.localEulerAngles() == Vec3(0, 0, 0)) {
    const Vec3& s = transform.localScale();
    local = Mat4(Vec4(s.x, 0, 0, 0), Vec4(0, s.y, 0, 0), Vec4(0, 0, s.z, 0), Vec4(transform.localPosition(), 1));
  } else {
    local = transform.localMatrix();
  }
  const Entity* parent = transform.entity().parent();
  return parent ? WorldMatrixOf(parent->transform()) * local : local;
}

Rect TransformBounds(const Rect& local, const Mat4& m) {
  // Only x and y matter, and z is 0: four multiply-adds a corner instead of a full mat4 × vec4.
  auto at = [&m](float x, float y) {
    return Vec2(m[0][0] * x + m[1][0] * y + m[3][0], m[0][1] * x + m[1][1] * y + m[3][1]);
  };
  const Vec2 first = at(local.min.x, local.min.y);
  Rect r{first, first};
  r.Encapsulate(at(local.max.x, local.min.y));
  r.Encapsulate(at(local.max.x, local.max.y));
  r.Encapsulate(at(local.min.x, local.max.y));
  return r;
}

}  // namespace engine
