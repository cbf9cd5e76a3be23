// The SDL runtime's sprites: one texture per slot on a GPU, or our own blits straight into the
// window's framebuffer without one; scaling to the display size, filtered sampling, copying the
// screen into a sprite and saving a sprite as a PNG.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/png_codec.h"
#include "platform/sdl_runtime.h"
#include "platform/sdl_runtime_state.h"
#include "platform/software_blit.h"

namespace tk {

using sdl::Sprite;

namespace {

// Keeps pictures in numbered slots and puts them on the window in one of two ways. With a GPU, a
// draw goes to the renderer at once, from the slot's texture or a scaled copy of it. In direct
// mode a draw is merely recorded, and the list is later compared with the one last shown so that
// just the changed rectangles are blitted into the window's surface. Recorded draws name a slot
// and a generation, not pixels, so whatever alters or frees a picture must first render the list
// and then give the sprite a new generation. Scaled and prepared copies are cached on the sprite.
bool IsUniform(const Image& image) {
    const std::uint8_t* p = image.rgba.data();
    for (std::size_t i = 4; i < image.rgba.size(); i += 4)
        if (std::memcmp(p, p + i, 4) != 0) return false;
    return true;
}

// Returns null if the texture cannot be made; otherwise the caller owns it. The pixels pass
// through a temporary ARGB copy, so the image itself stays RGBA.
SDL_Texture* MakeTexture(SDL_Renderer* renderer, const Image& image, bool linear) {
    // ARGB is what the renderers work in natively; any other layout would be converted in
    // every single draw by the software renderer.
    SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             image.width, image.height);
    if (!texture) return nullptr;
    std::vector<std::uint8_t> argb(image.rgba.size());
    SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), image.width * 4);
    SDL_UpdateTexture(texture, nullptr, argb.data(), image.width * 4);
    SDL_SetTextureScaleMode(texture, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return texture;
}

// A uniform sprite in direct mode has given up its pixels, so callers must deal with that case
// before they read through this pointer.
const std::uint32_t* PackedPixels(const Sprite& sprite) {
    return reinterpret_cast<const std::uint32_t*>(sprite.pixels.rgba.data());
}

// The union of two rectangles that overlap or touch, into the first; false when they are apart.
bool MergeInto(SDL_Rect& into, const SDL_Rect& other) {
    // The comparisons are strict, so rectangles that share just an edge still merge: {0,0,10,10}
    // and {10,0,5,10} give {0,0,15,10}.
    if (other.x > into.x + into.w || into.x > other.x + other.w || other.y > into.y + into.h ||
        into.y > other.y + other.h)
        return false;
    // The far edges are worked out before x and y move, since they depend on the old corner. The
    // result is a bounding box and may take in area that neither rectangle had.
    const int right = std::max(into.x + into.w, other.x + other.w);
    const int bottom = std::max(into.y + into.h, other.y + other.h);
    into.x = std::min(into.x, other.x);
    into.y = std::min(into.y, other.y);
    into.w = right - into.x;
    into.h = bottom - into.y;
    return true;
}

// Adds a rectangle, clipped to the screen, to a set kept free of overlaps by merging.
void AddDamage(std::vector<SDL_Rect>& rects, SDL_Rect rect, int width, int height) {
    const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.w, width), bottom = std::min(rect.y + rect.h, height);
    if (left >= right || top >= bottom) return;
    // Cut to the screen: {-5,10,20,20} becomes {0,10,15,20}. Later code turns these corners into
    // framebuffer addresses, so they must never lie outside it.
    rect = {left, top, right - left, bottom - top};
    // Merging can make the rectangle reach others it did not before: go round until it stops.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (!MergeInto(rect, rects[i])) continue;
            // The order of the set does not matter, so the last entry fills the gap. Each merge
            // leaves one entry fewer, which is why the outer loop must end.
            rects[i] = rects.back();
            rects.pop_back();
            merged = true;
            break;
        }
    }
    rects.push_back(rect);
}

