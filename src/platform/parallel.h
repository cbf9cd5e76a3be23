// Work spread over the machine's processor cores.
#pragma once

#include <cstddef>
#include <functional>

namespace tk {

// Calls work(0) .. work(count - 1), each exactly once, on up to as many threads as the machine
// has cores, the calling thread among them, and returns when all are done. The calls take
// their items in order of number, so put the longest first. Where no thread can be started
// the calling thread does it all.
void RunInParallel(std::size_t count, const std::function<void(std::size_t)>& work);

}  // namespace tk
