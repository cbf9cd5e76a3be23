#include "ui/credits.h"

#include <algorithm>
#include <utility>

#include "content/built_in_texts.h"
#include "core/build_info.h"
#include "core/sprite_slot.h"
#include "ui/text_sprites.h"

namespace tk {

namespace {

// Who made which part of the game: a name, then where to find them.
std::string Credit(const std::string& who) {
    return who + " / " + kStudioWebAddress;
}

constexpr ScreenItem kCreditsScreen[] = {
    {kSlotCredits, ItemText::None, nullptr, Place::Centred, 0, 140},
    {kSlotDivider, ItemText::None, nullptr, Place::Centred, 0, 216},
    {kSlotCreditsPanel, ItemText::Own, nullptr, Place::PanelLeft, 74, 220, kNoHit, 0, nullptr, 0,
     BuildCreditsPanel},
    {kSlotOk, ItemText::Button, "tMenuOK", Place::Centred, 0, 540, kHitCreditsOk, 40,
     [](GameContext& ctx) {
         WaitInFullScreen(ctx);
         RequestState(ctx.loop, GameState::MainMenu);
     }},
};

// The copyright notice, in the lines' own font where it fits the panel with a margin each side,
// else in the smaller font of the credits below, centred on the same row: the legal phrase is
// long in some languages.
CreditsLine Notice(const GameContext& ctx, const std::string& studio) {
    constexpr int kTop = 72, kMargin = 10;
    std::string notice = FillResultText(TextOrBuiltIn(ctx, kCreditsRightsKey), kCopyrightYear, studio);
    if (TextWidth(ctx.fonts[kOptionFont], notice) <= kPanelWidth - 2 * kMargin)
        return {kTop, kOptionFont, std::move(notice)};
    const int lower =
        (FontPixelHeight(ctx.fonts[kOptionFont]) - FontPixelHeight(ctx.fonts[kCreditsFont])) / 2;
    return {kTop + std::max(lower, 0), kCreditsFont, std::move(notice)};
}

}  // namespace

std::array<CreditsLine, kCreditsLines> CreditsLines(const GameContext& ctx) {
    const std::string studio = kStudioName;
    const std::string artTeam = studio + " art team";
    return {{
        {0, kOptionFont, std::string(kProductName) + " " + kProductVersion},
        {26, kOptionFont, Text(ctx, "tCreditsCODEDESIGN")},
        {46, kOptionFont, studio},
        Notice(ctx, studio),
        {92, kOptionFont, "Quillmoth game studio"},
        {112, kOptionFont, "Marrowbeck Interactive Ltd."},
        {132, kOptionFont, kStudioWebAddress},
        {163, kCreditsFont, Text(ctx, "tCreditsSANTAHAND")},
        {179, kCreditsFont, Credit(artTeam)},
        {198, kCreditsFont, Text(ctx, "tCreditsXMASTREE")},
        {214, kCreditsFont, Credit(artTeam)},
        {233, kCreditsFont, Text(ctx, "tCreditsMUSIC")},
        {249, kCreditsFont, Credit(studio)},
        {268, kCreditsFont, Text(ctx, "tCreditsCARDSGFX")},
        {284, kCreditsFont, Credit(artTeam)},
    }};
}

void BuildCreditsPanel(GameContext& ctx) {
    Image canvas = BlankImage(kPanelWidth, kPanelHeight, kTextBackground.r, kTextBackground.g,
                              kTextBackground.b, kTextBackground.a);
    for (const CreditsLine& line : CreditsLines(ctx)) {
        const Font& font = ctx.fonts[line.font];
        // Centred on the measured width as it is; a line wider than the panel is cut on both sides.
        const double left = (kPanelWidth - TextWidth(font, line.text)) / 2.0;
        DrawText(canvas, font, left, line.y, line.text, kTextWhite);
    }
    // A slot whose sprite cannot be made stays empty rather than showing an old panel.
    ctx.rt.FreeSprite(kSlotCreditsPanel);
    ctx.rt.CreateSprite(kSlotCreditsPanel, canvas, false);
}

ScreenItems CreditsItems() {
    return kCreditsScreen;
}

void DrawCreditsScreen(const GameContext& ctx) {
    DrawItems(ctx, kCreditsScreen);
}

FocusItems CreditsFocus(const GameContext& ctx) {
    FocusItems items;
    AddTableFocus(ctx, kCreditsScreen, items);
    return items;
}

void CreditsClick(GameContext& ctx, int x, int y) {
    if (const ScreenItem* item = ClickedItem(ctx, kCreditsScreen, x, y)) ChooseItem(ctx, *item);
}

}  // namespace tk