// Strict comparisons again, but here they mean that rectangles which merely touch do not overlap:
// they share no pixel.
bool Overlap(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// An empty outer rectangle contains nothing, which matters because Cover answers with an empty one
// for "not opaque".
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return outer.w > 0 && outer.h > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

void SdlRuntime::State::DestroySprites() {
    for (auto& [slot, sprite] : sprites) sprite.Destroy();
    sprites.clear();
    // Both lists refer to slots that are now gone. With shownWhole off as well, the next list is
    // drawn in full instead of being compared with the old one.
    recorded.clear();
    shown.clear();
    shownWhole = false;
}

// A new number makes draws recorded earlier stale, so Render and Cover pass over them, and it also
// outdates the opaque area that Cover keeps.
void SdlRuntime::State::Touch(Sprite& sprite) {
    sprite.generation = nextGeneration++;
}

// The slot must exist, as at() throws otherwise; the public draw methods check this first.
void SdlRuntime::State::Draw(int slot, int x, int y, bool blended, int opacity, int width, int height) {
    Sprite& sprite = sprites.at(slot);
    // A size given with the call counts only when both sides are positive. Otherwise each side
    // falls back on its own, to the display size and then to the clip.
    const bool sized = width > 0 && height > 0;
    const int w = sized ? width : sprite.displayW > 0 ? sprite.displayW : sprite.clip.w;
    const int h = sized ? height : sprite.displayH > 0 ? sprite.displayH : sprite.clip.h;
    if (w <= 0 || h <= 0) return;
    const SDL_Rect dst{x, y, w, h};
    opacity = blended ? std::clamp(opacity, 0, 255) : 255;
    // Drawn opaque, a sprite replaces the screen: alpha, and a keyed sprite's see-through
    // black, matter only when blending.
    const bool blend = blended;
    drawnSinceFlip = true;
    if (direct) {
        // The size and opacity are settled now, so a later change of the display size does not
        // reach this draw. The picture is looked up again by slot when the list is rendered.
        recorded.push_back({slot, sprite.generation, dst, blend, opacity});
        return;
    }
    if (sprite.uniform) {
        // The colour's own alpha and the draw's opacity multiply: 128 and 128 give 128 * 128 / 255
        // = 64. At 0 there is nothing to paint.
        const int alpha = blend ? sprite.colour.a * opacity / 255 : 255;
        if (alpha > 0) FillRect(dst, sprite.colour, alpha);
        return;
    }
    SDL_Texture* texture = sprite.texture;
    const SDL_Rect* src = &sprite.clip;
    // If the scaled texture cannot be made, the draw goes on with the original one and the
    // renderer does the scaling.
    if (filtered && (w != sprite.clip.w || h != sprite.clip.h) && ScaledTexture(sprite, w, h)) {
        texture = sprite.scaled;
        // The scaled texture holds nothing but the clipped part, so all of it is the source.
        src = nullptr;
    }
    // Blend mode and alpha stay set on a texture between draws, so both are set afresh each time.
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(opacity));
    SDL_RenderCopy(renderer, texture, src, &dst);
}

// One recorded draw into the part of the framebuffer `target` shows, whose top-left corner
// is at (left, top) on the screen.
void SdlRuntime::State::Render(const sdl::DrawCommand& command, Framebuffer& target, int left, int top) {
    Sprite* sprite = Find(command.slot);
    // A sprite that was freed or changed since the draw was recorded no longer has the picture
    // that was meant.
    if (!sprite || sprite->generation != command.generation) return;
    // From screen to target coordinates: a draw at x 100 in a part that starts at 80 lands at 20.
    // The result can be negative when the draw begins outside the part.
    const int x = command.dst.x - left, y = command.dst.y - top;
    if (sprite->uniform) {
        const int alpha = command.blend ? sprite->colour.a * command.opacity / 255 : 255;
        if (alpha > 0) FillRect(target, {x, y, command.dst.w, command.dst.h}, sprite->colour, alpha);
        return;
    }
    const SDL_Rect& clip = sprite->clip;
    const bool ownSize = command.dst.w == clip.w && command.dst.h == clip.h;
    if (ownSize && (!command.blend || (command.opacity == 255 && sprite->plain))) {
        // Straight from the picture: copied, or blended where it needs no premultiplying.
        const std::uint32_t* from =
            PackedPixels(*sprite) + static_cast<std::size_t>(clip.y) * sprite->width + clip.x;
        Blit(target, BlitView{from, clip.w, clip.h, sprite->width, !command.blend}, x, y);
        return;
    }
    // 256 lies outside the blended range of 0 to 255 and stands for a draw that replaces what is
    // below, so the two kinds never share a cache entry.
    Blit(target, Prepare(*sprite, command.dst.w, command.dst.h, command.blend ? command.opacity : 256).blit,
         x, y);
}

