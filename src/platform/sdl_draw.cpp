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

bool IsUniform(const Image& image) {
    const std::uint8_t* p = image.rgba.data();
    for (std::size_t i = 4; i < image.rgba.size(); i += 4)
        if (std::memcmp(p, p + i, 4) != 0) return false;
    return true;
}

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

}  // namespace

void SdlRuntime::State::DestroySprites() {
    for (auto& [slot, sprite] : sprites) sprite.Destroy();
    sprites.clear();
}

void SdlRuntime::State::Draw(Sprite& sprite, int x, int y, bool blended, int opacity) {
    const int w = sprite.displayW > 0 ? sprite.displayW : sprite.clip.w;
    const int h = sprite.displayH > 0 ? sprite.displayH : sprite.clip.h;
    if (w <= 0 || h <= 0) return;
    const SDL_Rect dst{x, y, w, h};
    opacity = blended ? std::clamp(opacity, 0, 255) : 255;
    // Drawn opaque, a sprite replaces the screen: alpha, and a keyed sprite's see-through
    // black, matter only when blending.
    const bool blend = blended;
    drawnSinceFlip = true;
    if (sprite.uniform) {
        const int alpha = blend ? sprite.colour.a * opacity / 255 : 255;
        if (alpha > 0) FillRect(dst, sprite.colour, alpha);
        return;
    }
    if (direct) {
        Framebuffer target;
        if (WindowFramebuffer(target)) Blit(target, Prepare(sprite, w, h, blend ? opacity : 256), x, y);
        return;
    }
    SDL_Texture* texture = sprite.texture;
    const SDL_Rect* src = &sprite.clip;
    if (filtered && (w != sprite.clip.w || h != sprite.clip.h) && ScaledTexture(sprite, w, h)) {
        texture = sprite.scaled;
        src = nullptr;
    }
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(opacity));
    SDL_RenderCopy(renderer, texture, src, &dst);
}

