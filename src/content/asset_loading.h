// Loading the game's pictures and music from its data archive: the fixed list of entries, what
// each becomes (a sprite, a numbered picture or the music), fitting the screen-sized pictures
// to the screen, and the log line of every asset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/pack_archive.h"
#include "core/card_board.h"
#include "core/game_context.h"
#include "core/sprite_slot.h"
#include "platform/image.h"
#include "platform/parallel.h"

namespace tk {

constexpr const char* kDataArchive = "TinselkinData.tkn";
// The deck's faces: "card01.png" to "card24.png", into the face slots in that order.
constexpr int kCardFaceEntries = 24;
constexpr CardFaces kCardFaces{kSlotFirstCardFace, kCardFaceEntries};
static_assert(kSlotFirstCardFace + kCardFaceEntries - 1 <= kSlotLastCardFace);
constexpr std::size_t kMusicBuffer = 15'728'640;
constexpr std::size_t kScreenPictureBuffer = 4'194'304;
constexpr std::size_t kPictureBuffer = 204'800;
// The pictures of those smaller entries are drawn at their own size, the largest the 680 x 640
// menu panel, or as cards of at most 170 pixels: over twice the panel's area is more than any needs.
// A header claiming more leaves the slot empty like any picture that does not decode.
constexpr PictureLimits kSmallPictureLimits{2048, 1024 * 1024};

// The pictures drawn into the settings panel rather than shown as sprites.
constexpr int kPictureLeftArrow = 51;
constexpr int kPictureRightArrow = 53;

// The data archive's entries, listed once at start-up and shared by the loads that follow (the
// music and the studio logo, read ahead on threads of their own, the effects and the pictures), so
// the file is walked once, not four times at once. A loader given none, or one that failed to list,
// lists the archive itself.
struct DataListing {
    PackArchive archive;
    bool listed = false;
};
DataListing ListDataArchive(const std::string& gameDir);
// The archive from the listing, or opened here; false when it does not open (see OpenPackArchive).
bool OpenDataArchive(const std::string& gameDir, const DataListing* listing, PackArchive& archive);
// How many times the data archive was listed in this run.
int DataArchiveListings();

// The entry that did not load (named for the log: "" when the archive itself would not open for
// the pictures), or none when everything loaded. What a failure means is the caller's to decide.
using AssetFailure = std::optional<std::string>;

// Loads the music into sound 0 (without playing it); a missing archive names the music. The
// music's bytes when they were read ahead; otherwise they are read from the archive here.
AssetFailure TryLoadMusic(GameContext& ctx, std::vector<std::uint8_t> readAhead = {});
// The effects' archive entries, by Effect number. They came after the other entries, so an
// archive may lack them: the game then plays without them, and says nothing.
constexpr const char* kEffectEntries[kEffectCount] = {"card turn.ogg", "pair found.ogg",  "pair back.ogg",
                                                      "game won.ogg",  "menu choice.ogg", "turn passes.ogg"};
constexpr std::size_t kEffectBuffer = 1'048'576;
// Loads every effect the archive holds into its effect slot; how many loaded. An effect the
// archive lacks is passed over in silence; one that is there but will not load is logged FAILED.
int LoadEffects(GameContext& ctx, const DataListing* listing = nullptr);

// Which pictures a load makes: all of them, or all but the studio's logo when that was made
// ahead of the rest (its log line still comes in its place among theirs).
enum class Pictures { All, AllButStudioLogo };

// The music's bytes, read on a thread of their own while the display and the sound start.
class MusicAhead {
public:
    explicit MusicAhead(const std::string& gameDir, const DataListing* listing = nullptr);
    // Waits for the bytes; empty when they could not be read.
    std::vector<std::uint8_t> Take();

private:
    std::vector<std::uint8_t> bytes_;
    BackgroundWork work_;  // let go first, so the bytes outlive the thread that reads them
};

// The studio's logo, the first picture the game shows, read and decoded on a thread of its own
// while the game starts, so that its splash can be on the screen before the rest load. Never
// logs: when the logo cannot be had, the full load names whatever fails first.
class StudioLogoAhead {
public:
    explicit StudioLogoAhead(const std::string& gameDir, const DataListing* listing = nullptr);
    // Waits for the logo, fits it to the open screen and makes its sprite; false when it cannot
    // be had.
    bool Place(GameContext& ctx);

private:
    Image picture_;
    BackgroundWork work_;  // let go first, so the picture outlives the thread that makes it
};

// Loads every picture into its sprite or numbered picture, for the open screen, stopping at the
// first that fails.
AssetFailure TryLoadPictures(GameContext& ctx, Pictures pictures = Pictures::All,
                             const DataListing* listing = nullptr);

// A screen-sized picture for a screen of another size: stretched when the shapes are alike,
// otherwise scaled to cover the screen one way and centred, with black where it falls short.
// A picture already of the screen's size is handed back as it is, without a copy.
Image FitToScreen(Image picture, int screenWidth, int screenHeight);

}  // namespace tk
