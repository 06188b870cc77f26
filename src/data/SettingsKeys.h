#pragma once
// The settings store's keys, spelled once. Stores on players' devices hold
// these texts: never rename one.
struct SettingsKeys {
    static constexpr const char* kRecord = "res";          // the enciphered save record
    static constexpr const char* kFirstLaunch = "ISSAVE";  // true once the first launch is done
    // The tools' counts left are kept under the keys of their rows in
    // data/Tools.h.
    static constexpr const char* kMusic = "isMusic";                  // music switch
    static constexpr const char* kEffects = "isEffect";               // sound-effect switch
    static constexpr const char* kSocialPageLink = "socialPageLink";  // the menu's Friends link
    // The player's records on this device (data/PlayRecords.h).
    static constexpr const char* kBestRuns = "bestRuns";  // the ten best runs, as JSON
    static constexpr const char* kStatGames = "statGamesPlayed";
    static constexpr const char* kStatBestLevel = "statBestLevel";
    static constexpr const char* kStatBestScore = "statBestScore";
    static constexpr const char* kStatLargestGroup = "statLargestGroup";
    static constexpr const char* kStatTilesPopped = "statTilesPopped";
    static constexpr const char* kStatToolsUsed = "statToolsUsed";
};
