#pragma once
// Twenty arrays of audio clips (clip names). Nothing in the game plays through it yet.

#include "game/core/Configuration.h"

#include <string>
#include <vector>

namespace tether
{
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

    static AudioConfiguration* Instance() { return Cached(_instance); }
    static void SetInstance(std::shared_ptr<AudioConfiguration> asset) { _instance = std::move(asset); }

    // _clipsArray_<soundIndex> for 0..19; nullptr for any other index.
    const Clips* GetSoundArray(int soundIndex) const;

private:
    static inline std::shared_ptr<AudioConfiguration> _instance;
};
} // namespace tether
