#include "ui/credits.h"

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

}  // namespace

std::array<CreditsLine, kCreditsLines> CreditsLines(const GameContext& ctx) {
    const std::string studio = kStudioName;
    const std::string artTeam = studio + " art team";
    return {{
        {0, kOptionFont, std::string(kProductName) + " " + kProductVersion},
        {26, kOptionFont, Text(ctx, "tCreditsCODEDESIGN")},
        {46, kOptionFont, studio},
        {72, kOptionFont, "\xC2\xA9 2026 " + studio + ". All rights reserved."},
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
