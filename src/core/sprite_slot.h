// Every sprite has a fixed slot, so one number always means the same picture.
#pragma once

namespace tk {

enum SpriteSlot : int {
    kSlotBackground = 0,
    kSlotPointer = 1,
    kSlotCardShadow = 2,
    kSlotCardBack = 3,
    kSlotScreenshot = 4,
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
    kSlotSnowflake = 61,
};

}  // namespace tk
