// Configuration assets: loading, the start-up check, and the operations that live on the assets.
//
// Index
//   ---- Loading ----
//   ---- Descriptions ----
//   ---- Operations ----

#include "game/core/Configuration.h"

#include "engine/core/World.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/Storage.h"
#include "game/core/AssetsConfiguration.h"
#include "game/core/AudioConfiguration.h"
#include "game/core/DifficultyConfiguration.h"
#include "game/core/EditorConfiguration.h"
#include "game/core/GUIConfiguration.h"
#include "game/core/GameplayConfiguration.h"
#include "game/core/LevelsConfiguration.h"
#include "game/core/PlayerProgressHelper.h"
#include "game/ui/GUIManager.h"

#include <fmt/format.h>

namespace tether
{
namespace
{
using Clips = AudioConfiguration::Clips;
// Pointers to members let the separate fields be reached by index. Describe and GetSoundArray both
// rely on entry i being _clipsArray_i, so the order matters. If kSoundArrayCount grew without new
// entries here, the rest would be null member pointers.
constexpr Clips AudioConfiguration::*kSoundArrays[AudioConfiguration::kSoundArrayCount] = {
    &AudioConfiguration::_clipsArray_0,  &AudioConfiguration::_clipsArray_1,
    &AudioConfiguration::_clipsArray_2,  &AudioConfiguration::_clipsArray_3,
    &AudioConfiguration::_clipsArray_4,  &AudioConfiguration::_clipsArray_5,
    &AudioConfiguration::_clipsArray_6,  &AudioConfiguration::_clipsArray_7,
    &AudioConfiguration::_clipsArray_8,  &AudioConfiguration::_clipsArray_9,
    &AudioConfiguration::_clipsArray_10, &AudioConfiguration::_clipsArray_11,
    &AudioConfiguration::_clipsArray_12, &AudioConfiguration::_clipsArray_13,
    &AudioConfiguration::_clipsArray_14, &AudioConfiguration::_clipsArray_15,
    &AudioConfiguration::_clipsArray_16, &AudioConfiguration::_clipsArray_17,
    &AudioConfiguration::_clipsArray_18, &AudioConfiguration::_clipsArray_19};
} // namespace

// ---- Loading ----

const std::vector<std::shared_ptr<DataAsset>>& Configuration::FolderAssets(World& world, bool reread)
{
    // The cache belongs to the World, so two Worlds never share a list. The returned reference
    // points into it: a reread or ForgetFolder replaces the contents, so callers should not keep
    // iterators across such a call.
    FolderCache& folder = world.Local<FolderCache>();
    if (reread || !folder.read)
    {
        folder.read = false; // a malformed file throws: the next call reads the folder again
        folder.assets = Resources::LoadAllAssets(world, kFolder);
        folder.read = true;
    }
    return folder.assets;
}

void Configuration::ForgetFolder(World& world)
{
    // Only the folder's list is dropped. An asset that someone still holds by shared_ptr stays
    // alive, and the next FolderAssets call reads the folder again.
    FolderCache& folder = world.Local<FolderCache>();
    folder.assets.clear();
    folder.read = false;
}

std::shared_ptr<Configuration> Configuration::Load(World& world, std::type_index type)
{
    // The first pass uses the list already read; the second reads the folder again, so an asset
    // added since then is found. A type that is truly absent therefore costs a folder read on
    // every call. The match is on the exact dynamic type, not a base class, and with two assets of
    // one type the first in the list wins.
    for (const bool reread : {false, true})
        for (const std::shared_ptr<DataAsset>& asset : FolderAssets(world, reread))
            if (std::type_index(typeid(*asset)) == type)
                return std::dynamic_pointer_cast<Configuration>(asset);
    return nullptr;
}

std::string Configuration::AsyncPath(std::string_view className)
{
    std::string name(className);
    constexpr std::string_view kWord = "Configuration";
    // The search resumes at the same position because erase has moved the following text there.
    // "LevelsConfiguration" is found at 6 and cut to "Levels", giving kFolder + "/Levels"; a name
    // without the word passes unchanged.
    for (std::size_t at = name.find(kWord); at != std::string::npos; at = name.find(kWord, at))
        name.erase(at, kWord.size());
    return std::string(kFolder) + "/" + name;
}

void Configuration::RequireAll(World& world)
{
    // These checks come first because the code below dereferences Instance without a null test.
    // Their order also decides which missing asset is reported when several are.
    Require<GameplayConfiguration>(world);
    Require<GUIConfiguration>(world);
    Require<AssetsConfiguration>(world);
    Require<LevelsConfiguration>(world);
    Require<DifficultyConfiguration>(world);
    Require<AudioConfiguration>(world);
    Require<EditorConfiguration>(world);

    // The templates the game cannot run without: checked here, with the usual line, rather than failing
    // an assertion when the first level starts. (CoinTemplate and EnviroTemplates may be left empty.)
    const auto require = [](const Configuration& asset, const TemplateRef& ref, const std::string& pointer)
    {
        // The pointer names the place inside the asset's file, so the error leads straight to the
        // field to fill in.
        if (!ref.IsSet())
            throw LoadError(asset.AssetPath(), pointer, "expected a template name");
    };
    const AssetsConfiguration& assets = *AssetsConfiguration::Instance(world);
    require(assets, assets.PlayerTemplate, "/PlayerTemplate");
    const LevelsConfiguration& levels = *LevelsConfiguration::Instance(world);
    require(levels, levels.EmptyLevelManager, "/EmptyLevelManager");
    // The index counts from 0: an unset fourth level is reported as "/AllLevels/3". An empty list
    // passes, as there is nothing to check.
    for (std::size_t i = 0; i < levels.AllLevels.size(); ++i)
        require(levels, levels.AllLevels[i], "/AllLevels/" + std::to_string(i));
    for (std::size_t i = 0; i < levels.AllSegments.size(); ++i)
        require(levels, levels.AllSegments[i], "/AllSegments/" + std::to_string(i));
}

void Configuration::ThrowMissing(std::string_view className)
{
    // There is no file to name, so the folder takes its place and the pointer stays empty. {0} is
    // used twice, putting the class name both in the complaint and in the suggested "class" entry.
    throw LoadError(kFolder, "",
                    fmt::format("no {0} asset in folder {1} (add a .json file there with \"class\": \"{0}\")",
                                className, kFolder));
}

// ---- Descriptions ----

void GameplayConfiguration::Describe(Fields<GameplayConfiguration>& fields)
{
    fields.Add("DEBUG_LEVEL", &GameplayConfiguration::DEBUG_LEVEL);
    fields.Add("RigidbodiesMaxDistance", &GameplayConfiguration::RigidbodiesMaxDistance);
    fields.Add("MaxForce", &GameplayConfiguration::MaxForce);
    fields.Add("BoosterForceModifier", &GameplayConfiguration::BoosterForceModifier);
    fields.Add("YardstickForceModifier", &GameplayConfiguration::YardstickForceModifier);
    fields.Add("MaxBallsDistance", &GameplayConfiguration::MaxBallsDistance);
    fields.Add("UseSlowMo", &GameplayConfiguration::UseSlowMo);
    fields.Add("SlowMoThreshold", &GameplayConfiguration::SlowMoThreshold);
    fields.Add("PlayerStuckWatchdogTime", &GameplayConfiguration::PlayerStuckWatchdogTime);
    fields.Add("ChangeEnviroEveryLevels", &GameplayConfiguration::ChangeEnviroEveryLevels);
    fields.Add("RopeStretchColor", &GameplayConfiguration::RopeStretchColor);
    fields.Add("AdHighlightAnimCurve", &GameplayConfiguration::AdHighlightAnimCurve);
}

void GUIConfiguration::Describe(Fields<GUIConfiguration>& fields)
{
    fields.Add("CoinAnimTime", &GUIConfiguration::CoinAnimTime);
    fields.Add("winPanelDelay", &GUIConfiguration::winPanelDelay);
    fields.Add("losePanelDelay", &GUIConfiguration::losePanelDelay);
    fields.Add("GuiVisible", &GUIConfiguration::GuiVisible);
    fields.Add("DebugGuiVisible", &GUIConfiguration::DebugGuiVisible);
    fields.Add("privacyPolicyURL", &GUIConfiguration::privacyPolicyURL);
    fields.Add("physicalBackButtonEnable", &GUIConfiguration::physicalBackButtonEnable);
    fields.Add("showScreenTime", &GUIConfiguration::showScreenTime);
    fields.Add("hideScreenTime", &GUIConfiguration::hideScreenTime);
    fields.Add("showPopupTime", &GUIConfiguration::showPopupTime);
    fields.Add("hidePopusTime", &GUIConfiguration::hidePopusTime);
}

void AssetsConfiguration::Describe(Fields<AssetsConfiguration>& fields)
{
    // This name appears again as a pointer in RequireAll, so a rename has to be made in both
    // places.
    fields.Add("PlayerTemplate", &AssetsConfiguration::PlayerTemplate);
    fields.Add("CoinTemplate", &AssetsConfiguration::CoinTemplate);
    fields.Add("EnviroTemplates", &AssetsConfiguration::EnviroTemplates);
}

void LevelsConfiguration::Describe(Fields<LevelsConfiguration>& fields)
{
    // AllLevels, EmptyLevelManager and AllSegments are also spelled out in RequireAll's error
    // pointers and must stay the same there.
    fields.Add("AllLevels", &LevelsConfiguration::AllLevels);
    fields.Add("LevelRepeatStartIndex", &LevelsConfiguration::LevelRepeatStartIndex);
    fields.Add("EmptyLevelManager", &LevelsConfiguration::EmptyLevelManager);
    fields.Add("AllSegments", &LevelsConfiguration::AllSegments);
}

void DifficultyConfiguration::Describe(Fields<DifficultyConfiguration>& fields)
{
    fields.Add("LevelHeight", &DifficultyConfiguration::LevelHeight);
    fields.Add("DifficultyCurve", &DifficultyConfiguration::DifficultyCurve);
    fields.Add("MaxDifficulty", &DifficultyConfiguration::MaxDifficulty);
    fields.Add("MaxDifficultyOnLevel", &DifficultyConfiguration::MaxDifficultyOnLevel);
}

void AudioConfiguration::Describe(Fields<AudioConfiguration>& fields)
{
    // Builds the names "_clipsArray_0" to "_clipsArray_19", each paired with the table entry of
    // the same index.
    for (int i = 0; i < kSoundArrayCount; ++i)
        fields.Add(fmt::format("_clipsArray_{}", i), kSoundArrays[i]);
}

// ---- Operations ----

bool GameplayConfiguration::ClearAllGameFiles(World& world)
{
    Storage& storage = world.GetSystem<Storage>();
    const bool saveCleared = storage.DeleteIfPresent(PlayerProgressHelper::kSaveFileName);
    const bool prefsCleared = world.GetSystem<Preferences>().DeleteAll();
    // Both deletions have already run by now, so a save file that cannot be deleted does not keep
    // the preferences from being cleared. One failure is enough to return false, even if the other
    // part is gone.
    if (!saveCleared || !prefsCleared)
    {
        world.GetLog().Error("Not all data could be cleared (see above)");
        return false;
    }
    world.GetLog().Info("All data cleared!");
    return true;
}

void GUIConfiguration::OnGuiVisibleValueChanged(World& world)
{
    world.GetLog().Info("OnGuiVisibleValueChanged");
    // With no GUIManager in this World the change is only logged.
    if (GUIManager* manager = GUIManager::instance(world).Get())
        manager->OnGUIChangeVisibility();
}

float DifficultyConfiguration::GetDifficultyOnLevel(int level) const
{
    // Levels past MaxDifficultyOnLevel read the curve beyond 1, where its authored end applies.
    const float x = MaxDifficultyOnLevel == 0
                        ? 1.0f
                        : static_cast<float>(level) / static_cast<float>(MaxDifficultyOnLevel);
    // With MaxDifficultyOnLevel 50 and MaxDifficulty 10, level 25 gives x = 0.5; if the curve
    // reads 0.4 there, the result is 4. The casts above matter: whole-number division would turn
    // 25 / 50 into 0. A MaxDifficultyOnLevel of 0 skips the division and reads the curve at 1 for
    // every level.
    return DifficultyCurve.Evaluate(x) * MaxDifficulty;
}

const AudioConfiguration::Clips* AudioConfiguration::GetSoundArray(int soundIndex) const
{
    // Checked before the table is touched: 19 is the last valid index, while 20 and -1 give
    // nullptr.
    if (soundIndex < 0 || soundIndex >= kSoundArrayCount)
        return nullptr;
    // The result points at a field of this asset, so it is valid only as long as the asset lives.
    return &(this->*kSoundArrays[soundIndex]);
}
} // namespace tether