// Gives the screen rectangle that this draw is sure to hide, or an empty one when there is no such
// certainty. Too small an answer costs some drawing; too large a one would leave stale pixels on
// the screen.
SDL_Rect SdlRuntime::State::Cover(const sdl::DrawCommand& command) {
    Sprite* sprite = Find(command.slot);
    if (!sprite || sprite->generation != command.generation) return {};
    if (!command.blend) return command.dst;
    if (command.opacity < 255) return {};
    if (sprite->uniform) return sprite->colour.a == 255 ? command.dst : SDL_Rect{};
    const SDL_Rect& clip = sprite->clip;
    PixelRect opaque;
    if (command.dst.w == clip.w && command.dst.h == clip.h) {
        // Drawn at its own size, straight from the picture: opaque where its alpha is full.
        if (sprite->opaqueOf != sprite->generation) {
            const std::uint32_t* from =
                PackedPixels(*sprite) + static_cast<std::size_t>(clip.y) * sprite->width + clip.x;
            sprite->opaque = OpaqueInterior(BlitView{from, clip.w, clip.h, sprite->width, false});
            sprite->opaqueOf = sprite->generation;
        }
        opaque = sprite->opaque;
    } else {
        opaque = Prepare(*sprite, command.dst.w, command.dst.h, command.opacity).opaque;
    }
    // The opaque area is measured from the sprite's corner and is moved here to where the draw
    // lies.
    return {command.dst.x + opaque.x, command.dst.y + opaque.y, opaque.width, opaque.height};
}

// Draws what was recorded since the last frame drawn. When both it and the frame the screen
// shows begin by covering the whole screen with something opaque, each pixel is made only by
// the draws over it, so only where the two lists differ (each draw paired with the one at its
// place in the other list) is drawn again, every draw cut to those rectangles; otherwise all
// of it is drawn.
void SdlRuntime::State::RenderRecorded() {
    // Callers may ask at any time, as an empty list costs nothing and leaves the last shown
    // frame's record alone.
    if (recorded.empty()) return;
    Framebuffer screen;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!WindowFramebuffer(screen)) {
        recorded.clear();
        return;
    }
    const sdl::DrawCommand& first = recorded.front();
    const Sprite* cover = Find(first.slot);
    // The first draw must be opaque, still valid and reach all four edges. Without that, what was
    // on the screen before could show through, and redrawing parts would not be enough.
    const bool whole = !first.blend && cover && cover->generation == first.generation && first.dst.x <= 0 &&
                       first.dst.y <= 0 && first.dst.x + first.dst.w >= screen.width &&
                       first.dst.y + first.dst.h >= screen.height;
    if (whole) blackOwed = false;  // the first draw paints every pixel
    // The black has to go down before any draw, or it would wipe them out.
    PayOwedBlack();
    // The comparison holds only if the surface still has the pixels that the shown list produced,
    // so a new surface or another size leads to a full redraw.
    if (whole && shownWhole && surface == shownSurface && screen.width == shownSize.width &&
        screen.height == shownSize.height) {
        // Under a draw that is the same in both lists and opaque all over, a change further down
        // cannot show (snow behind a card or the menu panel): it needs nothing drawn. A change
        // above it is a damage of its own.
        std::vector<std::pair<std::size_t, SDL_Rect>> covers;
        for (std::size_t j = 0; j < std::min(shown.size(), recorded.size()); ++j) {
            if (!(shown[j] == recorded[j])) continue;
            const SDL_Rect cover = Cover(recorded[j]);
            if (cover.w > 0 && cover.h > 0) covers.push_back({j, cover});
        }
        const auto hidden = [&covers](std::size_t i, const SDL_Rect& rect) {
            // The cover must come later in the list than the change and hold its whole rectangle.
            // Two covers that hide it just between them do not count.
            for (const auto& [j, cover] : covers)
                if (j > i && Contains(cover, rect)) return true;
            return false;
        };
        std::vector<SDL_Rect> changed;
        // The longer list sets the count, so a draw that was added or dropped at the end is a
        // change too.
        const std::size_t count = std::max(shown.size(), recorded.size());
        for (std::size_t i = 0; i < count; ++i) {
            const sdl::DrawCommand* before = i < shown.size() ? &shown[i] : nullptr;
            const sdl::DrawCommand* now = i < recorded.size() ? &recorded[i] : nullptr;
            if (before && now && *before == *now) continue;
            // A moved sprite damages its old place as well as its new one: from {10,0,20,20} to
            // {12,0,20,20}, the two merge into {10,0,22,20}.
            if (before && !hidden(i, before->dst))
                AddDamage(changed, before->dst, screen.width, screen.height);
            if (now && !hidden(i, now->dst)) AddDamage(changed, now->dst, screen.width, screen.height);
        }
        for (const SDL_Rect& rect : changed) {
            // A window onto the same memory: the corner moves by whole rows and by 4 bytes a
            // pixel, while the pitch stays that of the full screen.
            Framebuffer part{screen.pixels + static_cast<std::size_t>(rect.y) * screen.pitch +
                                 static_cast<std::size_t>(rect.x) * 4,
                             rect.w, rect.h, screen.pitch};
            // Unchanged draws take part as well, in their recorded order, because the rectangle is
            // built up again from the bottom.
            for (const sdl::DrawCommand& command : recorded)
                if (Overlap(command.dst, rect)) Render(command, part, rect.x, rect.y);
            redrawnArea += static_cast<long long>(rect.w) * rect.h;
            AddDamage(damage, rect, screen.width, screen.height);
        }
    } else {
        // This also serves a list that continues a frame already rendered in part, for example
        // when a sprite was created midway: it is drawn on top of what is there.
        for (const sdl::DrawCommand& command : recorded) Render(command, screen, 0, 0);
        redrawnArea += static_cast<long long>(screen.width) * screen.height;
        damagedAll = true;
    }
    shown = std::move(recorded);
    // A moved-from vector has no promised contents, so it is emptied explicitly before new draws
    // are recorded.
    recorded.clear();
    shownWhole = whole;
    shownSurface = surface;
    shownSize = {screen.width, screen.height};
}

