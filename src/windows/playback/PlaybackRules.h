#pragma once

#include <array>
#include <cstdint>

// What the Playback window's buttons ask for and what its two indicators show.
namespace zep {

enum class PlaybackRow { VoiceRec, VoicePlay, AudioRec, AudioPlay };

// One button: the row it sits in, its label and the command index it requests.
struct PlaybackButton {
    PlaybackRow row;
    const char* label;
    int index;
};

inline constexpr std::array<PlaybackButton, 16> kPlaybackButtons = {{
    {PlaybackRow::VoiceRec, "Ch-1", 108},
    {PlaybackRow::VoiceRec, "Ch-2", 109},
    {PlaybackRow::VoiceRec, "Ch-3", 110},
    {PlaybackRow::VoiceRec, "Ch-4", 111},
    {PlaybackRow::VoiceRec, "Ch-5", 112},
    {PlaybackRow::VoiceRec, "STOP", 113},
    {PlaybackRow::VoicePlay, "Ch-1", 114},
    {PlaybackRow::VoicePlay, "Ch-2", 115},
    {PlaybackRow::VoicePlay, "Ch-3", 116},
    {PlaybackRow::VoicePlay, "Ch-4", 117},
    {PlaybackRow::VoicePlay, "Ch-5", 118},
    {PlaybackRow::VoicePlay, "STOP", 119},
    {PlaybackRow::AudioRec, "REC", 120},
    {PlaybackRow::AudioRec, "STOP", 121},
    {PlaybackRow::AudioPlay, "PLAY", 122},
    {PlaybackRow::AudioPlay, "STOP", 123},
}};
static_assert(kPlaybackButtons.front().index == 108 && kPlaybackButtons.back().index == 123);

// Background colours of the indicators, as 0xRRGGBB.
inline constexpr uint32_t kIndicatorOff = 0xFFFFFF;
inline constexpr uint32_t kRecordingColour = 0xFF0000;
inline constexpr uint32_t kPlayingColour = 0x00FF00;

// The "REC" indicator is red while `ri`[3] is 1, the "PLAY" indicator green while `ri`[4] is
// 1; white otherwise (any other value included).
struct PlaybackIndicators {
    uint32_t rec;
    uint32_t play;
};
PlaybackIndicators playbackIndicators(int32_t ri3, int32_t ri4);

}  // namespace zep
