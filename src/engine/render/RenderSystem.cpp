#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/SortingLayers.h"

namespace engine {

RenderSystem::RenderSystem(World& world, Display& display)
    : world_(world), display_(display), batch_(display) {}

int RenderSystem::AddOverlay(Overlay overlay, std::function<bool()> shows) {
  overlays_.push_back({nextOverlay_, std::move(overlay), std::move(shows)});
  return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int id) {
  std::erase_if(overlays_, [id](const Placed& o) { return o.id == id; });
}

namespace {
/// A component that takes part in this frame.
bool Live(const Component& c) {
  return c.isActiveAndEnabled() && !c.isDestroying() && !c.entity().isDestroying();
}
}  // namespace

std::vector<Camera*> RenderSystem::ActiveCameras() const {
  std::vector<Camera*> cameras;
  for (Camera* c : world_.Live<Camera>().Items()) {
    if (Live(*c)) cameras.push_back(c);
  }
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cameras;
}

void RenderSystem::Gather(std::vector<Entry>& out) {
  out.clear();
  const bool software = display_.software();
  for (Renderer* r : world_.Live<Renderer>().Items()) {
    if (!Live(*r)) continue;
    if (auto bounds = r->DrawBounds(drawPass_)) {
      out.push_back({r, SortingLayers::IndexOf(r->sortingLayer), *bounds, r->BatchTexture(software)});
    }
  }
  // Stable: renderers that tie keep creation order.
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.renderer->sortingOrder < b.renderer->sortingOrder;
  });
  GroupByTexture(out);
}

void RenderSystem::GroupByTexture(std::vector<Entry>& entries) {
  // How far back a renderer looks for its texture: enough for sprites of a few textures mixed
  // in one layer, little enough to stay cheap with thousands of renderers.
  constexpr std::size_t kRunsBack = 8;
  constexpr std::size_t kMostCovered = 64;
  // Bounds are in units and corners land on whole pixels: a little slack keeps two pieces that
  // only touch from trading places over a shared pixel.
  constexpr float kSlack = 1.0f / 16;
  std::size_t used = 0;
  for (const Entry& e : entries) {
    Run* join = nullptr;
    if (e.texture != 0) {
      const Rect reach{e.bounds.min - Vec2(kSlack), e.bounds.max + Vec2(kSlack)};
      std::size_t covered = 0;
      for (std::size_t r = used; r-- > 0 && used - r <= kRunsBack;) {
        if (runs_[r].texture == e.texture) {
          join = &runs_[r];
          break;
        }
        const auto& passed = runs_[r].entries;
        covered += passed.size();
        if (covered > kMostCovered ||
            std::any_of(passed.begin(), passed.end(), [&](const Entry& p) { return reach.Overlaps(p.bounds); })) {
          break;
        }
      }
    }
    if (!join) {
      if (used == runs_.size()) runs_.emplace_back();
      join = &runs_[used++];
      join->texture = e.texture;
      join->entries.clear();
    }
    join->entries.push_back(e);
  }
  entries.clear();
  for (std::size_t r = 0; r < used; ++r) entries.insert(entries.end(), runs_[r].entries.begin(), runs_[r].entries.end());
}

void RenderSystem::ToggleFullscreen() {
  display_.SetFullscreen(!display_.fullscreen());
  if (fullscreenToggled) fullscreenToggled(display_.fullscreen());
}

void RenderSystem::EndFrame() {
  ++visibilityPass_;
  const Vec2 screen = display_.size();
  struct View {
    Rect bounds;
    LayerMask mask;
  };
  std::vector<View> views;
  for (const Camera* c : ActiveCameras()) views.push_back({c->ViewBounds(screen), c->cullingMask});

  std::vector<std::pair<Ref<Renderer>, bool>> changes;
  auto setVisible = [&](Renderer& r, bool now) {
    if (r.visible_ == now) return;
    r.visible_ = now;
    changes.emplace_back(Ref<Renderer>(r), now);
  };
  std::vector<Ref<Renderer>> nowVisible;
  for (Renderer* r : world_.Live<Renderer>().Items()) {
    if (!Live(*r)) continue;
    r->seenFrame_ = visibilityPass_;
    bool seen = false;
    if (auto bounds = r->WorldBounds()) {
      const int layer = r->entity().layer();
      seen = std::any_of(views.begin(), views.end(), [&](const View& v) {
        return v.mask.Contains(layer) && v.bounds.Overlaps(*bounds);
      });
    }
    setVisible(*r, seen);
    if (seen) nowVisible.emplace_back(*r);
  }
  // Renderers switched off since the last pass are no longer seen by anyone.
  for (const Ref<Renderer>& ref : visible_) {
    if (Renderer* r = ref.get(); r && r->seenFrame_ != visibilityPass_) setVisible(*r, false);
  }
  visible_ = std::move(nowVisible);

  for (const auto& [ref, now] : changes) {
    Renderer* r = ref.get();
    if (!r) continue;
    // Refs, so a hook that destroys a sibling component does not leave a dangling pointer.
    std::vector<Ref<Component>> receivers;
    for (const auto& c : r->entity().components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& c : receivers) {
      if (Component* target = c.get()) {
        if (now) target->OnBecameVisible();
        else target->OnBecameInvisible();
      }
    }
  }
}

