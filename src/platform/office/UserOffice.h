#pragma once
// The user's own office (one this suite did not start): asking it to close.

namespace kx::office {

enum class UserOfficeClose {
    NotRunning,  // no office of the user was found
    Asked,       // it had no unsaved work and was told to end
    Refused,     // it holds unsaved work, or could not be reached: left alone
};

// Closes the user's running office only when that loses nothing: every open
// document must be unmodified. Never touches this suite's own engines.
UserOfficeClose closeUserOffice();

}  // namespace kx::office
