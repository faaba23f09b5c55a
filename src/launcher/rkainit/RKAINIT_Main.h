#pragma once
// The first-start program: on a user's first start it makes both data
// folders and the desktop launcher; every start then hands over to the start
// screen. It has no window.

namespace kx::rkainit {

// The whole program; returns its exit code when the start screen could not be started.
int Main();

}  // namespace kx::rkainit