// The clipped picture at w x h: scaled with a good filter (or blocky, unfiltered) once.
const Image& SdlRuntime::State::Shown(Sprite& sprite, int w, int h) {
    const SDL_Rect& clip = sprite.clip;
    // Packed pixels are never handed out here, since callers expect RGBA; they are unpacked
    // further down.
    if (!sprite.packed && w == clip.w && h == clip.h && clip.w == sprite.width && clip.h == sprite.height)
        return sprite.pixels;
    // One scaled size is kept per sprite, so a sprite drawn in turn at two sizes is scaled again
    // each time. The returned reference lasts until the next size or change.
    if (sprite.scaledPixels.width != w || sprite.scaledPixels.height != h) {
        sprite.DropScaled();
        const Image clipped = sprite.packed ? UnpackRegion(PackedPixels(sprite), sprite.width, clip.x, clip.y,
                                                           clip.w, clip.h, layout)
                                            : CropImage(sprite.pixels, clip.x, clip.y, clip.w, clip.h);
        sprite.scaledPixels = filtered ? ResizeImage(clipped, w, h) : ResizeImageNearest(clipped, w, h);
    }
    return sprite.scaledPixels;
}

bool SdlRuntime::State::ScaledTexture(Sprite& sprite, int w, int h) {
    if (sprite.scaled && sprite.scaledPixels.width == w && sprite.scaledPixels.height == h) return true;
    const Image& shown = Shown(sprite, w, h);
    sprite.scaled = MakeTexture(renderer, shown, true);
    return sprite.scaled != nullptr;
}

// The reference points into a small ring of results on the sprite and is good until that entry is
// reused, so callers use it at once.
const Sprite::Prepared& SdlRuntime::State::Prepare(Sprite& sprite, int w, int h, int opacity) {
    for (const Sprite::Prepared& p : sprite.prepared)
        if (p.width == w && p.height == h && p.opacity == opacity) return p;
    const SDL_Rect& clip = sprite.clip;
    // A packed sprite at its own size is prepared straight from its pixels, without unpacking. An
    // opacity of 256 is passed on as 255 with the replace flag set.
    BlitSource blit = sprite.packed && w == clip.w && h == clip.h
                          ? PreparePackedBlit(PackedPixels(sprite), sprite.width, clip.x, clip.y, clip.w,
                                              clip.h, layout, std::min(opacity, 255), opacity > 255)
                          : PrepareBlit(Shown(sprite, w, h), layout, std::min(opacity, 255), opacity > 255);
    Sprite::Prepared& slot = sprite.prepared[sprite.nextPrepared];
    // Entries are replaced in turn, the oldest first, and the index wraps to 0 after the last.
    sprite.nextPrepared = (sprite.nextPrepared + 1) % static_cast<int>(sprite.prepared.size());
    // This must be measured before the blit is moved into the ring, which takes its pixels away.
    const PixelRect opaque =
        OpaqueInterior(BlitView{blit.pixels.data(), blit.width, blit.height, blit.width, blit.replace});
    slot = {w, h, opacity, std::move(blit), opaque};
    return slot;
}

