#include "game/core/PlayerProgressHelper.h"

#include "engine/platform/Storage.h"

namespace tether
{
std::string PlayerProgressHelper::SaveFilePath(World& world)
{
    return world.GetSystem<Storage>().Resolve(kSaveFileName).string();
}

PlayerProgressHelper::SaveFile PlayerProgressHelper::ReadSaveFile(World& world)
{
    Storage& storage = world.GetSystem<Storage>();
    SaveFile file;
    file.exists = storage.Exists(kSaveFileName);
    if (!file.exists)
        return file;
    const std::optional<std::string> bytes = storage.ReadText(kSaveFileName);
    file.readable = bytes.has_value();
    file.empty = bytes && bytes->empty();
    if (bytes)
        file.json = Encryptor::DecryptBase64(*bytes);
    return file;
}

bool PlayerProgressHelper::KeepDamagedFileAside(World& world)
{
    Storage& storage = world.GetSystem<Storage>();
    const std::string saved = storage.Resolve(kSaveFileName).string();
    const std::string corrupt = storage.Resolve(kCorruptFileName).string();
    if (!storage.Move(kSaveFileName, kCorruptFileName))
    {
        world.GetLog().Error("Save file {} could not be read nor kept aside as {}; it is left as it is",
                             saved, corrupt);
        return false;
    }
    world.GetLog().Warning("Save file {} could not be read; its bytes are kept in {}", saved, corrupt);
    return true;
}

void PlayerProgressHelper::WriteSaveText(World& world, const std::string& text)
{
    world.GetSystem<Storage>().WriteTextAtomic(kSaveFileName, text);
}
} // namespace tether
