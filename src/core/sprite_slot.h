// Every sprite has a fixed slot, so one number always means the same picture.
#pragma once

namespace tk {

enum SpriteSlot : int {
    kSlotBackground = 0,
    kSlotPointer = 1,
    kSlotCardShadow = 2,
    kSlotCardBack = 3,
    kSlotScreenshot = 4,
    // The card faces of the deck in use (the content's table says how many it has).
    kSlotFirstCardFace = 5,
    kSlotLastCardFace = 28,
    kSlotOverlay = 29,
    kSlotMenuPanel = 30,
    kSlotMenuShadow = 31,
    kSlotWellDone = 32,
    kSlotWellDoneShadow = 33,
    kSlotDivider = 34,
    kSlotTitleLogo = 35,
    kSlotStudioLogo = 36,
    // Texts, each rendered when the language changes or the screen reopens.
    kSlotStart = 37,
    kSlotContinue = 38,
    kSlotContinueGreyed = 39,
    kSlotSettings = 40,
    kSlotCredits = 41,
    kSlotQuit = 42,
    kSlotCreditsPanel = 43,
    kSlotSettingsLabels = 44,
    kSlotOk = 45,
    kSlotCancel = 46,
    kSlotYes = 47,
    kSlotNo = 48,
    kSlotQuitQuestion = 49,
    kSlotNewGameQuestion = 50,
    // The live arrows are pictures drawn into the settings labels; these cover them when off.
    kSlotLeftOff = 52,
    kSlotRightOff = 54,
    kSlotBox = 55,
    kSlotBoxTicked = 56,
    kSlotLanguageRow = 57,
    kSlotScreenModeRow = 58,
    kSlotScreenModeGreyed = 59,
    kSlotGameScreenRow = 60,
    kSlotSnowflake = 61,
    // The focus ring's pieces: four corners at their own size, four edges stretched between them.
    kSlotFocusTopLeft = 62,
    kSlotFocusTop = 63,
    kSlotFocusTopRight = 64,
    kSlotFocusLeft = 65,
    kSlotFocusRight = 66,
    kSlotFocusBottomLeft = 67,
    kSlotFocusBottom = 68,
    kSlotFocusBottomRight = 69,
    // The well-done screen's result lines, made when a game is won.
    kSlotResultMoves = 70,
    kSlotResultTime = 71,
    kSlotResultNewBest = 72,
    // The settings' rows of the game New Game deals.
    kSlotBoardRow = 73,
    kSlotPlayersRow = 74,
    kSlotOpponentRow = 75,
    // The scoreboard beside the board: each player's name and pairs, the boxes they stand in.
    kSlotFirstPlayerName = 76,   // to 80, by seat
    kSlotFirstPlayerPairs = 81,  // to 85
    kSlotScoreBox = 86,
    kSlotScoreBoxTurn = 87,
    // The well-done screen's lines of a game of several players: who won, then each one's pairs.
    kSlotResultWinner = 88,
    kSlotFirstResultPairs = 89,  // to 93
    // The faces made from the player's own card set for the game dealt, when one is chosen.
    kSlotFirstPhotoFace = 94,
    kSlotLastPhotoFace = 117,
    // The settings' row of the cards' pictures: the game's own, or one of the players' sets.
    kSlotCardsRow = 118,
    // The well-done banner's words in the current language, laid over its picture.
    kSlotWellDoneWords = 119,
};

}  // namespace tk