// The clipped picture at w x h: scaled with a good filter (or blocky, unfiltered) once.
const Image& SdlRuntime::State::Shown(Sprite& sprite, int w, int h) {
    if (w == sprite.clip.w && h == sprite.clip.h && sprite.clip.w == sprite.pixels.width &&
        sprite.clip.h == sprite.pixels.height)
        return sprite.pixels;
    if (sprite.scaledPixels.width != w || sprite.scaledPixels.height != h) {
        sprite.DropScaled();
        const Image clipped =
            CropImage(sprite.pixels, sprite.clip.x, sprite.clip.y, sprite.clip.w, sprite.clip.h);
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

const BlitSource& SdlRuntime::State::Prepare(Sprite& sprite, int w, int h, int opacity) {
    for (const Sprite::Prepared& p : sprite.prepared)
        if (p.width == w && p.height == h && p.opacity == opacity) return p.blit;
    const Image& shown = Shown(sprite, w, h);
    Sprite::Prepared& slot = sprite.prepared[sprite.nextPrepared];
    sprite.nextPrepared = (sprite.nextPrepared + 1) % static_cast<int>(sprite.prepared.size());
    slot = {w, h, opacity, PrepareBlit(shown, layout, std::min(opacity, 255), opacity > 255)};
    return slot.blit;
}

bool SdlRuntime::State::WindowFramebuffer(Framebuffer& target) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    target = {static_cast<std::uint8_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
    return true;
}

void SdlRuntime::State::FillRect(const SDL_Rect& dst, SDL_Color colour, int alpha) {
    Framebuffer target;
    if (direct && WindowFramebuffer(target)) {
        const std::uint32_t packed = std::uint32_t{colour.r} << layout.redShift |
                                     std::uint32_t{colour.g} << layout.greenShift |
                                     std::uint32_t{colour.b} << layout.blueShift | 0xff000000u;
        BlendFill(target, dst.x, dst.y, dst.w, dst.h, packed, alpha);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
    SDL_RenderFillRect(renderer, &dst);
}

bool SdlRuntime::CreateSprite(int slot, const Image& pixels, bool withAlpha) {
    if (!s_->renderer || pixels.Empty()) return false;
    Sprite sprite;
    sprite.pixels = pixels;
    if (!withAlpha) KeyOutPureBlack(sprite.pixels);
    sprite.alpha = withAlpha;
    if (!s_->direct) {
        sprite.texture = MakeTexture(s_->renderer, sprite.pixels, s_->filtered);
        if (!sprite.texture) return false;
    }
    sprite.uniform = IsUniform(sprite.pixels);
    const std::uint8_t* first = sprite.pixels.rgba.data();
    sprite.colour = {first[0], first[1], first[2], first[3]};
    sprite.clip = {0, 0, pixels.width, pixels.height};
    FreeSprite(slot);
    s_->sprites[slot] = std::move(sprite);
    return true;
}

void SdlRuntime::FreeSprite(int slot) {
    auto it = s_->sprites.find(slot);
    if (it == s_->sprites.end()) return;
    it->second.Destroy();
    s_->sprites.erase(it);
}

bool SdlRuntime::SpriteExists(int slot) {
    return s_->Find(slot) != nullptr;
}

void SdlRuntime::ClipSprite(int slot, int x, int y, int width, int height) {
    Sprite* sprite = s_->Find(slot);
    if (!sprite) return;
    const int left = std::clamp(x, 0, sprite->pixels.width);
    const int top = std::clamp(y, 0, sprite->pixels.height);
    const SDL_Rect clip{left, top, std::clamp(width, 0, sprite->pixels.width - left),
                        std::clamp(height, 0, sprite->pixels.height - top)};
    if (clip.x != sprite->clip.x || clip.y != sprite->clip.y || clip.w != sprite->clip.w ||
        clip.h != sprite->clip.h)
        sprite->DropScaled();
    sprite->clip = clip;
}

void SdlRuntime::SetSpriteDisplaySize(int slot, int width, int height) {
    if (Sprite* sprite = s_->Find(slot)) {
        sprite->displayW = std::max(width, 0);
        sprite->displayH = std::max(height, 0);
    }
}

int SdlRuntime::SpriteWidth(int slot) {
    const Sprite* sprite = s_->Find(slot);
    return sprite ? sprite->clip.w : 0;
}

int SdlRuntime::SpriteHeight(int slot) {
    const Sprite* sprite = s_->Find(slot);
    return sprite ? sprite->clip.h : 0;
}

void SdlRuntime::DrawSprite(int slot, int x, int y) {
    Sprite* sprite = s_->Find(slot);
    if (sprite && s_->renderer) s_->Draw(*sprite, x, y, false, 255);
}

void SdlRuntime::DrawSpriteBlended(int slot, int x, int y, int opacity) {
    Sprite* sprite = s_->Find(slot);
    if (sprite && s_->renderer) s_->Draw(*sprite, x, y, true, opacity);
}

void SdlRuntime::SetFilteredSampling(bool on) {
    s_->filtered = on;
    for (auto& [slot, sprite] : s_->sprites) {
        if (sprite.texture)
            SDL_SetTextureScaleMode(sprite.texture, on ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        sprite.DropScaled();
    }
}

bool SdlRuntime::CopyScreenToSprite(int slot, int x, int y, int width, int height) {
    if (!s_->renderer || width <= 0 || height <= 0) return false;
    if (x < 0 || y < 0 || x + width > s_->screenW || y + height > s_->screenH) return false;
    Image copy;
    copy.width = width;
    copy.height = height;
    copy.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    const SDL_Rect area{x, y, width, height};
    if (SDL_RenderReadPixels(s_->renderer, &area, SDL_PIXELFORMAT_RGBA32, copy.rgba.data(), width * 4) != 0)
        return false;
    for (std::size_t i = 3; i < copy.rgba.size(); i += 4) copy.rgba[i] = 255;
    return CreateSprite(slot, copy, true);
}

bool SdlRuntime::SaveSpritePng(int slot, const std::string& path) {
    const Sprite* sprite = s_->Find(slot);
    if (!sprite) return false;
    return SavePng(CropImage(sprite->pixels, sprite->clip.x, sprite->clip.y, sprite->clip.w, sprite->clip.h),
                   path);
}

}  // namespace tk