void RenderSystem::DrawCamera(const Camera& camera, const std::vector<Entry>& entries) {
  const Vec2 screen = display_.size();
  const PixelRect p = camera.pixelRect(screen);
  const SDL_Rect clip{static_cast<int>(p.x + 0.5f), static_cast<int>(p.y + 0.5f), static_cast<int>(p.w + 0.5f),
                      static_cast<int>(p.h + 0.5f)};
  if (clip.w <= 0 || clip.h <= 0) return;
  batch_.Clip(&clip);
  const Rect view = camera.ViewBounds(screen);
  auto seen = [&](const Entry& e) {
    return camera.cullingMask.Contains(e.renderer->entity().layer()) && view.Overlaps(e.bounds);
  };
  const auto first = camera.cullingMask.value != 0 ? std::find_if(entries.begin(), entries.end(), seen) : entries.end();
  // Under a sky that hides the whole view, filling the view first is a full frame of work for
  // nothing.
  const bool hidden = first != entries.end() && first->renderer->CoversOpaquely(view);
  if (camera.clearFlags == Camera::ClearFlags::SolidColor && !hidden) {
    batch_.Fill(&clip, ToSdl(camera.clearColor));
    ++stats_.clears;
  }
  if (first != entries.end()) {
    DrawContext context{batch_, camera.WorldToScreenMatrix(screen), view, pieces_,
                        cacheStaticLayers_ ? display_.chunks() : nullptr, drawPass_};
    for (auto e = first; e != entries.end(); ++e) {
      if (!seen(*e)) continue;
      e->renderer->Draw(context);
      ++stats_.renderersDrawn;
    }
  }
  batch_.Clip(nullptr);
}

void RenderSystem::Render() {
  stats_ = {};
  batch_.ResetStats();
  const int builds = display_.chunks() ? display_.chunks()->builds() : 0;
  display_.BeginDraw();
  FrameRecord* record = skipUnchanged_ ? &records_[recording_] : nullptr;
  if (record) record->Clear();
  // A frame drawn straight is one no record describes.
  if (!record) shownOnce_ = false;
  batch_.RecordInto(record);
  const std::vector<Camera*> cameras = ActiveCameras();
  // Screen not covered by any camera shows black, not the last frame; a camera that clears the
  // whole screen covers it already, and in software a fill of the whole frame is not free.
  const Vec2 screen = display_.size();
  const bool covered = std::any_of(cameras.begin(), cameras.end(), [screen](const Camera* c) {
    const PixelRect p = c->pixelRect(screen);
    return c->clearFlags == Camera::ClearFlags::SolidColor && p.x <= 0.5f && p.y <= 0.5f &&
           p.x + p.w >= screen.x - 0.5f && p.y + p.h >= screen.y - 0.5f;
  });
  if (!covered) batch_.Fill(nullptr, {0, 0, 0, 255});

  ++drawPass_;
  Gather(entries_);
  for (const Camera* c : cameras) DrawCamera(*c, entries_);
  stats_.cameras = static_cast<int>(cameras.size());
  if (screenPass_) screenPass_(batch_);
  batch_.RecordInto(nullptr);
  stats_.quads = batch_.stats().quads;
  stats_.batches = batch_.stats().batches;
  stats_.chunksBuilt = (display_.chunks() ? display_.chunks()->builds() : 0) - builds;
  if (record && !ShowRecord(*record)) {
    stats_.shown = false;
    display_.Keep();
    return;
  }
  SDL_Renderer* sdl = display_.renderer();
  for (const Placed& o : overlays_) o.draw(sdl, display_.width(), display_.height());
  display_.Present();
}

bool RenderSystem::ShowRecord(const FrameRecord& record) {
  // Every change of the window counts, even when this frame is not the same as the last.
  const bool windowChanged = display_.TakeWindowChanged();
  const bool overlayUp =
      std::any_of(overlays_.begin(), overlays_.end(), [](const Placed& o) { return !o.shows || o.shows(); });
  const std::uint64_t version = display_.pictureVersion();
  const bool same = shownOnce_ && !windowChanged && !overlayUp && version == shownVersion_ &&
                    display_.width() == shownWidth_ && display_.height() == shownHeight_ &&
                    record == records_[1 - recording_];
  if (same) return false;
  record.Play(display_.renderer());
  shownOnce_ = true;
  shownVersion_ = version;
  shownWidth_ = display_.width();
  shownHeight_ = display_.height();
  recording_ = 1 - recording_;
  return true;
}

}  // namespace engine
