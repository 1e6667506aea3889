#pragma once
// The save file: "qvpp" in the data directory, one line of standard Base64 (no line break) of the record's
// JSON text. A record class T is default-constructible and has ToJson() and static FromJson(text).
//
// Reading never fails: a missing or empty file gives a fresh record, saved at once. A file that exists but
// does not decode (not Base64, or Base64 of anything but a readable record) is first kept aside as
// "qvpp.corrupt" beside it, so the player's old file can be recovered. Every write is atomic (Storage).

#include "engine/core/World.h"
#include "game/core/Encryptor.h"

#include <optional>
#include <string>

namespace tether
{
class PlayerProgressHelper
{
public:
    static constexpr const char* kSaveFileName = "qvpp";
    static constexpr const char* kCorruptFileName = "qvpp.corrupt";

    // The data directory of this World followed by "/qvpp".
    static std::string SaveFilePath(World& world);

    template <class T> static T ReadPlayerProgress(World& world)
    {
        const SaveFile file = ReadSaveFile(world);
        if (!file.json.empty())
            if (std::optional<T> record = T::FromJson(file.json))
                return *std::move(record);
        // Never write over bytes that could not be kept aside.
        const bool mayOverwrite = !file.HoldsBytes() || KeepDamagedFileAside(world);
        T fresh{};
        if (mayOverwrite)
            SavePlayerProgress(world, &fresh);
        return fresh;
    }

    // Nothing when progress is null.
    template <class T> static void SavePlayerProgress(World& world, const T* progress)
    {
        if (!progress)
            return;
        WriteSaveText(world, Encryptor::EncryptBase64(progress->ToJson()));
    }

private:
    struct SaveFile
    {
        bool exists = false;
        bool readable = false;
        bool empty = false;
        std::string json; // the decoded text; "" when missing, unreadable, empty or not Base64

        // An empty file holds nothing to recover; anything else, even bytes we could not read, does.
        bool HoldsBytes() const { return exists && !(readable && empty); }
    };
    static SaveFile ReadSaveFile(World& world);
    // Moves the save file to qvpp.corrupt (replacing an older copy), with one log line naming both.
    // False when it could not be moved.
    static bool KeepDamagedFileAside(World& world);
    static void WriteSaveText(World& world, const std::string& text);
};
} // namespace tether
