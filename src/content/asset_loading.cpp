#include "content/asset_loading.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "content/pack_archive.h"
#include "core/sprite_slot.h"
#include "platform/jpeg_codec.h"
#include "platform/png_codec.h"

namespace tk {

namespace {

enum class AssetKind { ScreenSized, WithAlpha, WithoutAlpha, Picture };

struct Asset {
    const char* name;
    int slot;  // sprite slot, or picture number for a picture
    AssetKind kind;
    std::size_t buffer;
};

// In loading order; the 24 card faces come between the shadow and the menu panel.
constexpr Asset kBeforeCards[] = {
    {"background.jpg", kSlotBackground, AssetKind::ScreenSized, kScreenPictureBuffer},
    {"back.png", kSlotCardBack, AssetKind::WithAlpha, kPictureBuffer},
    {"shadow.png", kSlotCardShadow, AssetKind::WithAlpha, kPictureBuffer},
};
constexpr Asset kAfterCards[] = {
    {"menu.png", kSlotMenuPanel, AssetKind::WithAlpha, kPictureBuffer},
    {"menushadow.png", kSlotMenuShadow, AssetKind::WithAlpha, kPictureBuffer},
    {"well done shadow.png", kSlotWellDoneShadow, AssetKind::WithAlpha, kPictureBuffer},
    {"well done.png", kSlotWellDone, AssetKind::WithAlpha, kPictureBuffer},
    {"gradient.png", kSlotDivider, AssetKind::WithoutAlpha, kPictureBuffer},
    {"pointer.png", kSlotPointer, AssetKind::WithAlpha, kPictureBuffer},
    {"left.png", kPictureLeftArrow, AssetKind::Picture, kPictureBuffer},
    {"left off.png", kSlotLeftOff, AssetKind::WithoutAlpha, kPictureBuffer},
    {"right.png", kPictureRightArrow, AssetKind::Picture, kPictureBuffer},
    {"right off.png", kSlotRightOff, AssetKind::WithoutAlpha, kPictureBuffer},
    {"box.png", kSlotBox, AssetKind::WithoutAlpha, kPictureBuffer},
    {"boxx.png", kSlotBoxTicked, AssetKind::WithoutAlpha, kPictureBuffer},
    {"snowflake.png", kSlotSnowflake, AssetKind::WithAlpha, kPictureBuffer},
    {"logo tk.png", kSlotTitleLogo, AssetKind::ScreenSized, kScreenPictureBuffer},
    {"logo qgs.png", kSlotStudioLogo, AssetKind::ScreenSized, kScreenPictureBuffer},
};

Image DecodePicture(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits) {
    constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G'};
    if (bytes.size() >= 4 && std::equal(kPngSignature, kPngSignature + 4, bytes.begin()))
        return DecodePng(bytes, limits);
    return DecodeJpeg(bytes, limits);
}

std::string Label(const std::string& name) {
    // This one entry has always been logged without its brackets.
    if (name == "left off.png") return "Load asset left off.png:";
    return "Load asset (" + name + "):";
}

// Extracts and places one asset; false when it cannot be had.
bool LoadAsset(GameContext& ctx, PackArchive& archive, const Asset& asset) {
    Runtime& rt = ctx.rt;
    std::vector<std::uint8_t> bytes;
    if (!ExtractPackEntry(archive, asset.name, asset.buffer, bytes)) return false;
    Image picture =
        DecodePicture(bytes, asset.kind == AssetKind::ScreenSized ? PictureLimits{} : kSmallPictureLimits);
    bytes = {};
    switch (asset.kind) {
        case AssetKind::ScreenSized:
            if (picture.Empty()) return false;
            rt.CreateSprite(asset.slot, FitToScreen(std::move(picture), ctx.screenWidth, ctx.screenHeight),
                            false);
            break;
        case AssetKind::WithAlpha:
        case AssetKind::WithoutAlpha:
            // A picture that does not decode leaves its slot empty; the game runs on without it.
            rt.FreeSprite(asset.slot);
            if (!picture.Empty())
                rt.CreateSprite(asset.slot, std::move(picture), asset.kind == AssetKind::WithAlpha);
            break;
        case AssetKind::Picture:
            ctx.pictures[asset.slot] = std::move(picture);
            break;
    }
    LogOutcome(ctx.log, Label(asset.name), true);
    return true;
}

}  // namespace

AssetFailure TryLoadMusic(GameContext& ctx) {
    const char* name = "music.ogg";
    PackArchive archive;
    if (!OpenPackArchive(ctx.paths.gameDir + kDataArchive, archive)) return name;
    std::vector<std::uint8_t> bytes;
    const bool loaded =
        ExtractPackEntry(archive, name, kMusicBuffer, bytes) && ctx.rt.LoadSound(kMusicSound, bytes);
    ClosePackArchive(archive);
    if (!loaded) return name;
    LogOutcome(ctx.log, Label(name), true);
    return std::nullopt;
}

AssetFailure TryLoadPictures(GameContext& ctx) {
    PackArchive archive;
    if (!OpenPackArchive(ctx.paths.gameDir + kDataArchive, archive)) return "";
    const auto failed = [&archive](const char* name) {
        ClosePackArchive(archive);
        return AssetFailure(name);
    };
    for (const Asset& asset : kBeforeCards)
        if (!LoadAsset(ctx, archive, asset)) return failed(asset.name);
    for (int slot = kSlotFirstCardFace; slot <= kSlotLastCardFace; ++slot) {
        char name[16];
        std::snprintf(name, sizeof name, "card%02d.png", slot - kSlotFirstCardFace + 1);
        if (!LoadAsset(ctx, archive, {name, slot, AssetKind::WithAlpha, kPictureBuffer})) return failed(name);
    }
    for (const Asset& asset : kAfterCards)
        if (!LoadAsset(ctx, archive, asset)) return failed(asset.name);
    ClosePackArchive(archive);
    return std::nullopt;
}

Image FitToScreen(Image picture, int W, int H) {
    const int w = picture.width, h = picture.height;
    if (w == W && h == H) return picture;
    // Too small to measure in hundreds of pixels: simply stretched over the screen.
    if (w < 100 || h < 100 || H <= 0 || h == 0) return ResizeImage(picture, W, H);
    if (w / h == W / H) return ResizeImage(picture, W, H);
    // Only the part the screen shows is made: an odd shape may scale to many screens' worth.
    const int p = W / (w / 100);
    if ((h / 100) * p > h) {
        const int width = (w / 100) * (H / (h / 100));
        return ResizeRegion(picture, width, H, (width - W) / 2, 0, W, H);
    }
    const int height = (h / 100) * p;
    return ResizeRegion(picture, W, height, 0, (height - H) / 2, W, H);
}

}  // namespace tk