void SdlRuntime::State::PayOwedBlack() {
    if (!blackOwed) return;
    blackOwed = false;
    if (SDL_Surface* surface = SDL_GetWindowSurface(window))
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
}

// Fails when there is no surface, when pixels are not 4 bytes, or when the surface needs locking,
// because the blits write to the memory directly. The target borrows the surface's pixels and does
// not own them.
bool SdlRuntime::State::WindowFramebuffer(Framebuffer& target) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    target = {static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
    return true;
}

void SdlRuntime::State::FillRect(Framebuffer& target, const SDL_Rect& dst, SDL_Color colour, int alpha) {
    // The top byte is always full: the transparency travels separately in alpha, into which Render
    // has already multiplied the colour's own.
    const std::uint32_t packed = std::uint32_t{colour.r} << layout.redShift |
                                 std::uint32_t{colour.g} << layout.greenShift |
                                 std::uint32_t{colour.b} << layout.blueShift | 0xff000000u;
    BlendFill(target, dst.x, dst.y, dst.w, dst.h, packed, alpha);
}

void SdlRuntime::State::FillRect(const SDL_Rect& dst, SDL_Color colour, int alpha) {
    SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
    SDL_RenderFillRect(renderer, &dst);
}

bool SdlRuntime::CreateSprite(int slot, const Image& pixels, bool withAlpha) {
    return CreateSprite(slot, Image(pixels), withAlpha);
}

// Builds the new sprite completely before the old one is freed, so an empty image or a failed
// texture leaves the slot as it was.
bool SdlRuntime::CreateSprite(int slot, Image&& pixels, bool withAlpha) {
    if (!s_->renderer || pixels.Empty()) return false;
    s_->RenderRecorded();  // draws of the slot's old picture already recorded stay as they were
    Sprite sprite;
    sprite.width = pixels.width;
    sprite.height = pixels.height;
    sprite.clip = {0, 0, pixels.width, pixels.height};
    sprite.alpha = withAlpha;
    sprite.pixels = std::move(pixels);
    if (s_->direct) {
        const PackedTraits traits = PackInPlace(sprite.pixels, s_->layout, !withAlpha);
        sprite.packed = true;
        sprite.plain = traits.plain;
        sprite.uniform = traits.uniform;
        if (sprite.uniform) {
            // The colour must be read before the pixels are dropped below. Alpha sits in the top
            // byte whatever the layout.
            const std::uint32_t first = PackedPixels(sprite)[0];
            const PixelLayout& l = s_->layout;
            sprite.colour = {static_cast<Uint8>(first >> l.redShift),
                             static_cast<Uint8>(first >> l.greenShift),
                             static_cast<Uint8>(first >> l.blueShift), static_cast<Uint8>(first >> 24)};
            sprite.pixels = Image{};  // the colour and the size say it all
        }
    } else {
        // Keying comes first, as both the texture and the uniform test must see the alpha it
        // changes.
        if (!withAlpha) KeyOutPureBlack(sprite.pixels);
        sprite.texture = MakeTexture(s_->renderer, sprite.pixels, s_->filtered);
        if (!sprite.texture) return false;
        sprite.uniform = IsUniform(sprite.pixels);
        const std::uint8_t* first = sprite.pixels.rgba.data();
        sprite.colour = {first[0], first[1], first[2], first[3]};
    }
    s_->Touch(sprite);
    FreeSprite(slot);
    s_->sprites[slot] = std::move(sprite);
    return true;
}

void SdlRuntime::FreeSprite(int slot) {
    auto it = s_->sprites.find(slot);
    if (it == s_->sprites.end()) return;
    // The recorded draws still need this picture, so they are rendered before it goes.
    s_->RenderRecorded();
    it->second.Destroy();
    s_->sprites.erase(it);
}

bool SdlRuntime::SpriteExists(int slot) {
    return s_->Find(slot) != nullptr;
}

