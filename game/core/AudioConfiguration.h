#pragma once
// Twenty arrays of audio clips (clip names). Nothing in the game plays through it yet.

#include "game/core/Configuration.h"

#include <string>
#include <vector>

namespace tether
{
class World;

class AudioConfiguration final : public Configuration
{
public:
    static constexpr std::string_view kTypeName = "AudioConfiguration";
    static constexpr int kSoundArrayCount = 20;

    using Clips = std::vector<std::string>;
    Clips _clipsArray_0, _clipsArray_1, _clipsArray_2, _clipsArray_3, _clipsArray_4, _clipsArray_5,
        _clipsArray_6, _clipsArray_7, _clipsArray_8, _clipsArray_9, _clipsArray_10, _clipsArray_11,
        _clipsArray_12, _clipsArray_13, _clipsArray_14, _clipsArray_15, _clipsArray_16, _clipsArray_17,
        _clipsArray_18, _clipsArray_19;

    static void Describe(Fields<AudioConfiguration>& fields);

    // This World's asset, loaded on first use (nullptr when there is none; the next call tries again).
    static AudioConfiguration* Instance(World& world) { return Cached<AudioConfiguration>(world); }
    // Replaces this World's cached asset (tests; nullptr loads afresh on next use).
    static void SetInstance(World& world, std::shared_ptr<AudioConfiguration> asset)
    {
        Store(world, std::move(asset));
    }

    // _clipsArray_<soundIndex> for 0..19; nullptr for any other index.
    const Clips* GetSoundArray(int soundIndex) const;
};
} // namespace tether
