#include "content/asset_loading.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "core/sprite_slot.h"
#include "platform/jpeg_codec.h"
#include "platform/parallel.h"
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
constexpr const Asset& kStudioLogo = kAfterCards[std::size(kAfterCards) - 1];
static_assert(kStudioLogo.slot == kSlotStudioLogo);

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

// One asset on its way: its bytes from the archive, then its picture.
struct Load {
    Asset asset;
    char name[16];  // the card faces' names are made here
    bool extracted = false;
    bool madeAhead = false;  // already a sprite: only its log line is left to write
    std::vector<std::uint8_t> bytes;
    Image picture;
};

// Decodes every extracted picture, several at once on a machine of several cores, the largest
// first; screen-sized ones are fitted to the screen there too.
void DecodeAll(std::vector<Load>& loads, int screenWidth, int screenHeight) {
    std::vector<Load*> order;
    for (Load& load : loads)
        if (load.extracted && !load.madeAhead) order.push_back(&load);
    std::stable_sort(order.begin(), order.end(),
                     [](const Load* a, const Load* b) { return a->bytes.size() > b->bytes.size(); });
    RunInParallel(order.size(), [&order, screenWidth, screenHeight](std::size_t item) {
        Load& load = *order[item];
        const bool screenSized = load.asset.kind == AssetKind::ScreenSized;
        load.picture = DecodePicture(load.bytes, screenSized ? PictureLimits{} : kSmallPictureLimits);
        load.bytes = {};
        if (screenSized && !load.picture.Empty())
            load.picture = FitToScreen(std::move(load.picture), screenWidth, screenHeight);
    });
}

// Places one decoded asset and logs it; false when it cannot be had.
bool PlaceAsset(GameContext& ctx, Load& load) {
    Runtime& rt = ctx.rt;
    const Asset& asset = load.asset;
    if (!load.extracted) return false;
    if (load.madeAhead) {
        LogOutcome(ctx.log, Label(asset.name), true);
        return true;
    }
    switch (asset.kind) {
        case AssetKind::ScreenSized:
            if (load.picture.Empty()) return false;
            rt.CreateSprite(asset.slot, std::move(load.picture), false);
            break;
        case AssetKind::WithAlpha:
        case AssetKind::WithoutAlpha:
            // A picture that does not decode leaves its slot empty; the game runs on without it.
            rt.FreeSprite(asset.slot);
            if (!load.picture.Empty())
                rt.CreateSprite(asset.slot, std::move(load.picture), asset.kind == AssetKind::WithAlpha);
            break;
        case AssetKind::Picture:
            ctx.pictures[asset.slot] = std::move(load.picture);
            break;
    }
    load.picture = Image{};
    LogOutcome(ctx.log, Label(asset.name), true);
    return true;
}

constexpr const char* kMusicEntry = "music.ogg";

std::atomic<int> dataListings{0};

bool ReadMusic(const std::string& gameDir, const DataListing* listing, std::vector<std::uint8_t>& bytes) {
    PackArchive archive;
    if (!OpenDataArchive(gameDir, listing, archive)) return false;
    const bool read = ExtractPackEntry(archive, kMusicEntry, kMusicBuffer, bytes);
    ClosePackArchive(archive);
    return read;
}

}  // namespace

AssetFailure TryLoadMusic(GameContext& ctx, std::vector<std::uint8_t> readAhead) {
    std::vector<std::uint8_t> bytes = std::move(readAhead);
    if (bytes.empty() && !ReadMusic(ctx.paths.gameDir, nullptr, bytes)) return kMusicEntry;
    if (!ctx.rt.LoadSound(kMusicSound, bytes)) return kMusicEntry;
    LogOutcome(ctx.log, Label(kMusicEntry), true);
    return std::nullopt;
}

DataListing ListDataArchive(const std::string& gameDir) {
    DataListing listing;
    listing.listed = OpenPackArchive(gameDir + kDataArchive, listing.archive);
    ++dataListings;
    return listing;
}

