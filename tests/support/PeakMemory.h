#pragma once

#include <functional>

// The peak resident memory, in KiB, of a child process that runs work and exits;
// -1 where the platform cannot tell.
long peakKibibytesOf(const std::function<void()>& work);
