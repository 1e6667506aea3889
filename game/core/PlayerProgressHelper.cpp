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
    // A save or analytics write that a kill cut short leaves its temporary file; it is of no use now.
    storage.RemoveStaleTemporary(kSaveFileName);
    SaveFile file;
    // A regular file of at most Storage::kMaxFileBytes: a link, a FIFO, a device or a folder in its place
    // is unreadable (never followed, never waited on) and kept aside like any other damaged save.
    const Storage::FileRead read = storage.ReadFile(kSaveFileName);
    file.exists = read.status != Storage::FileRead::Status::Missing;
    file.readable = read.status == Storage::FileRead::Status::Read;
    file.empty = file.readable && read.text.empty();
    if (read.status == Storage::FileRead::Status::Unreadable)
        world.GetLog().Warning("Save file {} is unreadable: {}", storage.Resolve(kSaveFileName).string(),
                               read.problem);
    if (file.readable)
        file.json = Encryptor::DecryptBase64(read.text);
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
        // Never written over while its bytes are the only copy: every save of this run is refused.
        storage.KeepUntouched(kSaveFileName, "the damaged save file could not be kept aside as " + corrupt);
        return false;
    }
    world.GetLog().Warning("Save file {} could not be read; its bytes are kept in {}", saved, corrupt);
    return true;
}

void PlayerProgressHelper::WriteSaveText(World& world, const std::string& text)
{
    world.GetSystem<Storage>().WriteTextAtomic(kSaveFileName, text, "progress is not being saved");
}
} // namespace tether