bool OpenDataArchive(const std::string& gameDir, const DataListing* listing, PackArchive& archive) {
    if (listing != nullptr && listing->listed) {
        archive = listing->archive;
        return true;
    }
    ++dataListings;
    return OpenPackArchive(gameDir + kDataArchive, archive);
}

int DataArchiveListings() {
    return dataListings;
}

int LoadEffects(GameContext& ctx, const DataListing* listing) {
    PackArchive archive;
    if (!OpenDataArchive(ctx.paths.gameDir, listing, archive)) return 0;
    int loaded = 0;
    for (int effect = 0; effect < kEffectCount; ++effect) {
        std::vector<std::uint8_t> bytes;
        const bool extracted = ExtractPackEntry(archive, kEffectEntries[effect], kEffectBuffer, bytes);
        // An archive made before the effects has none of them: nothing to say about that.
        if (!extracted && archive.error == PackError::kNoSuchEntry) continue;
        if (extracted && ctx.rt.LoadEffect(effect, bytes))
            ++loaded;
        else
            LogOutcome(ctx.log, Label(kEffectEntries[effect]), false);
    }
    ClosePackArchive(archive);
    return loaded;
}

MusicAhead::MusicAhead(const std::string& gameDir, const DataListing* listing)
    : work_([this, gameDir, listing] {
          ReadMusic(gameDir, listing, bytes_);  // left empty when it fails
      }) {}

std::vector<std::uint8_t> MusicAhead::Take() {
    work_.Wait();
    return std::move(bytes_);
}

StudioLogoAhead::StudioLogoAhead(const std::string& gameDir, const DataListing* listing)
    : work_([this, gameDir, listing] {
          PackArchive archive;
          if (!OpenDataArchive(gameDir, listing, archive)) return;
          std::vector<std::uint8_t> bytes;
          const bool extracted = ExtractPackEntry(archive, kStudioLogo.name, kStudioLogo.buffer, bytes);
          ClosePackArchive(archive);
          if (extracted) picture_ = DecodePicture(bytes, PictureLimits{});
      }) {}

bool StudioLogoAhead::Place(GameContext& ctx) {
    work_.Wait();
    if (picture_.Empty()) return false;
    ctx.rt.CreateSprite(kSlotStudioLogo, FitToScreen(std::move(picture_), ctx.screenWidth, ctx.screenHeight),
                        false);
    picture_ = Image{};
    return true;
}

AssetFailure TryLoadPictures(GameContext& ctx, Pictures pictures, const DataListing* listing) {
    PackArchive archive;
    if (!OpenDataArchive(ctx.paths.gameDir, listing, archive)) return "";
    // Every entry's bytes first, in loading order, up to the first that cannot be had.
    std::vector<Load> loads;
    loads.reserve(std::size(kBeforeCards) + kCardFaces.count + std::size(kAfterCards));
    const auto add = [&loads](const Asset& asset) { loads.emplace_back().asset = asset; };
    for (const Asset& asset : kBeforeCards) add(asset);
    for (int face = 0; face < kCardFaces.count; ++face) {
        add({nullptr, kCardFaces.first + face, AssetKind::WithAlpha, kPictureBuffer});
        Load& load = loads.back();
        std::snprintf(load.name, sizeof load.name, "card%02d.png", face + 1);
        load.asset.name = load.name;
    }
    for (const Asset& asset : kAfterCards) add(asset);
    for (Load& load : loads) {
        if (pictures == Pictures::AllButStudioLogo && load.asset.slot == kSlotStudioLogo &&
            load.asset.kind == AssetKind::ScreenSized) {
            load.extracted = load.madeAhead = true;
            continue;
        }
        load.extracted = ExtractPackEntry(archive, load.asset.name, load.asset.buffer, load.bytes);
        if (!load.extracted) break;
    }
    ClosePackArchive(archive);
    DecodeAll(loads, ctx.screenWidth, ctx.screenHeight);
    // Then placed and logged one by one in that order, stopping at the first that fails.
    for (Load& load : loads)
        if (!PlaceAsset(ctx, load)) return AssetFailure(load.asset.name);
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
