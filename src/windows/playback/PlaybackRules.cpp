/*
 * Maps two reported status values to REC and PLAY indicator colours.
 */
#include "windows/playback/PlaybackRules.h"

namespace zep {

PlaybackIndicators playbackIndicators(int32_t ri3, int32_t ri4) {
    return {ri3 == 1 ? kRecordingColour : kIndicatorOff, ri4 == 1 ? kPlayingColour : kIndicatorOff};
}

}  // namespace zep
