#pragma once
// A prepared profile for the private engines. An engine on an empty profile
// builds it and then starts itself a second time; one on a copy of a profile
// an earlier engine of the same installation left behind starts once. The
// seed is made only from our own private profiles, lives in the user's cache
// folder and is copied, never used in place, so no two engines share it.

#include <QString>

namespace kx::office::profile_seed {

// The folder of a private profile that holds the engine's own temporary
// files; never part of a seed.
inline QString tempFolder() { return QStringLiteral("tmp"); }

// Where the seed is kept: the user's cache folder.
QString seedFolder();

// Fills the empty profile folder from the seed made by this engine
// installation. Without a usable seed (none, another installation's, a file
// that cannot be read or is no plain file or folder) the seed is dropped,
// the profile folder holds only the settings every private engine runs with
// and the answer is false.
bool plant(const QString& profileFolder, const QString& engineProgram);

// Keeps the profile of an engine that ended in order as the seed, unless a
// seed of this installation is there already. Settings and recent documents
// stay behind. The seed's settings are those every private engine runs with
// and that the profile has met the engine's version (`engineVersion`, "7.4"), so that the engine does not run
// its once-per-version start-up checks (about a second) on every start.
// Failures leave no seed and are not errors.
void keep(const QString& profileFolder, const QString& engineProgram, const QString& engineVersion);

// Drops the seed (an engine did not come up on it).
void discard();

}  // namespace kx::office::profile_seed