void SdlRuntime::ClipSprite(int slot, int x, int y, int width, int height) {
    Sprite* sprite = s_->Find(slot);
    if (!sprite) return;
    const int left = std::clamp(x, 0, sprite->width);
    const int top = std::clamp(y, 0, sprite->height);
    // The size is cut to what is left of the picture: with a width of 100, x 90 and width 30 give
    // a clip 10 wide, possibly 0 further right.
    const SDL_Rect clip{left, top, std::clamp(width, 0, sprite->width - left),
                        std::clamp(height, 0, sprite->height - top)};
    if (clip.x != sprite->clip.x || clip.y != sprite->clip.y || clip.w != sprite->clip.w ||
        clip.h != sprite->clip.h) {
        // Done while the old clip is still in place, since recorded draws look the clip up when
        // rendered. Setting the same clip again skips all this and keeps the cached copies.
        s_->RenderRecorded();
        sprite->DropScaled();
        s_->Touch(*sprite);
    }
    sprite->clip = clip;
}

void SdlRuntime::SetSpriteDisplaySize(int slot, int width, int height) {
    if (Sprite* sprite = s_->Find(slot)) {
        // Zero or less means no display size on that side, and Draw then uses the clip's.
        sprite->displayW = std::max(width, 0);
        sprite->displayH = std::max(height, 0);
    }
}

int SdlRuntime::SpriteWidth(int slot) {
    // The clip's width, not the picture's or the display size; 0 for an empty slot.
    const Sprite* sprite = s_->Find(slot);
    return sprite ? sprite->clip.w : 0;
}

int SdlRuntime::SpriteHeight(int slot) {
    const Sprite* sprite = s_->Find(slot);
    return sprite ? sprite->clip.h : 0;
}

void SdlRuntime::DrawSprite(int slot, int x, int y) {
    if (s_->renderer && s_->Find(slot)) s_->Draw(slot, x, y, false, 255);
}

void SdlRuntime::DrawSpriteBlended(int slot, int x, int y, int opacity) {
    if (s_->renderer && s_->Find(slot)) s_->Draw(slot, x, y, true, opacity);
}

void SdlRuntime::DrawSpriteAt(const SpriteDraw& d) {
    if (s_->renderer && s_->Find(d.slot)) s_->Draw(d.slot, d.x, d.y, d.blended, d.opacity, d.width, d.height);
}

void SdlRuntime::SetFilteredSampling(bool on) {
    // Draws made so far keep the old filter. After that the scaled copies are dropped, because
    // they were made with it.
    s_->RenderRecorded();
    s_->filtered = on;
    for (auto& [slot, sprite] : s_->sprites) {
        if (sprite.texture)
            SDL_SetTextureScaleMode(sprite.texture, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        sprite.DropScaled();
        s_->Touch(sprite);
    }
}

bool SdlRuntime::CopyScreenToSprite(int slot, int x, int y, int width, int height) {
    if (!s_->renderer || width <= 0 || height <= 0) return false;
    if (x < 0 || y < 0 || x + width > s_->screenW || y + height > s_->screenH) return false;
    s_->RenderRecorded();  // the screen as drawn so far
    // Needed although RenderRecorded pays too: with nothing recorded it returns before it gets
    // there.
    s_->PayOwedBlack();
    Image copy;
    copy.width = width;
    copy.height = height;
    copy.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const SDL_Rect area{x, y, width, height};
    if (SDL_RenderReadPixels(s_->renderer, &area, SDL_PIXELFORMAT_RGBA32, copy.rgba.data(), width * 4) != 0)
        return false;
    // With full alpha everywhere the copy is opaque, and as it is created with alpha, its black is
    // not keyed out.
    for (std::size_t i = 3; i < copy.rgba.size(); i += 4) copy.rgba[i] = 255;
    return CreateSprite(slot, std::move(copy), true);
}

bool SdlRuntime::SaveSpritePng(int slot, const std::string& path) {
    const Sprite* sprite = s_->Find(slot);
    if (!sprite) return false;
    const SDL_Rect& clip = sprite->clip;
    // Such a sprite has no pixels left, so the picture is rebuilt from its colour and clip size.
    if (sprite->packed && sprite->uniform) {
        const SDL_Color& c = sprite->colour;
        return SavePng(BlankImage(clip.w, clip.h, c.r, c.g, c.b, c.a), path);
    }
    if (sprite->packed)
        return SavePng(
            UnpackRegion(PackedPixels(*sprite), sprite->width, clip.x, clip.y, clip.w, clip.h, s_->layout),
            path);
    return SavePng(CropImage(sprite->pixels, clip.x, clip.y, clip.w, clip.h), path);
}

long long SdlRuntime::RedrawnArea() const {
    // The total that RenderRecorded adds to is a separate counter, so this value does not move
    // while it draws.
    return s_->lastRedrawnArea;
}

}  // namespace tk
